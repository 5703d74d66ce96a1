"""A small standard MIDI file writer (format 1), enough for our own scores."""
import struct

TICKS_PER_BEAT = 480


def _varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    """Events at absolute ticks; written sorted, note-offs before note-ons at the same tick."""

    def __init__(self, channel=0, program=None, volume=100, pan=64, reverb=40):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        self.control(0, 7, volume)
        self.control(0, 10, pan)
        self.control(0, 91, reverb)

    def control(self, tick, number, value):
        self.events.append((tick, 1, bytes([0xB0 | self.channel, number, value])))

    def note(self, tick, length, pitch, velocity):
        pitch = max(0, min(127, int(pitch)))
        velocity = max(1, min(127, int(velocity)))
        self.events.append((tick, 3, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((tick + max(1, int(length)), 2, bytes([0x80 | self.channel, pitch, 0])))

    def encode(self):
        body = bytearray()
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += _varlen(tick - last) + data
            last = tick
        body += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write(path, bpm, tracks):
    tempo = bytearray(b"\x00\xff\x51\x03" + int(60_000_000 / bpm).to_bytes(3, "big"))
    tempo += b"\x00\xff\x2f\x00"
    chunks = [b"MTrk" + struct.pack(">I", len(tempo)) + bytes(tempo)]
    chunks += [t.encode() for t in tracks]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS_PER_BEAT)
    with open(path, "wb") as f:
        f.write(header + b"".join(chunks))
