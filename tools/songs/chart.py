"""Makes a song's chart from its composition: one key band per difficulty.

Candidates are the lead's note onsets, the kick and snare hits and the crashes, each with a
strength (crash or section start 5, bar downbeat 4, half bar 3, beat 2, eighth 1,
sixteenth 0; a lead onset counts one more, up to 4). A band keeps the candidates above its threshold that are at least its gap
apart; a long lead note becomes a hold, a crash or strong downbeat a pair, the rest taps
whose lane follows the melody (up: right, down: left). The game's spawn rules shape the
result: whatever follows a hold is a pair that starts after the hold's duration + 0.1 s
(a single note there would be skipped), and the last note is a pair.
"""

import random

from compose import BAR, PPQ
from smf import Track

TAP_TICKS = 60               # taps must be 86 ticks or shorter
HOLD_RELEASE_SEC = 0.30      # a hold ends this long before its lead note does
HOLD_CLEAR_SEC = 0.25        # the next note starts this long after a hold ends (game needs 0.1)
MIN_HOLD_SEC = 0.40
FIRST_NOTE_SEC = 3.0         # the chart loader drops notes before 2.5 s

# Band name: (left key, right key, density offset from the song's level).
BANDS = {
    "SuperEasy": (60, 61, -1),
    "Easy": (72, 73, 0),
    "Normal": (84, 85, 1),
    "Advanced": (96, 97, 2),
    "SuperHard": (120, 121, 3),
}

# Density: (gap in beats, strength threshold, strength for a pair, chance of a pair there,
# beats from one hold's start to the next's at least).
DENSITY = {
    -1: (4.0, 4, 5, 1.0, 16),
    0: (2.0, 3, 5, 1.0, 8),
    1: (1.0, 2, 5, 1.0, 8),
    2: (0.75, 2, 4, 0.35, 6),
    3: (0.5, 2, 4, 0.5, 4),
    4: (0.5, 1, 4, 0.5, 4),
    5: (0.25, 0, 4, 0.6, 4),
}
MIN_GAP_SEC = 0.16


class ChartNote:
    def __init__(self, tick, kind, lane=None, hold_ticks=0):
        self.tick, self.kind, self.lane, self.hold_ticks = tick, kind, lane, hold_ticks


def position_strength(tick):
    pos = tick % BAR
    if pos == 0:
        return 4
    if pos == BAR // 2:
        return 3
    if pos % PPQ == 0:
        return 2
    if pos % (PPQ // 2) == 0:
        return 1
    return 0


def candidates(comp):
    by_tick = {}

    def cand(tick):
        return by_tick.setdefault(tick, {"tick": tick, "strength": position_strength(tick),
                                          "lead": None, "lead_len": 0, "drum": set()})

    for tick, length, key, _sidx in comp.lead:
        c = cand(tick)
        c["lead"], c["lead_len"] = key, length
    for tick, kind in comp.drum_hits:
        cand(tick)["drum"].add(kind)
    for start, _bars, section in comp.sections:
        if section["energy"] >= 2:
            cand(start)["drum"].add("section")
    # The beats themselves, where the arpeggio and pad carry the pulse.
    for tick in range(0, comp.final_tick, PPQ):
        cand(tick)
    out = []
    for c in by_tick.values():
        s = c["strength"]
        if c["lead"] is not None:
            s = min(4, s + 1)
        if "crash" in c["drum"] or "section" in c["drum"]:
            s = max(s, 5)
        if c["drum"] == {"fill"} and c["lead"] is None:
            s = min(s, 1)
        c["strength"] = s
        out.append(c)
    out.sort(key=lambda c: c["tick"])
    return out


def section_at(comp, tick):
    for start, bars, section in comp.sections:
        if start <= tick < start + bars * BAR:
            return start, section
    return 0, {}


def make_band(comp, band, level, seed):
    """Chart notes of one band, in time order."""
    bpm = comp.plan["bpm"]
    sec_per_tick = 60.0 / bpm / PPQ
    offset = BANDS[band][2]
    d = max(-1, min(5, level + offset))
    gap_beats, threshold, pair_strength, pair_chance, hold_beats = DENSITY[d]
    last_hold = -10 ** 9
    gap = max(int(gap_beats * PPQ), int(MIN_GAP_SEC / sec_per_tick) + 1)
    rng = random.Random("%s/%s" % (seed, band))
    first_tick = int(FIRST_NOTE_SEC / sec_per_tick)
    last_tick = comp.final_tick
    notes = []
    next_ok = first_tick
    after_hold = False
    lane = 1
    last_pitch = None
    scripted = band == "Easy"
    for c in candidates(comp):
        tick = c["tick"]
        if tick < next_ok or tick > last_tick:
            continue
        start, section = section_at(comp, tick)
        mode = section.get("tutorial") if scripted else None
        if isinstance(mode, list):
            mode = mode[(tick - start) // BAR]
        if mode:
            note = scripted_note(c, mode, [n for n in notes if n.tick >= start], sec_per_tick)
            if note is None:
                continue
            if after_hold and note.kind != "pair":
                note = ChartNote(tick, "pair")
        else:
            if c["strength"] < threshold or (after_hold and c["strength"] < 2):
                continue
            hold_sec = c["lead_len"] * sec_per_tick - HOLD_RELEASE_SEC
            long_enough = c["lead_len"] >= PPQ * 1.5 and hold_sec >= MIN_HOLD_SEC
            if after_hold:
                note = ChartNote(tick, "pair")
            elif long_enough and tick - last_hold >= hold_beats * PPQ and tick + c["lead_len"] < last_tick:
                if c["lead"] is not None and last_pitch is not None and c["lead"] != last_pitch:
                    lane = 1 if c["lead"] > last_pitch else 0
                else:
                    lane = 1 - lane
                note = ChartNote(tick, "hold", lane, int(hold_sec / sec_per_tick))
            elif c["strength"] >= pair_strength and rng.random() < pair_chance:
                note = ChartNote(tick, "pair")
            else:
                if c["lead"] is not None and last_pitch is not None and c["lead"] != last_pitch:
                    lane = 1 if c["lead"] > last_pitch else 0
                elif "kick" in c["drum"] and "snare" not in c["drum"] and c["lead"] is None:
                    lane = 0
                elif "snare" in c["drum"] and c["lead"] is None:
                    lane = 1
                else:
                    lane = 1 - lane
                note = ChartNote(tick, "tap", lane)
        if c["lead"] is not None:
            last_pitch = c["lead"]
        notes.append(note)
        if note.kind == "hold":
            lane = note.lane
            last_hold = tick
            next_ok = tick + note.hold_ticks + int(HOLD_CLEAR_SEC / sec_per_tick) + 1
            after_hold = True
        else:
            next_ok = tick + (2 * PPQ if mode else gap)
            after_hold = False
    # The chart ends on a pair so that a restart never starts right after a hold.
    while notes and notes[-1].kind == "hold":
        notes.pop()
    if notes and notes[-1].kind != "pair":
        notes[-1] = ChartNote(notes[-1].tick, "pair")
    return notes


def scripted_note(c, mode, notes, sec_per_tick):
    """The tutorial song's opening: left taps, pairs, right taps, then holds that alternate
    right and left with a pair after each, on the half bars."""
    if c["strength"] < 3:
        return None
    if mode == "left":
        return ChartNote(c["tick"], "tap", 0)
    if mode == "right":
        return ChartNote(c["tick"], "tap", 1)
    if mode == "pairs":
        return ChartNote(c["tick"], "pair")
    if mode == "holds":
        if c["tick"] % BAR == 0:
            holds = sum(1 for n in notes if n.kind == "hold")
            length = PPQ * 2 - int(HOLD_RELEASE_SEC / sec_per_tick)
            return ChartNote(c["tick"], "hold", 1 if holds % 2 == 0 else 0, length)
        return ChartNote(c["tick"], "pair")
    raise ValueError("unknown tutorial mode %s" % mode)


def chart_track(comp, level, seed):
    """The chart as a MIDI track, and the chart notes per band."""
    track = Track("Chart")
    per_band = {}
    for band, (left, right, _off) in BANDS.items():
        notes = make_band(comp, band, level, seed)
        per_band[band] = notes
        for n in notes:
            keys = [left, right] if n.kind == "pair" else [right if n.lane == 1 else left]
            length = n.hold_ticks if n.kind == "hold" else TAP_TICKS
            for k in keys:
                track.note(n.tick, length, 0, k, 100)
    return track, per_band
