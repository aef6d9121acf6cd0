// The sound backend's browser side: the browser decodes each mp3 once (from the packaged
// files); effects are buffer sources by the engine's id, music one source. Browsers start
// audio only after a gesture: until the first one, looping effects and music are held and
// start with it, one-shot effects (stale by then) are dropped. The audio context itself is made
// at that gesture too (making one costs the first frame tens of milliseconds), and the effects
// preloaded before it are decoded then.
Module.cfAudio = (function () {
  var context = null, effectsGain = null, musicGain = null;
  var unlocked = false, hidden = false;
  var buffers = {};   // path -> Promise of an AudioBuffer (null when it cannot be decoded)
  var preloaded = []; // paths preloaded before the first gesture
  var effects = {};   // id -> voice
  var music = null;   // voice
  var volumes = { effects: 1, music: 1 };

  function audioContext() {
    if (context) return context;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    context = new Context();
    effectsGain = context.createGain();
    effectsGain.gain.value = volumes.effects;
    effectsGain.connect(context.destination);
    musicGain = context.createGain();
    musicGain.gain.value = volumes.music;
    musicGain.connect(context.destination);
    return context;
  }
  function exists(path) {
    try { return FS.analyzePath(path).exists; } catch (e) { return false; }
  }
  function load(path) {  // after the first gesture only
    if (!(path in buffers)) {
      var data;
      try { data = FS.readFile(path); } catch (e) { return null; }
      var c = audioContext();
      if (!c) return null;
      var copy = data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength);
      buffers[path] = new Promise(function (resolve) {
        c.decodeAudioData(copy, resolve, function () { resolve(null); });
      });
    }
    return buffers[path];
  }
  // A voice plays `path` into the music's or the effects' gain from `offset` seconds once its
  // buffer is decoded. The gain is looked up when it starts: a voice asked for before the first
  // gesture is made before the context and its gains.
  function voice(path, loop, isMusic) {
    return { path: path, loop: loop, isMusic: isMusic, source: null, paused: false,
             stopped: false, offset: 0, startedAt: 0, duration: 0 };
  }
  function start(v) {
    if (v.stopped || v.paused || v.source || !unlocked || hidden) return;
    var pending = load(v.path);
    if (!pending) return;
    pending.then(function (buffer) {
      if (!buffer || v.stopped || v.paused || v.source || !unlocked || hidden) return;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = v.loop;
      source.connect(v.isMusic ? musicGain : effectsGain);
      source.onended = function () {
        if (v.source === source && !v.loop) { v.source = null; v.stopped = true; }
      };
      v.duration = buffer.duration;
      v.startedAt = context.currentTime - v.offset;
      source.start(0, v.loop ? v.offset % buffer.duration : Math.min(v.offset, buffer.duration));
      v.source = source;
    });
  }
  function halt(v) {  // stops the sound, remembering where it was
    if (!v.source) return;
    v.offset = context.currentTime - v.startedAt;
    var source = v.source;
    v.source = null;
    try { source.stop(); } catch (e) { }
  }
  function act(v, what) {  // 0 pause, 1 resume, 2 stop
    if (!v) return;
    if (what === 0) { halt(v); v.paused = true; }
    else if (what === 1) { v.paused = false; start(v); }
    else { halt(v); v.stopped = true; }
  }
  function each(f) { Object.keys(effects).forEach(function (id) { f(effects[id], id); }); }
  function forget() { each(function (v, id) { if (v.stopped) delete effects[id]; }); }

  return {
    preload: function (path) {
      if (!exists(path)) return false;
      if (unlocked) load(path); else preloaded.push(path);
      return true;
    },
    unload: function (path) {
      delete buffers[path];
      preloaded = preloaded.filter(function (p) { return p !== path; });
    },
    play: function (id, path, loop) {
      forget();
      if (!exists(path)) return false;
      // A one-shot effect before the first gesture would sound late: it is not kept.
      if (!unlocked && !loop) return true;
      var v = voice(path, loop, false);
      effects[id] = v;
      start(v);
      return true;
    },
    effect: function (id, what) { act(effects[id], what); },
    allEffects: function (what) { each(function (v) { act(v, what); }); },
    playMusic: function (path, loop) {
      if (!exists(path)) return false;
      if (music) act(music, 2);
      music = voice(path, loop, true);
      start(music);
      return true;
    },
    music: function (what) { act(music, what); if (what === 2) music = null; },
    isMusicPlaying: function () { return !!music && !music.paused && !music.stopped; },
    volume: function (isMusic, value) {
      volumes[isMusic ? 'music' : 'effects'] = value;
      var gain = isMusic ? musicGain : effectsGain;
      if (gain) gain.gain.value = value;
    },
    // The player's first gesture: audio may start; what waited for it starts now.
    unlock: function () {
      if (unlocked) return;
      var c = audioContext();
      if (!c) return;
      unlocked = true;
      if (c.state === 'suspended') c.resume();
      preloaded.forEach(load);
      preloaded = [];
      if (music) start(music);
      each(start);
    },
    // A hidden page makes no sound, whatever the game asked for.
    setHidden: function (isHidden) {
      hidden = isHidden;
      if (!context) return;
      if (hidden) {
        if (music) halt(music);
        each(halt);
        context.suspend();
      } else if (unlocked) {
        context.resume();
        if (music) start(music);
        each(start);
      }
    },
    // For the tests: what is sounding.
    state: function () {
      var sounding = 0;
      each(function (v) { if (v.source) sounding++; });
      return { context: context ? context.state : 'none', unlocked: unlocked, hidden: hidden,
               music: music ? music.path : '', musicSounding: !!(music && music.source),
               effectsSounding: sounding };
    }
  };
})();
