"""Our scores: a menu theme, one theme per environment and two stings, written as MIDI.

Every theme is 32 bars: a four-bar opening, an A section, a B section, A again with the melody
varied, and four bars that lead back to the opening, so the loop point falls on a phrase.
Randomness comes from one seeded generator per theme, so a rebuild writes the same notes.
"""
import midi

T = midi.TICKS_PER_BEAT
BAR = 4 * T
DRUMS = 9  # the General MIDI percussion channel


class Lcg:
    """A tiny seeded generator of our own, so scores do not depend on Python's random module."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2**32

    def pick(self, items):
        return items[int(self.next() * len(items)) % len(items)]


# Scale steps in semitones from the tonic.
MODES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "aeolian": [0, 2, 3, 5, 7, 8, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}

THEMES = {
    # name: tonic (MIDI), mode, tempo, chord degrees per bar (8 bars), instruments, drum style
    "menu_theme": dict(tonic=62, mode="major", bpm=96, seed=11,
                       chords=[0, 4, 5, 3, 0, 4, 3, 4], b_chords=[5, 3, 0, 4, 5, 3, 1, 4],
                       pad=48, arp=24, lead=73, bass=32, drums="soft"),
    "snow_theme": dict(tonic=64, mode="aeolian", bpm=84, seed=23,
                       chords=[0, 5, 2, 6, 0, 5, 3, 4], b_chords=[5, 6, 0, 4, 5, 6, 3, 4],
                       pad=89, arp=8, lead=10, bass=35, drums="sparse"),
    "desert_theme": dict(tonic=57, mode="dorian", bpm=100, seed=37,
                         chords=[0, 6, 0, 3, 0, 6, 4, 0], b_chords=[3, 4, 0, 6, 3, 4, 6, 4],
                         pad=49, arp=12, lead=108, bass=33, drums="hand"),
    "forest_theme": dict(tonic=55, mode="mixolydian", bpm=112, seed=53,
                         chords=[0, 6, 3, 0, 0, 6, 3, 4], b_chords=[3, 0, 6, 4, 3, 0, 1, 4],
                         pad=48, arp=12, lead=75, bass=33, drums="jungle"),
}

BARS = 32


def note_of(tonic, mode, degree, octave=0):
    steps = MODES[mode]
    d = degree % 7
    o = degree // 7 + octave
    return tonic + steps[d] + 12 * o


def chord_tones(tonic, mode, root):
    return [note_of(tonic, mode, root + i) for i in (0, 2, 4)]


def progression(theme):
    """The chord degree of each of the 32 bars."""
    a, b = theme["chords"], theme["b_chords"]
    intro = [a[0], a[1], a[0], a[7]]
    outro = [b[4], b[5], b[6], 4]
    bars = intro + a + b + a + outro
    assert len(bars) == BARS
    return bars


def motif(rng, length_beats=8):
    """A two-bar rhythm and contour: (start beat, length beats, degree step)."""
    rhythms = [
        [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (4, 1), (5, 1), (6, 2)],
        [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1), (4, 2), (6, 1), (7, 1)],
        [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2), (4, 0.5), (4.5, 0.5), (5, 1), (6, 2)],
    ]
    shape = rng.pick(rhythms)
    steps = []
    level = 0
    for _ in shape:
        level += rng.pick([-2, -1, -1, 0, 1, 1, 2])
        level = max(-3, min(5, level))
        steps.append(level)
    return [(s, l, d) for (s, l), d in zip(shape, steps)]


def melody(track, theme, rng, chords):
    tonic, mode = theme["tonic"], theme["mode"]
    a = motif(rng)
    b = motif(rng)
    for bar in range(4, BARS - 4, 2):
        section = (bar - 4) // 8  # 0 A, 1 B, 2 A again
        m = b if section == 1 else a
        vary = section == 2 and (bar // 2) % 2 == 1
        root = chords[bar]
        for start, length, step in m:
            degree = root + step + (rng.pick([-1, 0, 1]) if vary else 0)
            # Phrase ends rest on a chord tone.
            if start + length >= 8 and (bar - 4) % 8 == 6:
                degree = root
            pitch = note_of(tonic, mode, degree, 1)
            vel = 86 + int(12 * rng.next()) - (6 if start % 1 else 0)
            track.note(bar * BAR + int(start * T), int(length * T * 0.95), pitch, vel)


def pads(track, theme, chords):
    for bar, root in enumerate(chords):
        for i, p in enumerate(chord_tones(theme["tonic"], theme["mode"], root)):
            track.note(bar * BAR, BAR - 10, p - 12 + (12 if i == 0 and root > 4 else 0), 58)


def arpeggio(track, theme, rng, chords):
    patterns = [[0, 1, 2, 1], [0, 2, 1, 2], [0, 1, 2, 3]]
    pat = rng.pick(patterns)
    for bar, root in enumerate(chords):
        tones = chord_tones(theme["tonic"], theme["mode"], root)
        tones.append(tones[0] + 12)
        for eighth in range(8):
            p = tones[pat[eighth % 4]]
            accent = 72 if eighth % 2 == 0 else 60
            track.note(bar * BAR + eighth * T // 2, T // 2 - 20, p, accent)


def bassline(track, theme, rng, chords):
    for bar, root in enumerate(chords):
        r = note_of(theme["tonic"], theme["mode"], root, -2)
        fifth = note_of(theme["tonic"], theme["mode"], root + 4, -2)
        nxt = note_of(theme["tonic"], theme["mode"], chords[(bar + 1) % BARS], -2)
        track.note(bar * BAR, T * 3 // 2, r, 96)
        track.note(bar * BAR + 3 * T // 2, T // 2, r, 80)
        track.note(bar * BAR + 2 * T, T, fifth, 88)
        # A walk toward the next bar's root.
        track.note(bar * BAR + 3 * T, T - 30, nxt + (1 if nxt < r else -1) if bar % 2 else r, 76)


def drums(track, style, rng):
    KICK, SNARE, RIM, HAT, SHAKER, TRI = 36, 38, 37, 42, 82, 81
    HI_CONGA, LO_CONGA, OPEN_CONGA, BONGO_HI, BONGO_LO, CLAVES = 62, 64, 63, 60, 61, 75
    for bar in range(BARS):
        intro = bar < 4
        at = bar * BAR
        if style == "sparse":
            if bar % 2 == 0:
                track.note(at, T, TRI, 50)
            if not intro:
                track.note(at, T, KICK, 60)
                track.note(at + 2 * T + T // 2, T, KICK, 40)
            continue
        for eighth in range(8):
            t = at + eighth * T // 2
            if style in ("soft", "hand", "jungle"):
                track.note(t, T // 4, SHAKER, 48 + (14 if eighth % 2 else 0))
        if intro:
            continue
        if style == "soft":
            track.note(at, T, KICK, 70)
            track.note(at + 2 * T, T, RIM, 52)
            track.note(at + 2 * T + T // 2, T, KICK, 50)
        elif style == "hand":
            for beat, inst, vel in [(0, LO_CONGA, 84), (1, HI_CONGA, 60), (1.5, HI_CONGA, 52),
                                    (2, OPEN_CONGA, 76), (3, HI_CONGA, 60), (3.5, LO_CONGA, 64)]:
                track.note(at + int(beat * T), T // 2, inst, vel)
            track.note(at, T, KICK, 66)
        else:  # jungle
            for beat, inst, vel in [(0, BONGO_LO, 80), (0.5, BONGO_HI, 58), (1, HI_CONGA, 66),
                                    (1.75, BONGO_HI, 54), (2, LO_CONGA, 80), (2.5, BONGO_HI, 58),
                                    (3, OPEN_CONGA, 72), (3.5, BONGO_HI, 60)]:
                track.note(at + int(beat * T), T // 2, inst, vel)
            for beat in (0, 1.5, 3):
                track.note(at + int(beat * T), T // 4, CLAVES, 58)
            track.note(at, T, KICK, 74)
            track.note(at + 2 * T, T, KICK, 60)


def theme_tracks(name):
    theme = THEMES[name]
    rng = Lcg(theme["seed"])
    chords = progression(theme)
    lead = midi.Track(0, theme["lead"], volume=100, pan=64, reverb=60)
    pad = midi.Track(1, theme["pad"], volume=70, pan=40, reverb=80)
    arp = midi.Track(2, theme["arp"], volume=78, pan=88, reverb=50)
    bass = midi.Track(3, theme["bass"], volume=96, pan=64, reverb=20)
    perc = midi.Track(DRUMS, None, volume=80, pan=64, reverb=30)
    melody(lead, theme, rng, chords)
    pads(pad, theme, chords)
    arpeggio(arp, theme, rng, chords)
    bassline(bass, theme, rng, chords)
    drums(perc, theme["drums"], rng)
    return theme["bpm"], [lead, pad, arp, bass, perc]


def repeated(tracks, times):
    """The same tracks laid end to end `times` times (to render a loop with its own tails)."""
    out = []
    for t in tracks:
        r = midi.Track.__new__(midi.Track)
        r.channel = t.channel
        r.events = []
        for k in range(times):
            for tick, order, data in t.events:
                if k and order < 2:
                    continue  # programme and controllers once
                r.events.append((tick + k * BARS * BAR, order, data))
        out.append(r)
    return out


def loop_seconds(name):
    return BARS * 4 * 60.0 / THEMES[name]["bpm"]


def sting(name):
    """Level complete: a rising fanfare; fail: a falling minor line. About three seconds."""
    brass = midi.Track(0, 61 if name == "complete_fanfare" else 71, volume=110, reverb=70)
    strings = midi.Track(1, 48, volume=80, reverb=80)
    perc = midi.Track(DRUMS, None, volume=90, reverb=40)
    if name == "complete_fanfare":
        line = [(0, 0.5, 67), (0.5, 0.5, 72), (1, 0.5, 76), (1.5, 2.5, 79)]
        chord = [60, 64, 67, 72]
        perc.note(0, T, 49, 90)  # crash
        perc.note(int(1.5 * T), T, 57, 80)
    else:
        line = [(0, 0.75, 64), (0.75, 0.75, 63), (1.5, 0.75, 62), (2.25, 1.75, 57)]
        chord = [45, 52, 57, 60]
        perc.note(0, T, 47, 50)
        perc.note(int(2.25 * T), 2 * T, 41, 64)
    for start, length, pitch in line:
        brass.note(int(start * T), int(length * T), pitch, 100)
    for p in chord:
        strings.note(int(1.5 * T) if name == "complete_fanfare" else int(2.25 * T), 2 * T, p, 70)
    return 120, [brass, strings, perc]
