// The page around the game: what the browser must offer, the download with a retry, one tab
// at a time, and every message the player sees, in the game's language.
'use strict';
(function () {
  var texts = {
    'file': ['请通过网页服务器打开本游戏，不能直接打开文件。',
             'Serve this folder over http (for example: python3 -m http.server) and open it there.'],
    'no-webgl': ['您的浏览器无法使用 WebGL，游戏无法显示。请开启硬件加速或换用其他浏览器。',
                 'This browser has no WebGL (or it is blocked).'],
    'download': ['游戏资源下载失败，请检查网络后重试。', 'The game\'s files could not be downloaded.'],
    'failed': ['游戏无法启动，请重试。', 'The game could not start.'],
    'second-tab': ['游戏已在另一个标签页中打开。关闭那个标签页后，这里会自动继续。',
                   'The game is open in another tab; this one will not save anything.'],
    'no-storage': ['此浏览器无法保存进度（例如隐私窗口或空间已满），本次游戏的进度不会被保留。', ''],
    'goodbye': ['谢谢游玩！', 'Thanks for playing.'],
    'about': ['萝卜田 VERSION\n在时间结束前把胡萝卜从田里拔出来！\n本游戏以 MIT 许可证发布；' +
              '使用了 FreeType、pugixml 和 stb_image，各自遵循其许可证。', ''],
    'more': ['更多游戏，敬请期待！', '']
  };
  var buttons = { 'download': '重试', 'failed': '重试', 'goodbye': '继续游戏', 'about': '关闭',
                  'more': '关闭' };
  var sheet = document.getElementById('sheet');
  var banner = document.getElementById('banner');
  var progress = document.getElementById('progress');
  var shownState = '';
  var moreFilesIn = false;

  function hideSheet() { sheet.classList.remove('shown'); shownState = ''; }
  function show(state) {
    var text = (texts[state] || texts.failed).map(function (line) {
      return line.replace('VERSION', Module.cfVersion || '');
    });
    if (state === 'no-storage') {  // the game goes on under a banner
      banner.textContent = text[0];
      banner.classList.add('shown');
      return;
    }
    shownState = state;
    progress.style.display = 'none';
    document.getElementById('sheet-text').innerText = text[0];
    document.getElementById('sheet-note').textContent = text[1];
    var button = document.getElementById('sheet-button');
    button.style.display = buttons[state] ? '' : 'none';
    button.textContent = buttons[state] || '';
    sheet.classList.add('shown');
  }
  document.getElementById('sheet-button').addEventListener('click', function () {
    var state = shownState;
    if (state === 'download' || state === 'failed') { location.reload(); return; }
    hideSheet();
    if (state === 'goodbye') Module._cf_web_back_from_goodbye();
  });
  // Back closes the about or more-games panel, as it would a dialog, instead of reaching the
  // game behind it (whose home screen would take it for quitting).
  function closePanelOnBack() {
    if (shownState !== 'about' && shownState !== 'more') return false;
    hideSheet();
    return true;
  }
  window.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && closePanelOnBack()) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);

  var query = new URLSearchParams(location.search);
  var args = [];
  ['seed', 'clock', 'log-level', 'gallery'].forEach(function (name) {
    if (!query.has(name)) return;
    args.push('--' + name);
    if (name !== 'gallery') args.push(query.get(name));
  });

  var Module = window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    cfPage: {
      show: show,
      firstFrame: function () {
        progress.style.display = 'none';
        performance.mark('cf-first-frame');
        window.cfFirstFrameMs = performance.now();
        catchBack();  // after the frame: pushing the history entry costs a frame's worth
        loadMoreFiles();
      },
      // The player did something that may need the files still on their way.
      waitForFiles: function () {
        if (!moreFilesIn && !shownState) progress.style.display = '';
      }
    },
    cfStorageProbe: Promise.resolve(null),  // the store's database, when IndexedDB opens here
    cfManualFrames: query.has('manual-frames'),
    onAbort: function () { show('failed'); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  // The game's own context, made while the files are on their way: creating it costs
  // milliseconds that would otherwise fall between the download and the first frame. The
  // runtime's later getContext returns this same context, so the attributes are the ones
  // WebMain.cpp asks for (no extensions: the renderer keeps to GLES2's core).
  var pageGL = null;  // that context
  function prepareWebGL() {
    var gl = null;
    try {
      gl = Module.canvas.getContext('webgl', { alpha: false, depth: false, stencil: false,
                                               antialias: false, premultipliedAlpha: true,
                                               preserveDrawingBuffer: false });
    } catch (e) { }
    if (!gl) return false;
    pageGL = gl;
    // The first call that waits for an answer waits for the GPU process to set the context up:
    // done here, while the files download, the game's first such call (a shader's compile
    // status) does not wait. Nothing is left bound.
    var texture = gl.createTexture(), target = gl.createFramebuffer();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.bindFramebuffer(gl.FRAMEBUFFER, target);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    gl.checkFramebufferStatus(gl.FRAMEBUFFER);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.bindTexture(gl.TEXTURE_2D, null);
    gl.deleteFramebuffer(target);
    gl.deleteTexture(texture);
    return true;
  }

  // IndexedDB may be missing, or refuse to open (private windows, storage switched off). The
  // probe opens the database the store's folder lives in (at whatever version it has), and the
  // store takes that connection instead of opening it again (js/store.js). Null: no storage.
  function probeStorage() {
    return new Promise(function (resolve) {
      var request;
      try { request = window.indexedDB && indexedDB.open('/store'); } catch (e) { }
      if (!request) { resolve(null); return; }
      request.onsuccess = function () {
        var db = request.result;
        // Another tab's store upgrading the database must not wait for this connection.
        db.onversionchange = function () { db.close(); db.cfClosed = true; };
        resolve(db);
      };
      request.onerror = function () { resolve(null); };
    });
  }

  // Only one tab writes the store: the others wait for the lock, saying why.
  function takeTabLock() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise(function (resolve) {
      navigator.locks.request('carrotfield-store', { ifAvailable: true }, function (lock) {
        if (lock) { resolve(); return new Promise(function () { }); }
        show('second-tab');
        navigator.locks.request('carrotfield-store', function () {
          hideSheet();
          resolve();
          return new Promise(function () { });
        });
        return undefined;
      });
    });
  }

  // A package of files, whole or not at all: a cut download is a failed one.
  function fetchData(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      var expected = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !expected) return response.arrayBuffer();
      var reader = response.body.getReader(), parts = [], received = 0;
      var bar = progress.firstElementChild;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            if (received !== expected) throw new Error('cut at ' + received);
            var whole = new Uint8Array(received), at = 0;
            parts.forEach(function (part) { whole.set(part, at); at += part.length; });
            return whole.buffer;
          }
          parts.push(step.value);
          received += step.value.length;
          bar.style.width = Math.min(100, 100 * received / expected) + '%';
          return pump();
        });
      }
      return pump();
    });
  }

  // Compiled once it is here, off the main thread: a streamed compile decodes the bytes on the
  // main thread as they arrive (tens of milliseconds of it, in the way of the page's start).
  function compileWasm() {
    return fetch('carrotfield.wasm').then(function (reply) {
      if (!reply.ok) throw new Error('HTTP ' + reply.status);
      return reply.arrayBuffer();
    }).then(function (bytes) { return WebAssembly.compile(bytes); });
  }

  // The first home frame's pictures, decoded by the browser off the main thread while the
  // wasm compiles, and uploaded into textures of the game's context while the page waits for
  // its files; the host gives each texture the name the engine made for it (and uploads from
  // the kept bitmap again after a lost context). The bytes are exact (no premultiplication,
  // no colour conversion). Any failure leaves a picture out, and the engine decodes its file.
  var firstFrameFiles = '@CF_WEB_FIRST_FRAME_FILES@'.split(';');
  function decodeFirstFrameFiles() {
    var images = {};
    return Promise.all(firstFrameFiles.map(function (name) {
      return fetch('first/' + name).then(function (reply) {
        if (!reply.ok) throw new Error('HTTP ' + reply.status);
        return reply.blob();
      }).then(function (blob) {
        return createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      }).then(function (bitmap) {
        // A JPEG has no alpha: straight and premultiplied colours are the same.
        var image = { bitmap: bitmap, opaque: /\.jpe?g$/i.test(name), texture: null };
        if (pageGL && !pageGL.isContextLost()) {
          image.texture = pageGL.createTexture();
          pageGL.bindTexture(pageGL.TEXTURE_2D, image.texture);
          pageGL.texImage2D(pageGL.TEXTURE_2D, 0, pageGL.RGBA, pageGL.RGBA, pageGL.UNSIGNED_BYTE,
                            bitmap);
          pageGL.bindTexture(pageGL.TEXTURE_2D, null);
        }
        images['/resources/' + name] = image;
      }).catch(function () { });
    })).then(function () {
      // A texture of a lost context is of no use: the bitmap is uploaded again instead.
      Module.canvas.addEventListener('webglcontextlost', function () {
        Object.keys(images).forEach(function (path) { images[path].texture = null; });
      });
      return images;
    });
  }

  // Every file the home screen does not read, fetched once it is shown; the host holds the
  // player's input until they are in place, so no screen starts without its files.
  function loadMoreFiles() {
    var index = fetch('carrotfield-more.json').then(function (reply) {
      if (!reply.ok) throw new Error('HTTP ' + reply.status);
      return reply.json();
    });
    Promise.all([index, fetchData('carrotfield-more.data')]).then(function (got) {
      var files = got[0].files, bytes = new Uint8Array(got[1]);
      if (bytes.length !== got[0].size) throw new Error('carrotfield-more.data is not its index\'s');
      files.forEach(function (file) {
        var slash = file[0].lastIndexOf('/');
        Module.FS_createPath('/', file[0].slice(1, slash), true, true);
        // The file system keeps each slice as it is: no copy.
        Module.FS_createDataFile(file[0].slice(0, slash), file[0].slice(slash + 1),
                                 bytes.subarray(file[1], file[2]), true, true, true);
      });
      moreFilesIn = true;
      performance.mark('cf-more-files');
      progress.style.display = 'none';
      Module._cf_web_more_files_in();
    }).catch(function (error) {
      console.warn('carrotfield: ' + error);
      show('download');
    });
  }

  function loadScript() {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = 'carrotfield.js';
      script.onload = resolve;
      script.onerror = function () { reject(new Error('carrotfield.js')); };
      document.body.appendChild(script);
    });
  }

  function catchBack() {
    // One entry of our own in the history: Back pops it, the game hears Back, it comes again.
    history.pushState({ carrotfield: true }, '');
    window.addEventListener('popstate', function () {
      if (Module.calledRun && !closePanelOnBack()) Module._cf_web_back();
      history.pushState({ carrotfield: true }, '');
    });
  }

  function unlockAudioOnGesture() {
    var unlock = function () {
      if (Module.cfAudio) Module.cfAudio.unlock();
      ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
        window.removeEventListener(type, unlock, true);
      });
    };
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlock, true);
    });
  }

  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module._cf_web_set_hidden(1);
  });

  // For tests and figures: questions to the running game.
  window.cfTest = {
    query: function (question) {
      return JSON.parse(Module.ccall('cf_web_query', 'string', ['string'], [question]));
    },
    screenshot: function () {
      var size = Module._malloc(8);
      var pointer = Module._cf_web_read_pixels(size);
      var width = Module.HEAP32[size >> 2], height = Module.HEAP32[(size >> 2) + 1];
      Module._free(size);
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      var context2d = canvas.getContext('2d');
      var image = context2d.createImageData(width, height);
      image.data.set(Module.HEAPU8.subarray(pointer, pointer + width * height * 4));
      context2d.putImageData(image, 0, 0);
      return canvas.toDataURL('image/png');
    },
    started: function () { return !!window.cfFirstFrameMs; },
    step: function (steps) { Module._cf_web_step(steps); },
    page: function () { return { sheet: shownState, banner: banner.classList.contains('shown') ?
                                 banner.textContent : '' }; },
    audio: function () { return Module.cfAudio ? Module.cfAudio.state() : null; },
    persisted: function () { return Module.cfStore ? Module.cfStore.isPersisted() : false; },
    storeWrites: function () { return Module.cfStore ? Module.cfStore.written : 0; },
    moreFilesIn: function () { return moreFilesIn; }
  };

  if (location.protocol === 'file:') { show('file'); return; }
  // The data and the compiled wasm are on their way before anything else is checked, and the
  // storage is probed meanwhile (the store waits for the answer before main). The game's
  // script loads once the files are here and the tab's lock is held.
  var firstImages = decodeFirstFrameFiles();
  var files = Promise.all([fetchData('carrotfield.data'), compileWasm()]);
  files.catch(function () { });  // reported below, once the lock is held
  Module.cfStorageProbe = probeStorage();
  if (!prepareWebGL()) { show('no-webgl'); return; }
  unlockAudioOnGesture();
  takeTabLock().then(function () {
    return files;
  }).then(function (ready) {
    var data = ready[0], wasm = ready[1];
    performance.mark('cf-files');
    Module.getPreloadedPackage = function (name, size) {
      return data.byteLength === size ? data : null;
    };
    // main waits for the browser's pictures; the script and the instance load meanwhile.
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
      Module.addRunDependency('cf-first-images');
      firstImages.then(function (images) {
        Module.cfFirstImages = images;
        Module.removeRunDependency('cf-first-images');
      });
    });
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(wasm, imports).then(function (instance) { receive(instance); },
                                                  function () { show('failed'); });
      return {};
    };
    return loadScript();
  }).catch(function (error) {
    console.warn('carrotfield: ' + error);
    show('download');
  });
})();
