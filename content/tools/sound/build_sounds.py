#!/usr/bin/python3
"""Builds every sound of the game into content/sounds as Ogg Vorbis.

Music: compose.py writes each theme as MIDI, fluidsynth renders it with the General MIDI
soundfont, and the middle of three back-to-back passes is cut out, so the loop's end runs into
its start with the reverb and release tails already in place. Effects: effects.py synthesizes
them. oggenc encodes with a fixed stream serial, so a rebuild gives the same bytes.

Every sound is brought to its role's loudness (loudness.py, loudness.json) and the build prints
what the meter reads on the encoded files.

Needs (Debian): python3-numpy fluidsynth fluid-soundfont-gm vorbis-tools ffmpeg.
Usage: build_sounds.py [--out DIR] [--only NAME ...]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compose  # noqa: E402
import effects  # noqa: E402
import loudness  # noqa: E402
import midi  # noqa: E402

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
MUSIC_QUALITY = "1"
EFFECT_QUALITY = "3"
SEAM = 2048  # samples over which a theme's start blends in at the loop point


def serial_of(name):
    """A stream serial derived from the name, so every file is stable and distinct."""
    h = 2166136261
    for ch in name.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return str(h & 0x7FFFFFFF)


def write_wav(path, samples, channels):
    pcm = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav, out, name, quality):
    subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", serial_of(name), "-o", out, wav],
                   check=True)


def render(mid, raw):
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", "0.5", "-T", "raw",
                    "-O", "float", "-F", raw, SOUNDFONT, mid], check=True,
                   stdout=subprocess.DEVNULL)
    return np.fromfile(raw, dtype="<f4").reshape(-1, 2)


def build_theme(name, work, out_dir):
    bpm, tracks = compose.theme_tracks(name)
    mid = os.path.join(work, name + ".mid")
    midi.write(mid, bpm, compose.repeated(tracks, 3))
    audio = render(mid, os.path.join(work, name + ".raw"))
    loop = int(round(compose.loop_seconds(name) * RATE))
    if len(audio) < 2 * loop + SEAM:
        raise SystemExit(f"{name}: the render is shorter than two loops")
    cut = audio[loop: 2 * loop].copy()
    # The loop's first moments blend from what really follows its end into its own start, so
    # the seam is a plain continuation of the sound.
    w = np.linspace(0, 1, SEAM)[:, None]
    cut[:SEAM] = audio[2 * loop: 2 * loop + SEAM] * (1 - w) + cut[:SEAM] * w
    cut = loudness.normalise(name, cut, RATE)
    wav = os.path.join(work, name + ".wav")
    write_wav(wav, cut.reshape(-1), 2)
    encode(wav, os.path.join(out_dir, name + ".ogg"), name, MUSIC_QUALITY)


def build_sting(name, work, out_dir):
    bpm, tracks = compose.sting(name)
    mid = os.path.join(work, name + ".mid")
    midi.write(mid, bpm, tracks)
    audio = render(mid, os.path.join(work, name + ".raw"))
    audio = audio[: int(3.5 * RATE)]
    n = int(0.4 * RATE)
    audio[-n:] *= np.linspace(1, 0, n)[:, None]
    audio = loudness.normalise(name, audio, RATE)
    wav = os.path.join(work, name + ".wav")
    write_wav(wav, audio.reshape(-1), 2)
    encode(wav, os.path.join(out_dir, name + ".ogg"), name, MUSIC_QUALITY)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "sounds"))
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    for tool in ("fluidsynth", "oggenc", "ffmpeg"):
        if not shutil.which(tool):
            raise SystemExit(f"build_sounds: '{tool}' is missing (scripts/setup.sh --sound)")
    if not os.path.exists(SOUNDFONT):
        raise SystemExit(f"build_sounds: {SOUNDFONT} is missing (scripts/setup.sh --sound)")
    os.makedirs(args.out, exist_ok=True)
    wanted = set(args.only or [])

    def want(n):
        return not wanted or n in wanted

    with tempfile.TemporaryDirectory(prefix="prowl-sound-") as work:
        for name in compose.THEMES:
            if want(name):
                build_theme(name, work, args.out)
        for name in ("complete_fanfare", "fail_sting"):
            if want(name):
                build_sting(name, work, args.out)
        for name, samples in effects.all_effects().items():
            if want(name):
                wav = os.path.join(work, name + ".wav")
                write_wav(wav, loudness.normalise(name, samples, RATE), 1)
                encode(wav, os.path.join(args.out, name + ".ogg"), name, EFFECT_QUALITY)
    print_table(args.out, wanted)


def print_table(out_dir, wanted):
    """What the meter reads on the encoded files, against each role's target."""
    doc = loudness.table()
    print(f"{'sound':<18} {'role':<10} {'target':>7} {'LUFS':>7} {'dBTP':>6}")
    for f in sorted(os.listdir(out_dir)):
        name, ext = os.path.splitext(f)
        if ext != ".ogg" or (wanted and name not in wanted):
            continue
        lufs, peak = loudness.measure_file(os.path.join(out_dir, f))
        print(f"{name:<18} {loudness.role_of(name, doc):<10} {loudness.target_of(name, doc):>7.1f} "
              f"{lufs:>7.1f} {peak:>6.1f}")


if __name__ == "__main__":
    main()
