"""Composes a song from its plan: melody, chords, bass, arpeggios and drums, as MIDI parts.

Everything is drawn from one random.Random seeded by the song's plan, so a plan always
composes the same music. The composition also keeps what the chart maker needs: the lead's
notes, the drum hits and the accents (crashes at section starts, bar downbeats).
"""

import random

from smf import PPQ, Track

BAR = PPQ * 4
EIGHTH = PPQ // 2
SIXTEENTH = PPQ // 4

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}

# Lead rhythms in eighths of a 4/4 bar: (start, length).
RHYTHMS = {
    0: [[(0, 3), (3, 1), (4, 4)], [(0, 2), (2, 2), (4, 4)], [(0, 4), (4, 2), (6, 2)],
        [(0, 2), (2, 1), (3, 3), (6, 2)], [(0, 2), (2, 2), (4, 2), (6, 2)]],
    1: [[(0, 2), (2, 2), (4, 2), (6, 2)], [(0, 3), (3, 1), (4, 2), (6, 2)],
        [(0, 2), (2, 1), (3, 1), (4, 4)], [(0, 1), (1, 1), (2, 2), (4, 4)],
        [(0, 2), (2, 2), (4, 3), (7, 1)]],
    2: [[(0, 1), (1, 1), (2, 2), (4, 1), (5, 1), (6, 2)], [(0, 2), (2, 1), (3, 1), (4, 2), (6, 1), (7, 1)],
        [(0, 1), (1, 2), (3, 1), (4, 3), (7, 1)], [(0, 2), (2, 2), (4, 1), (5, 1), (6, 2)],
        [(0, 3), (3, 1), (4, 1), (5, 1), (6, 2)]],
    3: [[(0, 1), (1, 1), (2, 1), (3, 1), (4, 2), (6, 1), (7, 1)], [(0, 1), (1, 2), (3, 1), (4, 1), (5, 2), (7, 1)],
        [(0, 1), (1, 1), (2, 1), (3, 2), (5, 1), (6, 2)], [(0, 2), (2, 1), (3, 1), (4, 1), (5, 1), (6, 1), (7, 1)]],
}
CADENCES = [[(0, 2), (2, 6)], [(0, 1), (1, 1), (2, 6)], [(0, 8)], [(0, 3), (3, 5)]]

# Drum keys of the General MIDI kit.
KICK, SNARE, SIDESTICK, CLAP, HAT, OPEN_HAT, RIDE, CRASH, SHAKER = 36, 38, 37, 39, 42, 46, 51, 49, 70
TOMS = [50, 48, 47, 45, 43, 41]

# Drum patterns on sixteenths: kick, snare (with its key), hats (with key), extra.
DRUMS = {
    "soft": {"kick": [0, 8], "snare": [4, 12], "snare_key": SIDESTICK, "hat": [0, 4, 8, 12, 14], "hat_key": HAT},
    "pop": {"kick": [0, 7, 8], "snare": [4, 12], "snare_key": SNARE, "hat": list(range(0, 16, 2)), "hat_key": HAT},
    "four": {"kick": [0, 4, 8, 12], "snare": [4, 12], "snare_key": CLAP, "hat": [2, 6, 10, 14], "hat_key": OPEN_HAT},
    "rock": {"kick": [0, 6, 8, 11], "snare": [4, 12], "snare_key": SNARE, "hat": list(range(0, 16, 2)), "hat_key": HAT},
}


class Part:
    def __init__(self, name, channel, program, volume, pan, reverb=40, chorus=0):
        self.name, self.channel, self.program = name, channel, program
        self.volume, self.pan, self.reverb, self.chorus = volume, pan, reverb, chorus
        self.notes = []  # (tick, length, key, velocity)

    def add(self, tick, length, key, velocity):
        self.notes.append((int(tick), int(length), int(key), int(velocity)))


class Composition:
    def __init__(self, plan):
        self.plan = plan
        self.parts = []
        self.lead = []      # (tick, length, key, section index)
        self.drum_hits = [] # (tick, kind) kind in kick, snare, crash
        self.sections = []  # (start tick, bars, section dict)
        self.end_tick = 0

    def tracks(self):
        meta = Track(self.plan["name"])
        meta.tempo(0, self.plan["bpm"])
        meta.time_signature(0)
        out = [meta]
        for part in self.parts:
            t = Track(part.name)
            t.program(0, part.channel, part.program)
            t.control(0, part.channel, 7, part.volume)
            t.control(0, part.channel, 10, part.pan)
            t.control(0, part.channel, 91, part.reverb)
            t.control(0, part.channel, 93, part.chorus)
            for tick, length, key, vel in part.notes:
                t.note(tick, length, part.channel, key, vel)
            out.append(t)
        return out


def chord_degrees(degree):
    return [degree % 7, (degree + 2) % 7, (degree + 4) % 7]


class Composer:
    def __init__(self, plan):
        self.plan = plan
        self.rng = random.Random(plan["seed"])
        self.scale = SCALES[plan["scale"]]
        self.root = plan["root"]  # pitch class
        self.motifs = {}

    def pitch(self, base, idx):
        octave, deg = divmod(idx, 7)
        return base + 12 * octave + self.scale[deg]

    def chord_pitches(self, degree, low, count=3, seventh=False):
        """Pitches of the chord on a scale degree, the lowest at or above `low`."""
        degs = chord_degrees(degree) + ([(degree + 6) % 7] if seventh else [])
        out = []
        base = 12 * (low // 12) + self.root
        while base > low:
            base -= 12
        idx = degree
        while len(out) < count + len(degs) * 3:
            p = self.pitch(base, idx)
            if p >= low and idx % 7 in degs:
                out.append(p)
            idx += 1
        return sorted(out)[:count]

    def progression(self, section, bars):
        prog = section.get("prog") or self.plan["progressions"][section["kind"]]
        return [prog[i % len(prog)] for i in range(bars)]

    # ---- melody -------------------------------------------------------------

    def motif(self, kind, energy, bars):
        """Rhythm and contour of a section kind, made once so repeats sound the same."""
        key = (kind, energy, bars)
        if key in self.motifs:
            return self.motifs[key]
        rng = self.rng
        pool = RHYTHMS[min(3, energy)]
        a, b = rng.choice(pool), rng.choice(pool)
        c = rng.choice(pool)
        rhythms = []
        for bar in range(bars):
            pos = bar % 4
            if pos == 3:
                rhythms.append(rng.choice(CADENCES))
            elif pos == 2:
                rhythms.append(a if (bar // 4) % 2 == 0 else c)
            else:
                rhythms.append(a if pos == 0 else b)
        steps = [rng.choice([-2, -1, -1, 1, 1, 2, 0, 3, -3]) for _ in range(bars * 8)]
        self.motifs[key] = (rhythms, steps)
        return self.motifs[key]

    def melody(self, part, start, section, prog, comp, sidx):
        kind, energy, bars = section["kind"], section["energy"], section["bars"]
        lo, hi = self.plan["lead_range"]
        lift = 2 if kind == "chorus" else 0
        if section.get("lead_rhythm"):
            rhythms = [section["lead_rhythm"]] * bars
            steps = self.motif(kind, energy, bars)[1]
        else:
            rhythms, steps = self.motif(kind, energy, bars)
        idx = (lo + hi) // 2 + lift
        si = 0
        base = self.plan["lead_base"]
        for bar in range(bars):
            degree = prog[bar]
            tones = chord_degrees(degree)
            for slot, length in rhythms[bar]:
                strong = slot in (0, 4) or length >= 3
                idx += steps[si % len(steps)]
                si += 1
                if bar % 4 == 3 and length >= 4:
                    # Phrase ends settle on the chord's root or third.
                    tones_here = tones[:2]
                else:
                    tones_here = tones
                if strong:
                    idx = nearest(idx, lambda i: i % 7 in tones_here)
                if idx > hi + lift:
                    idx -= 7 if idx - 7 >= lo else 2
                if idx < lo:
                    idx += 7 if idx + 7 <= hi + lift else 2
                tick = start + bar * BAR + slot * EIGHTH
                dur = length * EIGHTH
                vel = 92 + (10 if slot == 0 else 4 if strong else 0) + self.rng.randint(-5, 5)
                vel += 6 * (energy - 1)
                key = self.pitch(base, idx)
                part.add(tick, int(dur * (0.92 if length < 4 else 0.97)), key, vel)
                comp.lead.append((tick, dur, key, sidx))

    # ---- accompaniment --------------------------------------------------------

    def pad(self, part, start, bars, prog, energy):
        for bar in range(bars):
            pitches = self.chord_pitches(prog[bar], self.plan["pad_low"], 4 if energy >= 2 else 3,
                                         seventh=self.plan.get("sevenths", False))
            for p in pitches:
                part.add(start + bar * BAR, BAR - 20, p, 52 + 8 * energy)

    def bass(self, part, start, bars, prog, energy, style):
        base = self.plan["bass_low"]
        for bar in range(bars):
            degree = prog[bar]
            root = self.chord_pitches(degree, base, 1)[0]
            fifth = root + 7
            octave = root + 12
            t0 = start + bar * BAR
            if energy == 0 or style == "soft":
                pattern = [(0, 6, root), (6, 2, fifth)] if energy else [(0, 8, root)]
            elif style == "pulse":
                pattern = [(i, 1, root if i % 4 else root) for i in range(8)]
                pattern[7] = (7, 1, fifth)
            elif style == "octave":
                pattern = [(i, 1, octave if i % 2 else root) for i in range(8)]
            elif style == "rock":
                pattern = [(0, 2, root), (2, 1, root), (3, 1, root), (4, 2, fifth), (6, 1, root), (7, 1, octave)]
            else:  # walk: root, third, fifth, sixth, all from the scale
                pattern = [(0, 2, root), (2, 2, root + self.above(degree, 2)), (4, 2, root + self.above(degree, 4)),
                           (6, 2, root + self.above(degree, 5))]
            for slot, length, key in pattern:
                vel = 96 + (8 if slot == 0 else 0) + self.rng.randint(-4, 4)
                part.add(t0 + slot * EIGHTH, length * EIGHTH - 30, key, vel)

    def above(self, degree, steps):
        """Semitones from a degree's note up to the note `steps` scale steps higher."""
        return (self.scale[(degree + steps) % 7] - self.scale[degree % 7]) % 12

    def arpeggio(self, part, start, bars, prog, energy, style):
        low = self.plan["arp_low"]
        for bar in range(bars):
            pitches = self.chord_pitches(prog[bar], low, 4)
            t0 = start + bar * BAR
            if style == "strum":
                for beat in range(4):
                    if energy < 2 and beat % 2:
                        continue
                    for i, p in enumerate(pitches[:4]):
                        part.add(t0 + beat * PPQ + i * 12, PPQ - 40, p, 70 + 6 * energy - (6 if beat % 2 else 0))
            elif style == "power":
                root = pitches[0]
                for slot in range(8):
                    if energy < 2 and slot % 2:
                        continue
                    for p in (root, root + 7, root + 12):
                        part.add(t0 + slot * EIGHTH, EIGHTH - 30, p, 84 + (10 if slot % 4 == 0 else 0))
            else:
                order = pitches + [pitches[2], pitches[1]] if style == "updown" else pitches + [pitches[0] + 12]
                step = SIXTEENTH if (style == "fast" and energy >= 2) else EIGHTH
                n = BAR // step
                for i in range(n):
                    p = order[i % len(order)]
                    part.add(t0 + i * step, step * 2 - 20, p, 62 + 6 * energy + (8 if i % 4 == 0 else 0))

    def drums(self, part, comp, start, bars, energy, style, fill, crash_first):
        if energy == 0:
            return
        pat = DRUMS[style]
        for bar in range(bars):
            t0 = start + bar * BAR
            last = fill and bar == bars - 1
            for s in pat["kick"]:
                if energy == 1 and s not in (0, 8):
                    continue
                if last and s >= 8:
                    continue
                part.add(t0 + s * SIXTEENTH, 100, KICK, 104 + (8 if s == 0 else 0))
                comp.drum_hits.append((t0 + s * SIXTEENTH, "kick"))
            for s in pat["snare"]:
                if last and s >= 8:
                    continue
                key = pat["snare_key"] if energy >= 2 or style == "soft" else SIDESTICK
                part.add(t0 + s * SIXTEENTH, 100, key, 96 + 4 * energy)
                comp.drum_hits.append((t0 + s * SIXTEENTH, "snare"))
            hats = pat["hat"] if energy >= 2 else [s for s in pat["hat"] if s % 4 == 0]
            hat_key = RIDE if (energy >= 3 and style == "rock") else pat["hat_key"]
            for s in hats:
                if last and s >= 8:
                    continue
                part.add(t0 + s * SIXTEENTH, 60, hat_key, 64 + (14 if s % 4 == 0 else 0) + self.rng.randint(-6, 6))
            if style == "four" and energy >= 2:
                for s in range(1, 16, 2):
                    part.add(t0 + s * SIXTEENTH, 40, SHAKER, 50 + self.rng.randint(-6, 6))
            if (bar == 0 and crash_first) or (energy >= 3 and bar % 4 == 0 and bar):
                part.add(t0, PPQ * 2, CRASH, 110)
                comp.drum_hits.append((t0, "crash"))
            if last:
                for i in range(8):
                    tick = t0 + (8 + i) * SIXTEENTH
                    key = SNARE if i < 4 else TOMS[min(len(TOMS) - 1, i - 3)]
                    part.add(tick, 80, key, 80 + 5 * i)
                    comp.drum_hits.append((tick, "fill"))


def nearest(idx, ok):
    for d in range(0, 8):
        for cand in (idx + d, idx - d) if d else (idx,):
            if ok(cand):
                return cand
    return idx


def compose(plan):
    c = Composer(plan)
    comp = Composition(plan)
    inst = plan["instruments"]
    lead = Part("Lead", 0, inst["lead"], 108, 70, 50, 20)
    pad = Part("Pad", 1, inst["pad"], 72, 50, 70, 30)
    bass = Part("Bass", 2, inst["bass"], 104, 64, 20)
    arp = Part("Arp", 3, inst["arp"], 78, 88 if plan.get("arp_right") else 40, 45, 10)
    drums = Part("Drums", 9, inst["kit"], 104, 64, 30)
    comp.parts = [lead, pad, bass, arp, drums]
    tick = 0
    sections = plan["sections"]
    for sidx, section in enumerate(sections):
        bars, energy = section["bars"], section["energy"]
        prog = c.progression(section, bars)
        comp.sections.append((tick, bars, section))
        if section.get("lead", True):
            c.melody(lead, tick, section, prog, comp, sidx)
        if section.get("pad", True):
            c.pad(pad, tick, bars, prog, energy)
        c.bass(bass, tick, bars, prog, energy if section.get("bass", True) else 0, plan["bass_style"])
        if section.get("arp", True):
            c.arpeggio(arp, tick, bars, prog, energy, plan["arp_style"])
        nxt = sections[sidx + 1] if sidx + 1 < len(sections) else None
        fill = nxt is not None and nxt["energy"] >= energy and energy >= 1 and section.get("fill", True)
        crash = energy >= 2 and section["kind"] != "intro"
        c.drums(drums, comp, tick, bars, section.get("drums", energy), plan["drum_style"], fill, crash)
        tick += bars * BAR
    # A final chord rings over the last downbeat.
    final = c.chord_pitches(0, plan["pad_low"], 4)
    for p in final:
        pad.add(tick, BAR * 2, p, 70)
    bass.add(tick, BAR * 2, c.chord_pitches(0, plan["bass_low"], 1)[0], 96)
    lo, hi = plan["lead_range"]
    tonic = next(i for i in range((lo + hi) // 2, lo - 8, -1) if i % 7 == 0)
    lead.add(tick, BAR * 2, c.pitch(plan["lead_base"], tonic), 96)
    drums.add(tick, BAR, CRASH, 110)
    drums.add(tick, 100, KICK, 110)
    comp.final_tick = tick
    comp.end_tick = tick + BAR * 2 + PPQ * 4  # room for the reverb's tail
    return comp
