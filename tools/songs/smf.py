"""Standard MIDI File writing, and a reader that yields notes the way the game does.

The writer emits format-1 files with explicit note-offs, placed before note-ons at the
same tick so that a note that ends where the next one of the same key starts is closed
first. The reader mirrors the game's note generation for one key band: one combined track,
a last-in-first-out stack of pending note-ons per key, a note appended when it ends.
"""

import struct

PPQ = 480


def vlq(value):
    if value < 0 or value > 0x0FFFFFFF:
        raise ValueError("delta time out of range: %d" % value)
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Events of one MTrk chunk, kept as (tick, order, bytes) until written."""

    def __init__(self, name=None):
        self.events = []
        self._seq = 0
        if name:
            self.meta(0, 0x03, name.encode("utf-8")[:100])

    def _add(self, tick, order, data):
        self.events.append((int(tick), order, self._seq, data))
        self._seq += 1

    def meta(self, tick, kind, data):
        if len(data) > 127:
            raise ValueError("meta events longer than 127 bytes are not read by the game")
        self._add(tick, 0, bytes([0xFF, kind, len(data)]) + data)

    def tempo(self, tick, bpm):
        mpqn = int(round(60000000 / bpm))
        self.meta(tick, 0x51, mpqn.to_bytes(3, "big"))

    def time_signature(self, tick, num=4, den_pow=2):
        self.meta(tick, 0x58, bytes([num, den_pow, 24, 8]))

    def program(self, tick, channel, program):
        self._add(tick, 1, bytes([0xC0 | channel, program & 0x7F]))

    def control(self, tick, channel, number, value):
        self._add(tick, 1, bytes([0xB0 | channel, number & 0x7F, max(0, min(127, value))]))

    def note(self, tick, length, channel, key, velocity):
        if length <= 0:
            raise ValueError("note of no length at tick %d" % tick)
        velocity = max(1, min(127, int(velocity)))
        # Offs sort before ons at one tick (order 2 < 3).
        self._add(tick, 3, bytes([0x90 | channel, key, velocity]))
        self._add(tick + length, 2, bytes([0x80 | channel, key, 0x40]))

    def end_tick(self):
        return max((e[0] for e in self.events), default=0)

    def chunk(self, end_tick=None):
        body = bytearray()
        last = 0
        for tick, _order, _seq, data in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            body += vlq(tick - last) + data
            last = tick
        end = max(last, end_tick if end_tick is not None else last)
        body += vlq(end - last) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write_smf(path, tracks, end_tick=None):
    data = b"MThd" + struct.pack(">IhhH", 6, 1, len(tracks), PPQ)
    for track in tracks:
        data += track.chunk(end_tick)
    with open(path, "wb") as f:
        f.write(data)
    return data


def _read_vlq(data, pos):
    value = 0
    for i in range(4):
        b = data[pos + i]
        value = (value << 7) | (b & 0x7F)
        if b < 0x80:
            return value, pos + i + 1
    raise ValueError("Invalid Var Int")


def read_events(data):
    """Returns (ppq, mpqn of the first tempo event, combined events) where each event is
    (absolute tick, kind, key) with kind 'on' or 'off', in the game's combined order."""
    if data[:4] != b"MThd":
        raise ValueError("Not a valid midi file!")
    _fmt, ntracks, division = struct.unpack(">hhH", data[8:14])
    ppq = division & 0x7FFF
    pos = 14
    mpqn = None
    per_time = {}
    for _ in range(ntracks):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError("Invalid track!")
        (length,) = struct.unpack(">i", data[pos + 4:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 8 + length
        p = 0
        tick = 0
        status = 0
        while p < len(body):
            delta, p = _read_vlq(body, p)
            tick += delta
            b = body[p]
            if b >= 0x80:
                status = b if b >= 0xF0 else b & 0xF0
                s = p
            else:
                s = p - 1
            if status in (0x80, 0x90):
                key, vel = body[s + 1], body[s + 2]
                kind = "on" if status == 0x90 and vel > 0 else "off"
                per_time.setdefault(tick, []).append((tick, kind, key))
                p = s + 3
            elif status in (0xA0, 0xB0, 0xE0):
                p = s + 3
            elif status in (0xC0, 0xD0):
                p = s + 2
            elif status == 0xFF:
                kind, ln = body[s + 1], body[s + 2]
                if kind == 0x51 and mpqn is None:
                    mpqn = int.from_bytes(body[s + 3:s + 6], "big")
                p = s + 3 + ln
            elif 0xF0 <= status <= 0xFE:
                p = body.index(0xF7, s) + 1
            else:
                raise ValueError("running status with no status byte")
    events = []
    for t in sorted(per_time):
        events.extend(per_time[t])
    return ppq, (500000 if mpqn is None else mpqn), events


BANDS = {
    "SuperEasy": (60, 64),
    "Easy": (72, 76),
    "Normal": (84, 88),
    "Advanced": (96, 102),
    "SuperHard": (120, 124),
}


def band_of(key):
    for name, (lo, hi) in BANDS.items():
        if lo <= key <= hi:
            return name
    return "Easy"


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def generate_notes(data, band):
    """The notes one band yields, in the game's order: dicts with time, duration, lane, key."""
    ppq, mpqn, events = read_events(data)
    spt = f32(f32(f32(float(mpqn)) / 1000000.0) / float(ppq))
    stacks = {}
    notes = []
    for tick, kind, key in events:
        if kind == "on":
            stacks.setdefault(key, []).append(tick)
            continue
        if not stacks.get(key):
            continue
        start = stacks[key].pop()
        length = tick - start
        if band_of(key) != band:
            continue
        notes.append({
            "time": f32(spt * start),
            "duration": f32(spt * length) if length > 86 else 0.0,
            "lane": key % 12,
            "key": key,
            "tick": start,
        })
    return notes
