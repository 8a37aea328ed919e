#!/usr/bin/env python3
"""The tutorial's pointing hand (tutorial_hand.json): "TapHit" taps and lifts, "Press and
hold" presses and stays down while a ripple keeps swelling under the fingertip."""
import os

from skelgen import Skel, colour_keys

HERE = os.path.dirname(os.path.abspath(__file__))
EASE = [0.25, 0, 0.75, 1]


def hand():
    s = Skel("tutorial_hand")
    s.bone("root")
    s.bone("ripple", "root")
    s.bone("hand", "root", 0, 0.35)
    s.slot("ripple", "ripple", "ripple", color="#FFFFFF00", blend="additive")
    s.att("ripple", "ripple", type="circle", radius=0.42, fill="#00000000", stroke="#FFFFFF", strokeWidth=0.07)
    s.slot("palm", "hand", "palm")
    # The fingertip is the bone's origin; the palm and the folded fingers hang below it.
    s.att("palm", "palm", type="polygon",
          points=[(-0.09, 0.0), (0.09, 0.0), (0.11, -0.5), (0.34, -0.46), (0.4, -0.62), (0.38, -1.05),
                  (0.22, -1.3), (-0.2, -1.3), (-0.34, -1.0), (-0.44, -0.66), (-0.34, -0.6), (-0.11, -0.72)],
          fill="#FFF1E4", stroke="#0B0618", strokeWidth=0.05)
    s.slot("cuff", "hand", "cuff")
    s.att("cuff", "cuff", type="roundrect", width=0.62, height=0.22, radius=0.06, x=0.01, y=-1.4, fill="#1FE3FF",
          stroke="#0B0618", strokeWidth=0.04)
    up, down = {"hand": {"y": 0.35, "s": 1.0}}, {"hand": {"y": 0.0, "s": 0.92}}
    off, on = "#FFFFFF00", "#FFFFFFFF"
    s.posed("TapHit", [(0, up, EASE), (0.25, down, EASE), (0.35, down, EASE), (0.7, up, None)],
            {"ripple": {"color": colour_keys((0, off), (0.25, on), (0.7, off))}})
    s.anims["TapHit"]["bones"]["ripple"] = {
        "scale": [{"time": 0, "x": 0.4, "y": 0.4}, {"time": 0.25, "x": 0.5, "y": 0.5}, {"time": 0.7, "x": 1.5, "y": 1.5}]}
    s.posed("Press and hold", [(0, up, EASE), (0.25, down, EASE), (1.2, down, EASE), (1.5, up, None)],
            {"ripple": {"color": colour_keys((0, off), (0.25, on), (0.7, "#FFFFFF50"), (0.71, on), (1.2, "#FFFFFF50"),
                                             (1.5, off))}})
    s.anims["Press and hold"]["bones"]["ripple"] = {
        "scale": [{"time": 0, "x": 0.4, "y": 0.4}, {"time": 0.25, "x": 0.5, "y": 0.5}, {"time": 0.7, "x": 1.2, "y": 1.2},
                  {"time": 0.71, "x": 0.5, "y": 0.5}, {"time": 1.2, "x": 1.2, "y": 1.2}]}
    return s


if __name__ == "__main__":
    h = hand()
    h.write(os.path.join(HERE, h.name + ".json"))
