"""The game's effects, synthesized: layered noise and pitch with envelopes and filters.

Each effect is a function returning mono float samples in -1..1 at RATE. Noise comes from a
seeded generator per effect, so a rebuild gives the same samples.
"""
import numpy as np

RATE = 44100


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(seconds * RATE))


def env(seconds, attack, decay_rate, hold=0.0):
    """A fast rise, an optional hold, then an exponential fall."""
    t = t_axis(seconds)
    rise = np.clip(t / max(attack, 1e-4), 0, 1)
    fall = np.exp(-np.clip(t - attack - hold, 0, None) * decay_rate)
    return rise * fall


def lowpass(x, cutoff):
    """One-pole low-pass, run twice for a gentler 12 dB slope."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    for _ in range(2):
        y = np.empty_like(x)
        acc = 0.0
        for i, v in enumerate(x):
            acc = (1 - a) * v + a * acc
            y[i] = acc
        x = y
    return x


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def bandpass(x, low, high):
    return lowpass(highpass(x, low), high)


def sweep(seconds, f0, f1, curve=1.0):
    """Phase of a tone gliding from f0 to f1."""
    t = t_axis(seconds)
    f = f0 + (f1 - f0) * (t / seconds) ** curve
    return 2 * np.pi * np.cumsum(f) / RATE


def voiced(seconds, f0, f1, harmonics, rough=0.0, seed=0, vibrato=0.0):
    """A throat-like tone: harmonics with falling weights, optional roughness and vibrato."""
    t = t_axis(seconds)
    phase = sweep(seconds, f0, f1) + vibrato * np.sin(2 * np.pi * 6 * t)
    out = np.zeros_like(t)
    for k in range(1, harmonics + 1):
        out += np.sin(k * phase) / k**1.1
    if rough:
        # Amplitude flutter at 30 to 45 Hz reads as a growl.
        flutter = 1 + rough * np.sin(2 * np.pi * (30 + 15 * np.sin(2 * np.pi * 1.3 * t)) * t)
        out *= flutter
        out += rough * 0.4 * lowpass(noise(seconds, seed), f0 * 4)
    return out


def bell(seconds, f, partials=((1, 1.0), (2.76, 0.5), (5.4, 0.25)), decay=6.0):
    t = t_axis(seconds)
    out = np.zeros_like(t)
    for ratio, weight in partials:
        out += weight * np.sin(2 * np.pi * f * ratio * t) * np.exp(-t * decay * ratio**0.5)
    return out


def normalize(x, peak=0.89):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def fade_out(x, seconds=0.02):
    n = min(len(x), int(seconds * RATE))
    x = x.copy()
    x[-n:] *= np.linspace(1, 0, n)
    return x


def delayed(x, seconds, total):
    """x starting `seconds` in, cut or padded to `total` seconds."""
    out = np.zeros(int(total * RATE))
    start = int(seconds * RATE)
    n = min(len(x), len(out) - start)
    out[start: start + n] = x[:n]
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    out = np.zeros(n)
    for p in parts:
        out[: len(p)] += p
    return out


# ---- the effects ------------------------------------------------------------------------------

def footstep(seed):
    # A padded paw on earth: a low thump and a short brush of grit.
    d = 0.18
    thump = lowpass(noise(d, seed), 180) * env(d, 0.004, 38) * 3.0
    grit = bandpass(noise(d, seed + 1), 900, 3500) * env(d, 0.002, 70) * 0.35
    return mix(thump, grit)


def pounce():
    d = 0.6
    whoosh = bandpass(noise(d, 5), 300, 2500) * env(d, 0.18, 9) * np.sin(
        np.pi * np.clip(t_axis(d) / 0.45, 0, 1))
    land = lowpass(noise(d, 6), 200) * delayed(env(d - 0.35, 0.003, 25), 0.35, d) * 2.5
    return mix(whoosh, land)


def hit():
    d = 0.35
    smack = bandpass(noise(d, 7), 200, 4000) * env(d, 0.001, 40)
    body = np.sin(sweep(d, 140, 60)) * env(d, 0.002, 18) * 0.9
    return mix(smack, body)


def hurt():
    # The cheetah's yelp: a rising then falling chirp with breath.
    d = 0.45
    t = t_axis(d)
    f = 700 + 500 * np.sin(np.pi * np.clip(t / 0.3, 0, 1))
    tone = np.zeros_like(t)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    for k in range(1, 6):
        tone += np.sin(k * phase) / k**1.4
    breath = bandpass(noise(d, 8), 1500, 5000) * 0.25
    return mix(tone, breath) * env(d, 0.01, 9)


GROWLS = {
    # kind: (seconds, start Hz, end Hz, harmonics, roughness)
    "bear": (1.2, 85, 70, 14, 0.9),
    "deer": (0.6, 420, 300, 8, 0.1),
    "fox": (0.45, 900, 600, 7, 0.3),
    "pig": (0.7, 220, 180, 12, 0.7),
    "rabbit": (0.25, 1500, 1100, 5, 0.05),
    "ibex": (0.55, 480, 360, 8, 0.25),
    "sheep": (0.8, 330, 300, 10, 0.35),
    "moose": (1.3, 95, 75, 16, 0.5),
    "scorpio": (0.4, 2600, 2200, 3, 0.9),
    "angry": (1.3, 110, 85, 14, 0.85),
}


def growl(kind, seed):
    d, f0, f1, h, rough = GROWLS[kind]
    body = voiced(d, f0, f1, h, rough, seed, vibrato=0.4)
    shape = env(d, 0.06, 3.0 / d, hold=d * 0.3)
    if kind == "fox":
        # Two short barks.
        half = int(len(body) / 2)
        shape[:half] *= env(half / RATE, 0.01, 14)
        shape[half:] *= env(d - half / RATE, 0.01, 14)[: len(shape) - half]
    return lowpass(body * shape, 2500 if kind in ("bear", "pig", "angry") else 6000)


def death(kind, seed):
    d, f0, f1, h, rough = GROWLS[kind]
    d = min(1.4, d * 1.3)
    body = voiced(d, f0 * 1.2, f0 * 0.55, h, rough * 0.6, seed)
    fall = lowpass(noise(d, seed + 3), 150) * delayed(env(d * 0.4, 0.003, 20), d * 0.6, d) * 1.5
    return mix(body * env(d, 0.02, 2.6 / d, hold=0.1), fall)


def pick_chime():
    d = 0.8
    a = bell(d, 1318.5)
    b = delayed(bell(d - 0.09, 1975.5), 0.09, d)
    return mix(a, b * 0.8)


def coin():
    d = 0.55
    a = bell(0.12, 1567.98, decay=18)
    b = delayed(bell(d - 0.07, 2093.0, decay=9), 0.07, d)
    return mix(a, b)


def click():
    d = 0.06
    return bandpass(noise(d, 9), 1200, 6000) * env(d, 0.0005, 160) + np.sin(
        2 * np.pi * 1800 * t_axis(d)) * env(d, 0.0005, 120) * 0.5


def level_up():
    # A quick rising arpeggio, brighter than the pick's chime.
    d = 1.0
    out = np.zeros(int(d * RATE))
    for i, f in enumerate([1046.5, 1318.5, 1568.0, 2093.0]):
        start = int(0.08 * i * RATE)
        b = bell(d - 0.08 * i, f, decay=5) * (0.7 + 0.1 * i)
        out[start: start + len(b)] += b[: len(out) - start]
    return out


def chest():
    # A wooden creak, a thud of the lid, then a sparkle.
    d = 1.4
    creak_d = 0.5
    creak = voiced(creak_d, 160, 240, 10, 0.5, 10) * env(creak_d, 0.05, 4, hold=0.2) * 0.5
    thud = delayed(lowpass(noise(0.3, 11), 220) * env(0.3, 0.002, 30) * 2, 0.48, d)
    sparkle = np.zeros(int(d * RATE))
    for i, f in enumerate([2093.0, 2637.0, 3136.0, 4186.0]):
        start = int((0.6 + 0.09 * i) * RATE)
        b = bell(d - 0.6 - 0.09 * i, f, decay=7) * 0.5
        sparkle[start: start + len(b)] += b[: len(sparkle) - start]
    return mix(creak, thud, sparkle)


def all_effects():
    """Clip name -> samples. Names are what the scenes play."""
    fx = {
        "footstep_1": footstep(1), "footstep_2": footstep(2), "footstep_3": footstep(3),
        "pounce": pounce(), "hit": hit(), "hurt": hurt(),
        "pick_chime": pick_chime(), "coin": coin(), "click": click(), "chest_open": chest(),
        "angry_growl": growl("angry", 20), "level_up": level_up(),
    }
    for kind in ("bear", "deer", "fox", "pig", "rabbit", "ibex", "sheep", "moose", "scorpio"):
        if kind != "rabbit":  # a rabbit never fights, so it has no cry
            fx[f"{kind}_attack"] = growl(kind, 30 + len(kind))
        fx[f"{kind}_die"] = death(kind, 40 + len(kind))
    return {name: fade_out(normalize(x)) for name, x in fx.items()}
