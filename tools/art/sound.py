"""Synthesises the effects and the looping music from assets/sounds.json and assets/music.json,
then encodes them to mp3 with lame (fixed options, no ID3 tag, so the bytes are reproducible).

Loudness: every effect is scaled to the same RMS (-16 dBFS) with peaks held below -1 dBFS;
music to -19 dBFS RMS.

Seamless loops: a loop is synthesised circularly over an exact number of samples that is a
whole number of mp3 frames (1152 samples), so sound that rings past the end is added back at
the start and the waveform is continuous across the seam. lame's Info tag records the encoder
delay and padding, so a gapless decoder plays exactly those samples; for decoders that ignore
it, the seam is placed where the signal rests near zero (the first beat starts from silence
and the last 6 ms fade to zero), so the extra silence is a short pause, never a click.
"""
import json
import os
import subprocess
import tempfile
import wave

import numpy as np

from parts import ROOT

RATE = 44100
FRAME = 1152
NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
CHORDS = {"C": (0, 4, 7), "Am": (9, 12, 16), "F": (5, 9, 12), "G": (7, 11, 14), "Em": (4, 7, 11), "Dm": (2, 5, 9)}
LAME = ["lame", "--silent", "--noreplaygain", "-q", "2", "-m", "m", "--cbr"]


def freq(n):
    if isinstance(n, (int, float)):
        return float(n)
    name, octave = n[:-1], int(n[-1])
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave + 1) - 69) / 12.0)


def osc(wave_, ph):
    if wave_ == "sine":
        return np.sin(2 * np.pi * ph)
    if wave_ == "square":
        return np.sign(np.sin(2 * np.pi * ph)) * 0.6
    if wave_ == "saw":
        return (2 * (ph % 1.0) - 1) * 0.6
    return 2 * np.abs(2 * (ph % 1.0) - 1) - 1  # triangle


def env(n, a, d, release=0.01):
    t = np.arange(n) / RATE
    e = np.exp(-t / max(d, 1e-4)) if d else np.ones(n)
    if a > 0:
        e *= np.minimum(1.0, t / a)
    r = int(release * RATE)
    if r and n > r:
        e[-r:] *= np.linspace(1, 0, r)
    return e


def voice(v, rng):
    kind = v["type"]
    vol = v.get("vol", 1.0)
    if kind == "notes":
        parts = []
        for i, n in enumerate(v["notes"]):
            w = dict(v, type="tone", f=n, t=v.get("t", 0) + i * v["step"])
            parts.extend(voice(w, rng))
        return parts
    dur = v["dur"]
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    if kind == "tone":
        f = freq(v["f"])
        ph = f * t
        if v.get("vib"):
            ph = ph + 0.004 * f * np.sin(2 * np.pi * v["vib"] * t) / (2 * np.pi * v["vib"]) * 2 * np.pi
        s = osc(v.get("wave", "sine"), ph) * env(n, v.get("a", 0.004), v.get("d", dur / 2))
        if v.get("trem"):
            s *= 0.75 + 0.25 * np.sin(2 * np.pi * v["trem"] * t)
    elif kind == "sweep":
        f0, f1 = freq(v["f0"]), freq(v["f1"])
        f = f0 * (f1 / f0) ** (t / dur)
        ph = np.cumsum(f) / RATE
        if v.get("vib"):
            ph = ph + 0.02 * np.sin(2 * np.pi * v["vib"] * t)
        s = osc(v.get("wave", "sine"), ph) * env(n, 0.004, dur * 0.6)
    else:  # noise
        s = rng.uniform(-1, 1, n)
        if "lp" in v:
            s = onepole(s, v["lp"])
        if "hp" in v:
            s = s - onepole(s, v["hp"])
        s *= env(n, 0.002, dur / 3)
    return [(v.get("t", 0.0), s * vol)]


def onepole(x, fc):
    a = np.exp(-2 * np.pi * fc / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc = (1 - a) * x[i] + a * acc
        y[i] = acc
    return y


def mix_voices(voices, length=None, loop=False, seed=1):
    rng = np.random.default_rng(seed)
    pieces = []
    for v in voices:
        pieces.extend(voice(v, rng))
    end = max(int(t * RATE) + len(s) for t, s in pieces)
    n = length if length else end + int(0.02 * RATE)
    out = np.zeros(max(n, end))
    for t, s in pieces:
        i = int(round(t * RATE))
        out[i:i + len(s)] += s
    if loop:
        return wrap(out, n)
    return out[:n]


def wrap(buf, n):
    """Fold everything past n samples back onto the start: a seamless circular loop."""
    out = buf[:n].copy()
    k = n
    while k < len(buf):
        m = min(n, len(buf) - k)
        out[:m] += buf[k:k + m]
        k += n
    return out


def normalise(x, rms_db, peak_db=-1.0):
    rms = np.sqrt(np.mean(x ** 2)) or 1.0
    g = 10 ** (rms_db / 20.0) / rms
    peak = np.max(np.abs(x)) * g
    limit = 10 ** (peak_db / 20.0)
    if peak > limit:
        g *= limit / peak
    return x * g


def seam_fade(x, ms=6):
    r = int(ms * RATE / 1000)
    y = x.copy()
    y[-r:] *= np.linspace(1, 0, r)
    y[:r // 3] *= np.linspace(0, 1, r // 3)
    return y


def frames_len(seconds):
    return int(round(seconds * RATE / FRAME)) * FRAME


# ---------------------------------------------------------------- music
def track(spec):
    bpm = spec["bpm"]
    bars = len(spec["chords"])
    beat = 60.0 / bpm
    n = frames_len(bars * 4 * beat)
    beat = n / RATE / (bars * 4)  # stretch the beat a hair so the loop is whole frames
    voices = []
    lead = spec.get("lead", "tri")
    pos = 0.0
    for tok in spec["melody"].split():
        note, beats = tok.split(":")
        beats = float(beats)
        if note != "-" and pos < bars * 4:
            voices.append({"type": "tone", "t": pos * beat, "f": note, "dur": beats * beat * 0.95 + 0.05,
                           "wave": lead, "a": 0.01, "d": beats * beat * 0.8, "vol": 0.55, "vib": 5})
        pos += beats
    style = spec.get("style", "bounce")
    for b, ch in enumerate(spec["chords"]):
        root = 48 + CHORDS[ch][0] % 12  # MIDI, octave 3
        t0 = b * 4 * beat
        # bass: root on 1 and 3 (fifth on 3 for a bounce)
        for k, off in ((0, 0), (2, 7 if style in ("bounce", "drive") else 0)):
            f = 440.0 * 2 ** ((root - 12 + off - 69) / 12.0)
            voices.append({"type": "tone", "t": t0 + k * beat, "f": f, "dur": beat * 1.8, "wave": "tri",
                           "a": 0.005, "d": beat * 1.2, "vol": 0.7})
        # chord stabs or pads
        steps = {"drive": [0.5, 1.5, 2.5, 3.5], "bounce": [1, 3], "waltzish": [1, 2, 3], "gentle": [0]}[style]
        for s in steps:
            for iv in CHORDS[ch]:
                f = 440.0 * 2 ** ((root - CHORDS[ch][0] % 12 + iv - 69 + 12) / 12.0)
                dur = beat * (3.8 if style == "gentle" else 0.45)
                voices.append({"type": "tone", "t": t0 + s * beat, "f": f, "dur": dur, "wave": "sine",
                               "a": 0.02 if style == "gentle" else 0.004, "d": dur * 0.6, "vol": 0.16})
        # percussion
        if style in ("drive", "bounce"):
            for k in range(4):
                voices.append({"type": "sweep", "t": t0 + k * beat, "f0": 160, "f1": 50, "dur": 0.12,
                               "wave": "sine", "vol": 0.55 if k % 2 == 0 else 0.3})
                voices.append({"type": "noise", "t": t0 + (k + 0.5) * beat, "dur": 0.04, "hp": 6000,
                               "vol": 0.25})
    x = mix_voices(voices, length=n, loop=True, seed=7)
    return seam_fade(normalise(x, -19.0))


# ---------------------------------------------------------------- effects and encoding
def effect(spec):
    if isinstance(spec, dict) and spec.get("loop"):
        n = frames_len(spec["length"])
        x = mix_voices(spec["voices"], length=n, loop=True)
        return seam_fade(normalise(x, -18.0))
    x = mix_voices(spec)
    r = int(0.004 * RATE)
    x[-r:] *= np.linspace(1, 0, r)
    return normalise(x, -16.0)


def to_mp3(x, path, kbps):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as d:
        wav = os.path.join(d, "in.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        subprocess.run(LAME + ["-b", str(kbps), wav, path], check=True)


def specs():
    fx = json.load(open(os.path.join(ROOT, "assets", "sounds.json")))["effects"]
    mu = json.load(open(os.path.join(ROOT, "assets", "music.json")))["tracks"]
    return fx, mu


def bake(out_dir, jobs=None):
    fx, mu = specs()
    work = [(name + ".mp3", "effect", spec) for name, spec in sorted(fx.items())]
    work += [(name + ".mp3", "music", spec) for name, spec in sorted(mu.items())]
    for name, kind, spec in work:
        x = effect(spec) if kind == "effect" else track(spec)
        to_mp3(x, os.path.join(out_dir, name), 64 if kind == "effect" else 96)
    return [(name, "loop" if kind == "effect" and isinstance(spec, dict) and spec.get("loop") else kind)
            for name, kind, spec in work]
