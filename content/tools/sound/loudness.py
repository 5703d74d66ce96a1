"""Mixing by loudness: every sound is measured with ffmpeg's EBU R128 meter and brought to its
role's target (content/tools/sound/loudness.json), with its DC removed and its true peak held
under the ceiling by a look-ahead limiter.

Effects shorter than the meter's 400 ms block are measured with silence around them (PAD), so
every block that holds part of the sound counts and the gates pick out the loud ones. The test
suite measures the shipped files the same way.
"""
import json
import os
import re
import subprocess
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "loudness.json")
PAD = 0.4  # seconds of silence on each side of a sound while it is measured
# Aim a little under the ceiling: Vorbis encoding lifts the peaks of some sounds by a few tenths.
PEAK_MARGIN_DB = 0.7


def table():
    with open(TABLE) as f:
        return json.load(f)


def role_of(name, doc=None):
    doc = doc or table()
    for role, names in doc["roles"].items():
        if name in names:
            return role
    raise SystemExit(f"loudness: '{name}' has no role in {TABLE}")


def target_of(name, doc=None):
    doc = doc or table()
    return doc["targets"][role_of(name, doc)]


def _write(path, samples, rate):
    pcm = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if samples.ndim == 1 else samples.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def measure_file(path):
    """(integrated LUFS, true peak dBTP) of a sound file, padded with silence on both sides."""
    pad = f"adelay={int(PAD * 1000)}:all=1,apad=pad_dur={PAD}"
    out = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af",
                          f"{pad},ebur128=peak=true:framelog=40", "-f", "null", "-"],
                         capture_output=True, text=True, check=True).stderr
    summary = out[out.rindex("Summary:"):]
    lufs = float(re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    return lufs, peak


def measure(samples, rate):
    with tempfile.TemporaryDirectory(prefix="prowl-loud-") as work:
        path = os.path.join(work, "m.wav")
        _write(path, samples, rate)
        return measure_file(path)


def remove_dc(x, rate):
    """A 10 Hz high-pass (run forth and back, so nothing shifts in time)."""
    a = np.exp(-2 * np.pi * 10.0 / rate)

    def once(y):
        out = np.empty_like(y)
        prev_x = np.zeros(y.shape[1:])
        prev_y = np.zeros(y.shape[1:])
        for i in range(len(y)):
            prev_y = a * (prev_y + y[i] - prev_x)
            prev_x = y[i]
            out[i] = prev_y
        return out

    if len(x) > rate * 10:  # long music: the mean is the DC, and a loop keeps its seam
        return x - x.mean(axis=0)
    return once(once(x)[::-1])[::-1]


def _oversampled_peak(x):
    """Sample peaks of each frame after 4x interpolation (a close estimate of the true peak)."""
    mono = np.max(np.abs(x), axis=1) if x.ndim == 2 else np.abs(x)
    chans = x if x.ndim == 2 else x[:, None]
    taps = np.arange(-8, 8)
    best = mono.copy()
    for phase in (0.25, 0.5, 0.75):
        h = np.sinc(taps + phase) * np.hanning(len(taps) + 2)[1:-1]
        h /= h.sum()
        for c in range(chans.shape[1]):
            y = np.abs(np.convolve(chans[:, c], h[::-1], mode="same"))
            best = np.maximum(best, y)
    return best


def limit(x, rate, ceiling_db):
    """Gain reduction wherever the estimated true peak passes the ceiling: 3 ms look-ahead, 60 ms
    release, so nothing is clipped and the loud parts are turned down smoothly."""
    ceiling = 10 ** (ceiling_db / 20)
    peak = _oversampled_peak(x)
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-9))
    if need.min() >= 1.0:
        return x
    look = max(1, int(0.003 * rate))
    # Look ahead: each frame takes the smallest gain of the frames just after it.
    padded = np.concatenate([need, np.ones(look)])
    ahead = np.min(np.lib.stride_tricks.sliding_window_view(padded, look + 1), axis=1)
    rel = np.exp(-1.0 / (0.06 * rate))
    gain = np.empty_like(ahead)
    g = 1.0
    for i, want in enumerate(ahead):
        g = want if want < g else want + (g - want) * rel
        gain[i] = g
    return x * (gain[:, None] if x.ndim == 2 else gain)


def normalise(name, samples, rate, doc=None):
    """The sound at its role's loudness, DC removed, true peak under the ceiling."""
    doc = doc or table()
    target = target_of(name, doc)
    ceiling = doc["true_peak_dbtp"] - PEAK_MARGIN_DB
    x = remove_dc(np.asarray(samples, dtype=np.float64), rate)
    for _ in range(8):
        lufs, _peak = measure(x, rate)
        if abs(lufs - target) < 0.1:
            break
        x = limit(x * 10 ** ((target - lufs) / 20), rate, ceiling)
    return limit(x, rate, ceiling)
