#!/usr/bin/python3
"""The Web Audio backend's start time and latency in headless chromium (bench/README.md,
"Web host").

usage: web_sound.py [--build build/web] [--runs 5]

In the game's page (manual steps, home screen shown), each run a fresh tab:
- the audio context's making at the first gesture (the page makes it then);
- the browser's decode of every packaged mp3, one at a time (ms each, the sum, the slowest);
- a play call to its buffer source's start: an effect already decoded, and one asked for
  cold (its decode included), timed by wrapping AudioBufferSourceNode.start;
- the context's own latency figures (baseLatency, outputLatency), as the browser states them.
"""
import argparse
import json
import os
import statistics
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import web_tests  # noqa: E402
from browser import Browser  # noqa: E402

# Runs in the page once the game is at home: every figure in one promise.
MEASURE = r"""
(async () => {
  const starts = [];
  const original = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function () {
    starts.push(performance.now());
    return original.apply(this, arguments);
  };
  let begin = performance.now();
  Module.cfAudio.unlock();  // what the first gesture does
  const unlockMs = performance.now() - begin;
  const context = new (window.AudioContext || window.webkitAudioContext)();
  const files = FS.readdir('/resources').filter(name => name.endsWith('.mp3')).sort();
  const decodes = {};
  for (const name of files) {
    const data = FS.readFile('/resources/' + name);
    const copy = data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength);
    begin = performance.now();
    await new Promise((resolve, reject) => context.decodeAudioData(copy, resolve, reject));
    decodes[name] = performance.now() - begin;
  }
  const latency = { baseLatency: context.baseLatency, outputLatency: context.outputLatency,
                    sampleRate: context.sampleRate };
  await context.close();
  async function playMs(id, path) {
    const before = starts.length;
    const call = performance.now();
    Module.cfAudio.play(id, path, false);
    const deadline = call + 10000;
    while (starts.length === before && performance.now() < deadline)
      await new Promise(resolve => setTimeout(resolve, 0));
    return starts.length > before ? starts[before] - call : null;
  }
  const effect = '/resources/button_effect.mp3';
  Module.cfAudio.preload(effect);
  await playMs(900001, effect);  // decoded by now
  const warmMs = await playMs(900002, effect);
  const coldMs = await playMs(900003, '/resources/scoreBack.mp3');
  return { unlockMs, decodes, latency, warmMs, coldMs };
})()
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    server = web_tests.web_serve.serve(args.build, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/site/?seed=%d&clock=%s&manual-frames" % (
        server.server_address[1], web_tests.SEED, web_tests.CLOCK)
    runs = []
    with Browser() as browser:
        for _ in range(args.runs):
            tab = browser.new_tab("about:blank")
            page = web_tests.Page(tab).open(url)
            page.wait_started()
            page.step(30)
            runs.append(tab.evaluate(MEASURE, timeout=120))
            browser.close_tab(tab)
    server.shutdown()

    def median(key):
        values = [run[key] for run in runs if run[key] is not None]
        return statistics.median(values) if values else None

    sums = [sum(run["decodes"].values()) for run in runs]
    slowest = [max(run["decodes"].items(), key=lambda item: item[1]) for run in runs]
    print("## Web Audio (median of %d runs, a fresh tab each)" % args.runs)
    print("audio context made and unlocked at the first gesture: %.1f ms" % median("unlockMs"))
    print("decode of the %d mp3s one at a time: %.0f ms in all (runs %s); slowest %s" % (
        len(runs[0]["decodes"]), statistics.median(sums), [round(s) for s in sums],
        json.dumps([(name, round(ms, 1)) for name, ms in slowest])))
    cold = median("coldMs")
    print("play call to the source's start: decoded effect %.2f ms, a cold music file "
          "(decode included) %s" % (median("warmMs"),
                                    "never started" if cold is None else "%.1f ms" % cold))
    print("the context's latency as the browser states it: %s" % json.dumps(runs[0]["latency"]))
    print("every mp3's decode ms (first run): %s" % json.dumps(
        {name: round(ms, 1) for name, ms in runs[0]["decodes"].items()}))


if __name__ == "__main__":
    main()
