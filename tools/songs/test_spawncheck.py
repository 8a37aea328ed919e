"""Self-test of the chart checker, run by scripts/make-songs before it makes anything: each
case is a small chart that the game would (or would not) lose notes from."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import spawncheck  # noqa: E402
from smf import Track, generate_notes, write_smf  # noqa: E402


def tap(t, lane):
    return {"time": t, "duration": 0.0, "lane": lane}


def hold(t, lane, d):
    return {"time": t, "duration": d, "lane": lane}


def pair(t):
    return [tap(t, 0), tap(t, 1)]


class SpawnRules(unittest.TestCase):
    def lost(self, notes, fps=60):
        return [why for _n, why in spawncheck.simulate(notes, fps)[0]]

    def test_cases(self):
        cases = [
            ("taps a beat apart", [tap(3, 0), tap(3.5, 1), tap(4, 0)], []),
            ("first tap after a hold", [hold(3, 0, 0.5), tap(5, 1)], ["first tap after a hold"]),
            ("pair after a hold, then a tap", [hold(3, 0, 0.5), *pair(4), tap(5, 1)], []),
            ("pair inside the hold window", [hold(3, 0, 0.5), *pair(3.55)],
             ["pair within a hold's duration + 0.1 s"] * 2),
            ("hold right after a hold", [hold(3, 0, 0.5), hold(4, 1, 0.5), *pair(5)],
             ["hold right after a hold (skipped in the bonus window)"]),
            ("pair on one lane", [tap(3, 1), tap(3, 1)], ["pair on one lane makes no beam"]),
            ("tap on lane 3", [tap(3, 3)], ["tap on lane 3 makes nothing"]),
        ]
        for name, notes, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.lost(notes), expected)

    def test_check_flags_trimmed_late_and_crowded_notes(self):
        problems = spawncheck.check([tap(2.4, 0), tap(3, 0), tap(3.005, 1), *pair(9.5)], audio_len=10.0)
        text = "\n".join(problems)
        self.assertIn("outside 2.5 s", text)
        self.assertIn("closer than 0.1 s", text)
        self.assertIn("late", text)
        self.assertIn("too close to the audio end", text)

    def test_a_clean_chart_has_no_findings(self):
        notes = [tap(3, 0), tap(3.5, 1), hold(4, 0, 0.6), *pair(5), tap(5.5, 1), *pair(6)]
        self.assertEqual(spawncheck.check(notes, audio_len=20.0), [])

    def test_generation_reads_notes_in_the_order_they_end(self):
        track = Track("t")
        track.tempo(0, 120)
        track.note(2880, 960, 0, 72, 100)  # a hold that ends after the tap below
        track.note(3120, 60, 0, 73, 100)
        track.note(3120, 60, 0, 60, 100)  # another band: not an Easy note
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "spawncheck-order.mid")
        notes = generate_notes(write_smf(path, [track]), "Easy")
        self.assertEqual([n["key"] for n in notes], [73, 72])
        self.assertEqual(notes[1]["duration"], 1.0)
        self.assertIn("comes after a later one", "\n".join(spawncheck.check(notes, 20.0)))


if __name__ == "__main__":
    unittest.main()
