"""Checks a chart against the game's spawn rules and reports every note it would lose.

The simulation follows the game's spawn step frame by frame: the chart loader's trim
(notes before 2.5 s or at or after the audio's end go) and 2.5 s shift, one note or one
pair (two notes with equal times at the head of the list) per frame, the first single
note after a hold is skipped, no tap or pair is made while a hold's duration + 0.1 s runs
down, and singles on a lane other than 0 or 1 make nothing. Bonus pick-ups are random and
left out, but a single note right after a hold is reported even when it is a hold,
because inside the bonus window it would be skipped too.
"""

TRAVEL = 2.5
FRAME_RATES = (30, 60, 144)


def trim(notes, audio_len):
    kept, lost = [], []
    for n in notes:
        (kept if TRAVEL <= n["time"] < audio_len else lost).append(n)
    return kept, lost


def simulate(notes, fps):
    """Returns (lost, late): lost notes with a reason; notes spawned a frame or more late."""
    dt = 1.0 / fps
    queue = [dict(n, appear=n["time"] - TRAVEL) for n in notes]
    lost, late = [], []
    clock = 0.0
    count_hold = 0.0
    can_tap = True
    last_type = None
    i = 0
    guard = 0
    while i < len(queue):
        guard += 1
        if guard > 10_000_000:
            raise RuntimeError("simulation did not finish")
        n = queue[i]
        if clock >= n["appear"]:
            if clock - n["appear"] >= dt:
                late.append((n, clock - n["appear"]))
            m = queue[i + 1] if i + 1 < len(queue) else None
            if m is not None and m["appear"] == n["appear"]:
                if not can_tap:
                    lost += [(m, "pair within a hold's duration + 0.1 s"),
                             (n, "pair within a hold's duration + 0.1 s")]
                else:
                    if m["lane"] == n["lane"] or (m["lane"] != 0) == (n["lane"] != 0):
                        lost.append((n, "pair on one lane makes no beam"))
                    last_type = "Tap"
                i += 2
            else:
                if n["duration"] != 0:
                    if n["lane"] not in (0, 1):
                        lost.append((n, "hold on lane %d makes nothing" % n["lane"]))
                    else:
                        if last_type == "Hold":
                            lost.append((n, "hold right after a hold (skipped in the bonus window)"))
                        count_hold = n["duration"] + 0.1
                        last_type = "Hold"
                elif n["lane"] not in (0, 1):
                    lost.append((n, "tap on lane %d makes nothing" % n["lane"]))
                elif last_type == "Hold":
                    last_type = None
                    lost.append((n, "first tap after a hold"))
                elif not can_tap:
                    lost.append((n, "tap within a hold's duration + 0.1 s"))
                else:
                    last_type = "Tap"
                i += 1
        clock += dt
        if count_hold > 0:
            count_hold -= dt
            can_tap = False
        else:
            can_tap = True
    return lost, late


def check(notes, audio_len, min_clear=0.05):
    """All findings for one band: a list of text lines, empty when the chart is clean.
    min_clear asks for that much time beyond the hold rule, so frame jitter cannot bite."""
    problems = []
    kept, trimmed = trim(notes, audio_len)
    for n in trimmed:
        problems.append("note at %.3f s is outside 2.5 s .. audio end %.3f s" % (n["time"], audio_len))
    for n in kept:
        end = n["time"] + n["duration"]
        if end > audio_len - 1.0:
            problems.append("note at %.3f s ends %.3f s, too close to the audio end" % (n["time"], end))
    for a, b in zip(kept, kept[1:]):
        if b["time"] < a["time"]:
            problems.append("note at %.3f s comes after a later one in the list" % b["time"])
        if a["duration"] and b["time"] < a["time"] + a["duration"] + 0.1 + min_clear:
            problems.append("note at %.3f s is too close to the hold at %.3f s" % (b["time"], a["time"]))
        if b["time"] != a["time"] and b["time"] - a["time"] < 0.1:
            problems.append("notes at %.3f s and %.3f s are closer than 0.1 s" % (a["time"], b["time"]))
    if kept and kept[-1]["duration"]:
        problems.append("the last note is a hold: a restart would skip the first tap")
    for fps in FRAME_RATES:
        lost, late = simulate(kept, fps)
        for n, why in lost:
            problems.append("%d fps: note at %.3f s lane %d lost: %s" % (fps, n["time"], n["lane"], why))
        for n, by in late:
            problems.append("%d fps: note at %.3f s spawned %.3f s late" % (fps, n["time"], by))
    return problems
