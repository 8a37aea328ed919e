#!/usr/bin/env python3
"""Draws every skeleton of the game (character, obstacles, effects) and writes the JSON
files beside this script, plus templates.json: which file, animation list and skins each
object template uses. Run it again after changing a shape or a timing."""
import json
import math
import os

from skelgen import (EASE_IN, EASE_IN_OUT, EASE_OUT, Skel, arc, att_keys, colour_keys, mirror, regular, star)

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette: a dark stage, the left lane cyan and angular, the right lane orange and round
# (a pair that stays apart for the common colour-vision deficiencies).
LEFT = "#1FE3FF"
LEFT_DARK = "#062C40"
RIGHT = "#FF8A1F"
RIGHT_DARK = "#3F1A04"
HOT = "#FF3DF2"
GOLD = "#FFD23D"
WHITE = "#FFFFFF"
INK = "#0B0618"

# ---------------------------------------------------------------------------- character

SKIN = "#FFC9B0"
SKIN_LINE = "#FF5FA0"
JACKET = "#3A1670"
PANTS = "#1D3A8A"
PANTS_LINE = "#3DB8FF"

GUITARS = [  # (skin name, body colour, shape)
    ("Ghitar1", "#FF2E4D", "classic"),
    ("Ghitar2", "#22E8FF", "vee"),
    ("Ghitar3", "#FFD23D", "star"),
    ("Ghitar4", "#FF9A3D", "acoustic"),
    ("Ghitar5", "#8CFF3D", "explorer"),
    ("Ghitar6", "#FFF23D", "bolt"),
    ("Ghitar7", "#FF5FC8", "heart"),
    ("Ghitar8", "#E8F0FF", "diamond"),
    ("Ghitar9", "#3D7CFF", "shield"),
    ("Ghitar10", "#FF5A1F", "flame"),
]


def guitar_shape(kind):
    """Body outline with the neck along +x, centred on the body."""
    if kind == "classic":
        pts = []
        for i in range(24):
            a = math.radians(i * 15)
            rx = 0.3 if math.cos(a) < 0 else 0.22
            pts.append((rx * math.cos(a) - 0.04, 0.2 * math.sin(a)))
        pts[0] = (0.26, 0.0)
        pts.insert(1, (0.2, 0.06))
        pts[2] = (0.24, 0.14)
        pts[-1] = (0.24, -0.14)
        pts.append((0.2, -0.06))
        return pts
    if kind == "vee":
        return [(0.1, 0.0), (-0.4, 0.28), (-0.46, 0.17), (-0.1, 0.0), (-0.46, -0.17), (-0.4, -0.28)]
    if kind == "star":
        return star(5, 0.32, 0.15, rot=-90)
    if kind == "acoustic":
        pts = [(0.2 + 0.14 * math.cos(math.radians(a)), 0.15 * math.sin(math.radians(a))) for a in range(-110, 111, 20)]
        pts += [(-0.12 + 0.22 * math.cos(math.radians(a)), 0.22 * math.sin(math.radians(a))) for a in range(70, 291, 20)]
        return pts
    if kind == "explorer":
        return [(0.14, 0.05), (-0.06, 0.26), (-0.44, 0.22), (-0.34, 0.02), (-0.46, -0.16), (-0.06, -0.2), (0.14, -0.05)]
    if kind == "bolt":
        return [(0.18, 0.04), (-0.02, 0.26), (-0.06, 0.08), (-0.42, 0.14), (-0.18, -0.04), (-0.22, -0.26), (0.02, -0.06), (0.18, -0.1)]
    if kind == "heart":
        pts = []
        for i in range(28):
            t = math.radians(i * 360 / 28)
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((y * 0.018 - 0.06, x * 0.018))
        return pts
    if kind == "diamond":
        return [(0.18, 0.0), (-0.08, 0.24), (-0.4, 0.0), (-0.08, -0.24)]
    if kind == "shield":
        return [(0.16, 0.2), (0.16, -0.2), (-0.1, -0.24), (-0.4, 0.0), (-0.1, 0.24)]
    if kind == "flame":
        return [(0.16, 0.0), (0.0, 0.18), (-0.1, 0.3), (-0.2, 0.14), (-0.3, 0.26), (-0.36, 0.06), (-0.46, 0.12),
                (-0.4, -0.06), (-0.46, -0.2), (-0.28, -0.16), (-0.18, -0.28), (-0.06, -0.14), (0.06, -0.2)]
    raise ValueError(kind)


GUITAR_ANGLE = 148  # the neck points up and to the left
BODY_AT = (0.14, -0.16)
HEAD_AT = (-0.86, 0.47)
GUITAR_SIZE = 1.45


def add_guitars(s):
    # The first guitar is also in the default skin, so the setup pose shows one.
    for skin, colour, kind in [("default",) + GUITARS[0][1:]] + GUITARS:
        shape = [(x * GUITAR_SIZE, y * GUITAR_SIZE) for x, y in guitar_shape(kind)]
        s.att("guitarGlow", "guitarGlow", skin, type="polygon", points=[(x * 1.25, y * 1.25) for x, y in shape],
              x=BODY_AT[0], y=BODY_AT[1], rotation=GUITAR_ANGLE, fill=colour + "40")
        s.att("guitarBody", "guitarBody", skin, type="polygon", points=shape, x=BODY_AT[0], y=BODY_AT[1],
              rotation=GUITAR_ANGLE, fill=colour, stroke=WHITE, strokeWidth=0.03)
        if kind == "acoustic":
            s.att("guitarDeco", "guitarDeco", skin, type="circle", radius=0.1, x=BODY_AT[0] - 0.03, y=BODY_AT[1] + 0.05,
                  fill=INK, stroke=WHITE, strokeWidth=0.02)
        else:
            s.att("guitarDeco", "guitarDeco", skin, type="roundrect", width=0.28, height=0.1, radius=0.04,
                  x=BODY_AT[0] - 0.01, y=BODY_AT[1] + 0.01, rotation=GUITAR_ANGLE, fill=INK, stroke=WHITE,
                  strokeWidth=0.015)
        head = [(0.0, -0.06), (0.18, -0.09), (0.22, 0.0), (0.18, 0.09), (0.0, 0.06)]
        if kind in ("vee", "explorer", "bolt", "flame"):
            head = [(0.0, -0.05), (0.24, -0.1), (0.12, 0.0), (0.24, 0.1), (0.0, 0.05)]
        s.att("guitarHead", "guitarHead", skin, type="polygon", points=[(x * 1.3, y * 1.3) for x, y in head], x=HEAD_AT[0],
              y=HEAD_AT[1], rotation=GUITAR_ANGLE,
              fill=colour, stroke=WHITE, strokeWidth=0.02)


def player():
    s = Skel("player")
    s.bone("root")
    s.bone("hip", "root", 0, 1.02)
    s.bone("torso", "hip", 0, 0.04)
    s.bone("neck", "torso", 0, 0.78)
    s.bone("head", "neck", 0, 0.05)
    s.bone("crest", "head", 0, 0.5)
    s.bone("legL", "hip", -0.16, -0.02, rot=-6)
    s.bone("kneeL", "legL", 0, -0.5)
    s.bone("footL", "kneeL", 0, -0.46, rot=6)
    s.bone("legR", "hip", 0.16, -0.02, rot=6)
    s.bone("kneeR", "legR", 0, -0.5)
    s.bone("footR", "kneeR", 0, -0.46, rot=-6)
    s.bone("guitar", "torso", 0.02, 0.3)
    s.bone("shoulderL", "torso", -0.3, 0.66, rot=-60)
    s.bone("elbowL", "shoulderL", 0, -0.38, rot=-90)
    s.bone("handL", "elbowL", 0, -0.34)
    s.bone("shoulderR", "torso", 0.3, 0.66, rot=20)
    s.bone("elbowR", "shoulderR", 0, -0.38, rot=-55)
    s.bone("handR", "elbowR", 0, -0.34)

    s.slot("aura", "root", "aura", blend="additive")
    s.att("aura", "aura", type="ellipse", y=1.35, width=2.0, height=2.9, fill="#6A2BFF1C")
    s.slot("shadow", "root", "shadow")
    s.att("shadow", "shadow", type="ellipse", y=0.02, width=1.1, height=0.16, fill="#00000090")
    for side, sign in (("L", -1), ("R", 1)):
        s.slot("thigh" + side, "leg" + side, "thigh")
        s.att("thigh" + side, "thigh", type="roundrect", y=-0.25, width=0.3, height=0.6, radius=0.13, fill=PANTS,
              stroke=PANTS_LINE, strokeWidth=0.04)
        s.slot("shin" + side, "knee" + side, "shin")
        s.att("shin" + side, "shin", type="roundrect", y=-0.22, width=0.26, height=0.54, radius=0.12, fill=PANTS,
              stroke=PANTS_LINE, strokeWidth=0.04)
        s.slot("foot" + side, "foot" + side, "foot")
        s.att("foot" + side, "foot", type="roundrect", x=0.08 * sign, y=-0.04, width=0.42, height=0.2, radius=0.09,
              fill="#F4F1FF", stroke=HOT, strokeWidth=0.035)
    s.slot("torso", "torso", "torso")
    s.att("torso", "torso", type="polygon",
          points=[(-0.23, -0.02), (0.23, -0.02), (0.37, 0.72), (0.2, 0.84), (-0.2, 0.84), (-0.37, 0.72)],
          fill=JACKET, stroke=HOT, strokeWidth=0.05)
    s.slot("collar", "torso", "collar")
    s.att("collar", "collar", type="polyline", points=[(-0.15, 0.82), (0, 0.5), (0.15, 0.82)], stroke=LEFT,
          strokeWidth=0.045)
    s.slot("belt", "torso", "belt")
    s.att("belt", "belt", type="rect", y=0.03, width=0.5, height=0.09, fill=GOLD)
    s.slot("neck", "neck", "neck")
    s.att("neck", "neck", type="rect", y=0.02, width=0.15, height=0.14, fill=SKIN)
    s.slot("crest", "crest", "crest")
    s.att("crest", "crest", type="polygon",
          points=[(-0.16, -0.12), (-0.26, 0.1), (-0.12, 0.05), (-0.12, 0.32), (-0.02, 0.12), (0.06, 0.42),
                  (0.1, 0.12), (0.26, 0.24), (0.16, -0.12)], fill="#FF2BD6", stroke=WHITE, strokeWidth=0.03)
    s.slot("face", "head", "face")
    s.att("face", "face", type="circle", y=0.3, radius=0.34, fill=SKIN, stroke=SKIN_LINE, strokeWidth=0.04)
    s.slot("visor", "head", "visor", color="#FFFFFF")
    s.att("visor", "visor", type="roundrect", y=0.36, width=0.62, height=0.16, radius=0.06, fill="#12F2FF",
          stroke=WHITE, strokeWidth=0.02)
    s.slot("mouth", "head", "mouth")
    s.att("mouth", "mouth", type="roundrect", y=0.14, width=0.15, height=0.045, radius=0.02, fill="#4A1030")
    s.att("mouth", "mouth_open", type="ellipse", y=0.13, width=0.15, height=0.13, fill="#4A1030", stroke=WHITE,
          strokeWidth=0.015)
    s.att("mouth", "mouth_sad", type="polyline", points=arc(0.08, 30, 150, 8, 0, 0.05), stroke="#4A1030",
          strokeWidth=0.04)
    s.slot("guitarGlow", "guitar", "guitarGlow", blend="additive")
    s.slot("guitarNeck", "guitar", "guitarNeck")
    s.att("guitarNeck", "guitarNeck", type="rect", x=(BODY_AT[0] + HEAD_AT[0]) / 2, y=(BODY_AT[1] + HEAD_AT[1]) / 2,
          width=math.hypot(HEAD_AT[0] - BODY_AT[0], HEAD_AT[1] - BODY_AT[1]), height=0.09, rotation=GUITAR_ANGLE,
          fill="#2A1A10", stroke="#FFE9A0", strokeWidth=0.015)
    s.slot("guitarBody", "guitar", "guitarBody")
    s.slot("guitarDeco", "guitar", "guitarDeco")
    s.slot("guitarHead", "guitar", "guitarHead")
    s.slot("strings", "guitar", "strings", color="#FFFFFFB0")
    s.att("strings", "strings", type="polyline", points=[BODY_AT, HEAD_AT], stroke=WHITE, strokeWidth=0.012)
    add_guitars(s)
    for side in ("L", "R"):
        s.slot("upperArm" + side, "shoulder" + side, "sleeve")
        s.att("upperArm" + side, "sleeve", type="roundrect", y=-0.19, width=0.24, height=0.48, radius=0.11,
              fill=JACKET, stroke=HOT, strokeWidth=0.04)
        s.slot("forearm" + side, "elbow" + side, "forearm")
        s.att("forearm" + side, "forearm", type="roundrect", y=-0.17, width=0.19, height=0.42, radius=0.09,
              fill=SKIN, stroke=SKIN_LINE, strokeWidth=0.03)
        s.slot("hand" + side, "hand" + side, "hand")
        s.att("hand" + side, "hand", type="circle", y=-0.03, radius=0.14, fill=SKIN, stroke=SKIN_LINE,
              strokeWidth=0.03)
        s.att("hand" + side, "fist", type="roundrect", y=-0.03, width=0.32, height=0.28, radius=0.1, fill=SKIN,
              stroke=WHITE, strokeWidth=0.035)
    s.slot("spark", "guitar", None, blend="additive")
    s.att("spark", "spark", type="polygon", points=star(6, 0.32, 0.1), x=BODY_AT[0], y=BODY_AT[1], fill="#FFF6A0C0")
    s.slot("streak", "root", None, blend="additive")
    s.att("streak", "streakL", type="polygon", points=[(-0.2, 1.0), (-1.3, 1.5), (-1.4, 1.25), (-0.2, 1.3)],
          fill=LEFT + "90")
    s.att("streak", "streakR", type="polygon", points=mirror([(-0.2, 1.0), (-1.3, 1.5), (-1.4, 1.25), (-0.2, 1.3)]),
          fill=RIGHT + "90")

    def mirrored(pose):
        out = {}
        for b, ch in pose.items():
            nb = b[:-1] + {"L": "R", "R": "L"}[b[-1]] if b[-1] in "LR" and b not in ("root",) else b
            nc = dict(ch)
            if "r" in nc:
                nc["r"] = -nc["r"]
            if "x" in nc:
                nc["x"] = -nc["x"]
            out[nb] = nc
        return out

    def both(name_l, name_r, keys, slots_l=None, slots_r=None):
        s.posed(name_l, keys, slots_l)
        s.posed(name_r, [(t, mirrored(p), c) for t, p, c in keys], slots_r)

    # The fretting (left) and strumming (right) arms already play in the setup pose.
    # Mirroring a pose swaps them, so the mirrored attacks still read right.
    rest = {}
    s.posed("Idle", [(0, rest, EASE_IN_OUT),
                     (0.4, {"hip": {"y": -0.035}, "torso": {"r": 2}, "head": {"r": -4}, "elbowR": {"r": 20},
                            "shoulderR": {"r": 6}, "crest": {"r": 6}, "kneeL": {"r": 4}, "kneeR": {"r": -4}},
                      EASE_IN_OUT),
                     (0.8, rest, None)])
    s.posed("Idle_Start", [(0, rest, EASE_IN_OUT),
                           (0.3, {"head": {"r": 10, "y": -0.03}, "shoulderR": {"r": 35}, "guitar": {"r": -10, "y": 0.1},
                                  "hip": {"y": -0.05}, "crest": {"r": -10}}, EASE_IN_OUT),
                           (0.6, {"head": {"r": -6}, "shoulderR": {"r": 25}, "guitar": {"r": -6, "y": 0.08}}, EASE_IN_OUT),
                           (0.9, rest, None)],
            {"visor": {"color": colour_keys((0, "#FFFFFFFF"), (0.45, "#FFFFFF70"), (0.9, "#FFFFFFFF"))}})
    s.posed("Pre_Idle", [(0, rest, EASE_OUT),
                         (0.18, {"hip": {"y": -0.12}, "torso": {"r": -5}, "head": {"r": 8}, "legL": {"r": -10},
                                 "kneeL": {"r": 20}, "legR": {"r": 10}, "kneeR": {"r": -20}, "guitar": {"r": 12}},
                          EASE_OUT),
                         (0.34, {"hip": {"y": 0.08}, "head": {"r": -4}, "crest": {"r": -12}}, EASE_IN_OUT),
                         (0.5, rest, None)],
            {"mouth": {"attachment": att_keys((0, "mouth_open"), (0.45, "mouth"))}})

    lean_l = {"torso": {"r": 8}, "head": {"r": 6}, "hip": {"x": -0.05}, "guitar": {"r": 10}}
    s.posed("Idle_Left_Guitar", [(0, lean_l, EASE_IN_OUT),
                                 (0.4, {**lean_l, "elbowR": {"r": 22}, "hip": {"x": -0.05, "y": -0.03}}, EASE_IN_OUT),
                                 (0.8, lean_l, None)])
    s.posed("Idle_Right_Guitar", [(0, {"torso": {"r": -8}, "head": {"r": -6}, "hip": {"x": 0.05}, "guitar": {"r": -10}}, EASE_IN_OUT),
             (0.4, {"torso": {"r": -8}, "head": {"r": -6}, "hip": {"x": 0.05, "y": -0.03}, "guitar": {"r": -10},
                    "elbowR": {"r": 22}}, EASE_IN_OUT),
             (0.8, {"torso": {"r": -8}, "head": {"r": -6}, "hip": {"x": 0.05}, "guitar": {"r": -10}}, None)])

    # Guitar swings: the instrument is swung like a bat towards the lane.
    s.posed("Attack_Left_Guitar", [
        (0, rest, EASE_OUT),
        (0.06, {"torso": {"r": -12}, "guitar": {"r": -30, "x": 0.1}, "shoulderL": {"r": 20}, "head": {"r": -6}}, EASE_OUT),
        (0.14, {"torso": {"r": 18}, "guitar": {"r": 70, "x": -0.45, "y": 0.05}, "shoulderL": {"r": -50},
                "elbowL": {"r": 70}, "shoulderR": {"r": -70}, "elbowR": {"r": 40}, "head": {"r": 10},
                "hip": {"x": -0.08}, "legL": {"r": -14}, "legR": {"r": -6}}, EASE_IN_OUT),
        (0.32, lean_l, None)],
        {"spark": {"attachment": att_keys((0, ""), (0.12, "spark"), (0.24, "")),
                   "color": colour_keys((0.12, "#FFFFFFFF"), (0.24, "#FFFFFF00"))},
         "streak": {"attachment": att_keys((0, ""), (0.1, "streakL"), (0.26, ""))}})
    s.posed("Attack_Right_Guitar", [
        (0, rest, EASE_OUT),
        (0.06, {"torso": {"r": 12}, "guitar": {"r": 30, "x": -0.1}, "shoulderR": {"r": -20}, "head": {"r": 6}}, EASE_OUT),
        (0.14, {"torso": {"r": -18}, "guitar": {"r": -80, "x": 0.5, "y": -0.05}, "shoulderR": {"r": 60},
                "elbowR": {"r": 40}, "shoulderL": {"r": 80}, "elbowL": {"r": 50}, "head": {"r": -10},
                "hip": {"x": 0.08}, "legR": {"r": 14}, "legL": {"r": 6}}, EASE_IN_OUT),
        (0.32, {"torso": {"r": -8}, "head": {"r": -6}, "hip": {"x": 0.05}, "guitar": {"r": -10}}, None)],
        {"spark": {"attachment": att_keys((0, ""), (0.12, "spark"), (0.24, "")),
                   "color": colour_keys((0.12, "#FFFFFFFF"), (0.24, "#FFFFFF00"))},
         "streak": {"attachment": att_keys((0, ""), (0.1, "streakR"), (0.26, ""))}})

    # Punches: the fist flies straight out at shoulder height.
    s.posed("Attack_Left_Hand", [
        (0, rest, EASE_OUT),
        (0.06, {"shoulderL": {"r": 25}, "elbowL": {"r": -20}, "torso": {"r": -6}}, EASE_OUT),
        (0.12, {"shoulderL": {"r": -30}, "elbowL": {"r": 90}, "torso": {"r": 10}, "hip": {"x": -0.1},
                "head": {"r": 8}, "handL": {"s": 1.35}, "legL": {"r": -12}, "legR": {"r": -8}}, EASE_IN_OUT),
        (0.2, {"shoulderL": {"r": -30}, "elbowL": {"r": 90}, "torso": {"r": 10}, "hip": {"x": -0.1},
               "head": {"r": 8}, "handL": {"s": 1.2}, "legL": {"r": -12}, "legR": {"r": -8}}, EASE_IN_OUT),
        (0.3, rest, None)],
        {"handL": {"attachment": att_keys((0, "fist"), (0.28, "hand"))},
         "streak": {"attachment": att_keys((0, ""), (0.08, "streakL"), (0.2, ""))}})
    s.posed("Attack_Right_Hand", [
        (0, rest, EASE_OUT),
        (0.06, {"shoulderR": {"r": -25}, "elbowR": {"r": -10}, "torso": {"r": 6}}, EASE_OUT),
        (0.12, {"shoulderR": {"r": 70}, "elbowR": {"r": 55}, "torso": {"r": -10}, "hip": {"x": 0.1},
                "head": {"r": -8}, "handR": {"s": 1.35}, "legR": {"r": 12}, "legL": {"r": 8}}, EASE_IN_OUT),
        (0.2, {"shoulderR": {"r": 70}, "elbowR": {"r": 55}, "torso": {"r": -10}, "hip": {"x": 0.1},
               "head": {"r": -8}, "handR": {"s": 1.2}, "legR": {"r": 12}, "legL": {"r": 8}}, EASE_IN_OUT),
        (0.3, rest, None)],
        {"handR": {"attachment": att_keys((0, "fist"), (0.28, "hand"))},
         "streak": {"attachment": att_keys((0, ""), (0.08, "streakR"), (0.2, ""))}})

    kick_l = {"legL": {"r": -85}, "kneeL": {"r": 0}, "footL": {"r": -20}, "torso": {"r": -14}, "hip": {"y": 0.08, "x": 0.04},
              "legR": {"r": 4}, "shoulderR": {"r": 30}, "head": {"r": -8}, "crest": {"r": 10}}
    s.posed("Attack_Left_Kick", [
        (0, rest, EASE_OUT),
        (0.08, {"legL": {"r": 30}, "kneeL": {"r": 60}, "hip": {"y": 0.05}, "torso": {"r": 4}}, EASE_OUT),
        (0.15, kick_l, EASE_IN_OUT), (0.22, kick_l, EASE_IN_OUT), (0.34, rest, None)],
        {"streak": {"attachment": att_keys((0, ""), (0.12, "streakL"), (0.24, ""))}})
    s.posed("Attack_Right_Kick", [(t, mirrored(p), c) for t, p, c in [
        (0, rest, EASE_OUT),
        (0.08, {"legL": {"r": 30}, "kneeL": {"r": 60}, "hip": {"y": 0.05}, "torso": {"r": 4}}, EASE_OUT),
        (0.15, kick_l, EASE_IN_OUT), (0.22, kick_l, EASE_IN_OUT), (0.34, rest, None)]],
        {"streak": {"attachment": att_keys((0, ""), (0.12, "streakR"), (0.24, ""))}})

    double = {"shoulderL": {"r": -30}, "elbowL": {"r": 90}, "shoulderR": {"r": 70}, "elbowR": {"r": 55},
              "handL": {"s": 1.3}, "handR": {"s": 1.3}, "hip": {"y": 0.22}, "legL": {"r": -28}, "legR": {"r": 28},
              "kneeL": {"r": 20}, "kneeR": {"r": -20}, "head": {"y": 0.04}, "guitar": {"y": -0.1}}
    s.posed("Attack_Double", [(0, rest, EASE_OUT),
                              (0.08, {"hip": {"y": -0.1}, "kneeL": {"r": 20}, "kneeR": {"r": -20}, "legL": {"r": -8},
                                      "legR": {"r": 8}}, EASE_OUT),
                              (0.16, double, EASE_IN_OUT), (0.24, double, EASE_IN), (0.38, rest, None)],
            {"handL": {"attachment": att_keys((0, "fist"), (0.34, "hand"))},
             "handR": {"attachment": att_keys((0, "fist"), (0.34, "hand"))},
             "spark": {"attachment": att_keys((0, ""), (0.14, "spark"), (0.3, "")),
                       "color": colour_keys((0.14, "#FFFFFFFF"), (0.3, "#FFFFFF00"))},
             "mouth": {"attachment": att_keys((0, "mouth_open"), (0.34, "mouth"))}})

    # The plain side strikes (every tap plays these) are flying kicks, matching the kick
    # flash the judgement shows for them.
    flying = {"hip": {"y": 0.2, "x": -0.12}, "legL": {"r": -100}, "kneeL": {"r": 0}, "footL": {"r": -15},
              "legR": {"r": 24}, "kneeR": {"r": -55}, "torso": {"r": -18}, "head": {"r": -10},
              "guitar": {"r": -20, "y": 0.05}, "shoulderR": {"r": 45}, "crest": {"r": 14}}
    both("Attack_Left", "Attack_Right",
         [(0, rest, EASE_OUT), (0.07, {"legL": {"r": 25}, "kneeL": {"r": 70}, "hip": {"y": 0.08}}, EASE_OUT),
          (0.13, flying, EASE_IN_OUT), (0.2, flying, EASE_IN_OUT), (0.32, rest, None)],
         {"streak": {"attachment": att_keys((0, ""), (0.1, "streakL"), (0.24, ""))}},
         {"streak": {"attachment": att_keys((0, ""), (0.1, "streakR"), (0.24, ""))}})

    hold_l = {"torso": {"r": 10}, "guitar": {"r": 18}, "legL": {"r": -24}, "kneeL": {"r": 10}, "legR": {"r": 34},
              "kneeR": {"r": -34}, "hip": {"y": -0.08}, "head": {"r": 10}}
    hold_l2 = {**hold_l, "guitar": {"r": 24, "y": 0.03}, "elbowR": {"r": 28}, "head": {"r": 16}, "crest": {"r": 12}}
    both("Hold_Left", "Hold_Right", [(0, hold_l, EASE_IN_OUT), (0.1, hold_l2, EASE_IN_OUT), (0.2, hold_l, None)],
         {"spark": {"attachment": att_keys((0, "spark")), "color": colour_keys((0, "#FFFFFF80"), (0.1, "#FFFFFFFF"), (0.2, "#FFFFFF80"))}},
         {"spark": {"attachment": att_keys((0, "spark")), "color": colour_keys((0, "#FFFFFF80"), (0.1, "#FFFFFFFF"), (0.2, "#FFFFFF80"))}})

    fall_l = {"hip": {"x": -0.12, "y": -0.38}, "torso": {"r": 38}, "head": {"r": 28}, "legL": {"r": -40},
              "kneeL": {"r": 70}, "legR": {"r": 12}, "kneeR": {"r": 50}, "shoulderL": {"r": 70}, "elbowL": {"r": 90},
              "shoulderR": {"r": -40}, "elbowR": {"r": 55}, "guitar": {"r": 40, "x": -0.2, "y": -0.3}, "crest": {"r": 20}}
    sad = {"mouth": {"attachment": att_keys((0, "mouth_sad"))},
           "visor": {"color": colour_keys((0, "#FFFFFFFF"), (0.8, "#FFFFFF50"))},
           "aura": {"color": colour_keys((0, "#FFFFFFFF"), (0.8, "#FFFFFF20"))}}
    both("Lose_Left", "Lose_Right", [(0, rest, EASE_OUT),
                                     (0.2, {"torso": {"r": -20}, "head": {"r": -25}, "hip": {"x": 0.1}}, EASE_IN),
                                     (0.8, fall_l, None)], sad, sad)

    up = {"shoulderL": {"r": -110}, "elbowL": {"r": 80}, "shoulderR": {"r": 150}, "elbowR": {"r": 40},
          "guitar": {"y": 0.75, "r": 40, "x": -0.1}}
    jump = {**up, "hip": {"y": 0.3}, "legL": {"r": -20}, "legR": {"r": 20}, "kneeL": {"r": 30}, "kneeR": {"r": -30},
            "head": {"r": 6}, "crest": {"r": -14}}
    s.posed("Win", [(0, up, EASE_OUT), (0.3, jump, EASE_IN), (0.6, up, EASE_OUT), (0.8, {**up, "hip": {"y": -0.06}}, EASE_IN_OUT),
                    (1.0, up, None)],
            {"mouth": {"attachment": att_keys((0, "mouth_open"))}})
    s.posed("Win2", [(0, {"guitar": {"r": 0}}, "linear"), (0.5, {"guitar": {"r": 180}, "hip": {"y": 0.1}}, "linear"),
                     (1.0, {"guitar": {"r": 360}}, None)],
            {"mouth": {"attachment": att_keys((0, "mouth_open"))},
             "spark": {"attachment": att_keys((0, "spark")), "color": colour_keys((0, "#FFFFFF60"), (0.5, "#FFFFFFFF"), (1.0, "#FFFFFF60"))}})

    crouch = {"hip": {"y": -0.18}, "kneeL": {"r": 30}, "kneeR": {"r": -30}, "legL": {"r": -14}, "legR": {"r": 14},
              "torso": {"r": 0}, "head": {"r": 0, "y": -0.02}}
    leap = {"hip": {"y": 0.55}, "guitar": {"y": 0.6, "r": 0}, "shoulderL": {"r": -110}, "elbowL": {"r": 80},
            "shoulderR": {"r": 100}, "legL": {"r": -30}, "legR": {"r": 30}, "kneeL": {"r": 40}, "kneeR": {"r": -40},
            "crest": {"r": -20}}
    s.posed("Power", [(0, rest, EASE_OUT), (0.25, crouch, EASE_OUT), (0.5, leap, "linear"),
                      (0.75, {**leap, "shoulderR": {"r": -100}, "guitar": {"y": 0.6, "r": -180}}, "linear"),
                      (1.0, {**leap, "shoulderR": {"r": -260}, "guitar": {"y": 0.6, "r": -360}}, EASE_IN),
                      (1.12, {"hip": {"y": -0.14}, "guitar": {"r": -30, "y": -0.1}, "shoulderL": {"r": -40},
                              "elbowL": {"r": 90}, "shoulderR": {"r": 70}, "elbowR": {"r": 55}, "legL": {"r": -30},
                              "legR": {"r": 30}}, EASE_IN_OUT),
                      (1.4, rest, None)],
            {"spark": {"attachment": att_keys((0, ""), (0.5, "spark"), (1.3, "")),
                       "color": colour_keys((0.5, "#FFFFFF80"), (1.12, "#FFFFFFFF"), (1.3, "#FFFFFF00"))},
             "mouth": {"attachment": att_keys((0, "mouth"), (0.4, "mouth_open"), (1.3, "mouth"))}})
    s.write(os.path.join(HERE, "player.json"))
    return s


PLAYER_ANIMS = [  # (state, animation, loop)
    ("AttackDouble", "Attack_Double", False), ("IdleRightGuitar", "Idle_Right_Guitar", True),
    ("IdleLeftGuitar", "Idle_Left_Guitar", True), ("HoldLeft", "Hold_Left", True), ("Idle", "Idle", True),
    ("AttackLeftGuitar", "Attack_Left_Guitar", False), ("AttackRightGuitar", "Attack_Right_Guitar", False),
    ("AttackLeftHand", "Attack_Left_Hand", False), ("AttackRightHand", "Attack_Right_Hand", False),
    ("AttackRightKick", "Attack_Right_Kick", False), ("AttackLeftKick", "Attack_Left_Kick", False),
    ("HoldRight", "Hold_Right", True), ("IdleStart", "Idle_Start", True), ("LoseLeft", "Lose_Left", False),
    ("LoseRight", "Lose_Right", False), ("Win", "Win", True), ("Win2", "Win2", True),
    ("AttackLeft", "Attack_Left", False), ("AttackRight", "Attack_Right", False), ("Pre_Idle", "Pre_Idle", False),
    ("Power", "Power", False),
]

# ---------------------------------------------------------------------------- obstacles

OBSTACLE_ANIMS = [("Normal", "Normal", True), ("Damage", "Damage", False), ("PreScary", "Pre_Scary", False),
                  ("ScaryLoop", "Scary_Loop", True), ("Lose", "Lose", True)]


def eyes(s, positions, radius, lane_colour, parent="body"):
    for i, (x, y) in enumerate(positions):
        e = s.bone("eye%d" % i, parent, x, y)
        s.bone("pupil%d" % i, e, 0, -radius * 0.15)
        s.slot("eyeWhite%d" % i, e, "eye")
        s.att("eyeWhite%d" % i, "eye", type="ellipse", width=radius * 2, height=radius * 2.3, fill=WHITE,
              stroke=INK, strokeWidth=0.03)
        s.att("eyeWhite%d" % i, "eyeX", type="polyline",
              points=[(-radius, radius), (0, 0), (radius, radius), (0, 0), (radius, -radius), (0, 0), (-radius, -radius)],
              stroke=WHITE, strokeWidth=0.07)
        s.slot("pupil%d" % i, "pupil%d" % i, "pupil")
        s.att("pupil%d" % i, "pupil", type="circle", radius=radius * 0.5, fill=INK, stroke=lane_colour, strokeWidth=0.02)


def creature_anims(s, eye_count, extra_normal=None, wings=None):
    eyes_blink = {("eye%d" % i): {"sy": 0.1} for i in range(eye_count)}
    n0 = {"body": {"y": 0, "s": 1}}
    n1 = {"body": {"y": 0.05, "sx": 0.97, "sy": 1.05}}
    keys = [(0, n0, EASE_IN_OUT), (0.4, n1, EASE_IN_OUT), (0.55, {**n0}, "linear"), (0.58, {**n0, **eyes_blink}, "linear"),
            (0.62, n0, EASE_IN_OUT), (0.8, n0, None)]
    if wings:
        keys = [(t, {**p, wings[0]: {"r": 28 if i % 2 else -10}, wings[1]: {"r": -28 if i % 2 else 10}}, c)
                for i, (t, p, c) in enumerate(keys)]
    if extra_normal:
        keys = [(t, {**p, **extra_normal(t)}, c) for t, p, c in keys]
    s.posed("Normal", keys)

    x_eyes = {("eyeWhite%d" % i): {"attachment": att_keys((0, "eyeX"))} for i in range(eye_count)}
    x_eyes.update({("pupil%d" % i): {"attachment": att_keys((0, ""))} for i in range(eye_count)})
    s.posed("Damage", [(0, {"body": {"s": 1}}, EASE_OUT), (0.06, {"body": {"s": 1.35, "r": 8}}, EASE_IN_OUT),
                       (0.2, {"body": {"sx": 0.8, "sy": 1.1, "r": -6}}, EASE_IN_OUT), (0.35, {"body": {"s": 0.92}}, None)],
            {**x_eyes, "flash": {"color": colour_keys((0, "#FFFFFFFF"), (0.3, "#FFFFFF00"))},
             "mouth": {"attachment": att_keys((0, "mouthO"))}})

    wide = {("eye%d" % i): {"s": 1.3} for i in range(eye_count)}
    small = {("pupil%d" % i): {"s": 0.5} for i in range(eye_count)}
    s.posed("Pre_Scary", [(0, {"body": {"s": 1}}, EASE_OUT),
                          (0.1, {"body": {"sx": 0.88, "sy": 1.14, "x": 0.04}, **wide, **small}, EASE_IN_OUT),
                          (0.2, {"body": {"sx": 0.9, "sy": 1.1, "x": -0.04}, **wide, **small}, EASE_IN_OUT),
                          (0.3, {"body": {"sx": 0.92, "sy": 1.08}, **wide, **small}, None)],
            {"mouth": {"attachment": att_keys((0, "mouthO"))}})
    scary = {"body": {"sx": 0.92, "sy": 1.08}, **wide, **small}
    s.posed("Scary_Loop", [(0, {**scary, "body": {**scary["body"], "r": -5, "x": -0.03}}, "linear"),
                           (0.12, {**scary, "body": {**scary["body"], "r": 5, "x": 0.03}, "sweat": {"y": -0.12}}, "linear"),
                           (0.24, {**scary, "body": {**scary["body"], "r": -5, "x": -0.03}, "sweat": {"y": -0.24}}, None)],
            {"mouth": {"attachment": att_keys((0, "mouthO"))},
             "sweat": {"attachment": att_keys((0, "sweat")), "color": colour_keys((0, "#FFFFFFFF"), (0.24, "#FFFFFF00"))}})
    squint = {("eye%d" % i): {"sy": 0.55} for i in range(eye_count)}
    s.posed("Lose", [(0, {"body": {"y": 0}, **squint}, EASE_OUT), (0.3, {"body": {"y": 0.16, "s": 1.08}, **squint}, EASE_IN),
                     (0.6, {"body": {"y": 0}, **squint}, None)],
            {"mouth": {"attachment": att_keys((0, "grin"))},
             "glow": {"color": colour_keys((0, "#FFFFFFFF"), (0.3, "#FFFFFF60"), (0.6, "#FFFFFFFF"))}})


def mouths(s, y, width, lane_colour):
    s.slot("mouth", "body", "mouth")
    s.att("mouth", "mouth", type="polygon", points=[(-width / 2, y), (-width / 4, y - 0.06), (0, y), (width / 4, y - 0.06),
                                                    (width / 2, y), (0, y - 0.03)], fill=WHITE)
    s.att("mouth", "mouthO", type="ellipse", y=y - 0.03, width=width * 0.45, height=0.14, fill=INK, stroke=WHITE,
          strokeWidth=0.025)
    teeth = []
    for i in range(7):
        x = -width / 2 + i * width / 6
        teeth.append((x, y + (0.0 if i % 2 == 0 else -0.07)))
    s.att("mouth", "grin", type="polygon", points=[(-width * 0.6, y + 0.04)] + teeth + [(width * 0.6, y + 0.04), (0, y - 0.16)],
          fill=INK, stroke=lane_colour, strokeWidth=0.03)


def base_creature(name, outline, lane, glow_scale=1.25, flash_outline=None):
    colour, dark = (LEFT, LEFT_DARK) if lane == "left" else (RIGHT, RIGHT_DARK)
    s = Skel(name)
    s.bone("root")
    s.bone("body", "root")
    s.slot("glow", "body", "glow", blend="additive")
    s.att("glow", "glow", type="polygon", points=[(x * glow_scale, y * glow_scale) for x, y in outline], fill=colour + "40")
    s.slot("body", "body", "body")
    s.att("body", "body", type="polygon", points=outline, fill=dark, stroke=colour, strokeWidth=0.07)
    return s, colour, dark


def finish_creature(s, outline, colour):
    s.slot("flash", "body", "flash", color="#FFFFFF00", blend="additive")
    s.att("flash", "flash", type="polygon", points=outline, fill=WHITE)
    s.bone("sweat", "body", 0.42, 0.3)
    s.slot("sweat", "sweat", None)
    s.att("sweat", "sweat", type="polygon", points=[(0, 0.1), (0.06, -0.02), (0, -0.07), (-0.06, -0.02)], fill="#9FEFFF",
          stroke=WHITE, strokeWidth=0.015)


def shard(name):  # Obstacle0: a cyclops crystal with a crown of spikes
    outline = [(-0.46, 0.22), (-0.3, 0.5), (-0.16, 0.28), (0.0, 0.56), (0.16, 0.28), (0.3, 0.5), (0.46, 0.22),
               (0.34, -0.2), (0.0, -0.5), (-0.34, -0.2)]
    s, colour, dark = base_creature(name, outline, "left")
    eyes(s, [(0, 0.06)], 0.17, colour)
    mouths(s, -0.2, 0.34, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 1)
    return s


def horned(name):  # ObstacleNewLeft1: a diamond with horns
    outline = [(0, 0.5), (0.5, 0.0), (0, -0.5), (-0.5, 0.0)]
    s, colour, dark = base_creature(name, outline, "left")
    for side, sign in (("L", -1), ("R", 1)):
        s.bone("horn" + side, "body", 0.2 * sign, 0.3)
        s.slot("horn" + side, "horn" + side, "horn")
        s.att("horn" + side, "horn", type="polygon", points=[(-0.07 * sign, 0), (0.07 * sign, 0.0), (0.24 * sign, 0.34)],
              fill=colour, stroke=WHITE, strokeWidth=0.025)
    # horns behind the body
    s.slots.insert(1, s.slots.pop())
    s.slots.insert(1, s.slots.pop())
    eyes(s, [(-0.15, 0.05), (0.15, 0.05)], 0.11, colour)
    mouths(s, -0.18, 0.3, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2, extra_normal=lambda t: {"hornL": {"r": 6 if t in (0.4,) else 0}, "hornR": {"r": -6 if t in (0.4,) else 0}})
    return s


def bat(name):  # ObstacleNewLeft2: a four-point star with flapping triangle wings
    outline = star(4, 0.42, 0.2, rot=45)
    s, colour, dark = base_creature(name, outline, "left")
    for side, sign in (("L", -1), ("R", 1)):
        s.bone("wing" + side, "body", 0.2 * sign, 0.05)
        s.slot("wing" + side, "wing" + side, "wing")
        s.att("wing" + side, "wing", type="polygon",
              points=[(0, 0.08), (0.55 * sign, 0.32), (0.42 * sign, 0.02), (0.5 * sign, -0.18), (0, -0.08)],
              fill=dark, stroke=colour, strokeWidth=0.05)
    s.slots.insert(1, s.slots.pop())
    s.slots.insert(1, s.slots.pop())
    eyes(s, [(-0.1, 0.04), (0.1, 0.04)], 0.09, colour)
    mouths(s, -0.14, 0.2, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2, wings=("wingL", "wingR"))
    return s


def circle_points(r, n=32, cx=0.0, cy=0.0, sx=1.0, sy=1.0):
    return [(cx + r * sx * math.cos(2 * math.pi * i / n), cy + r * sy * math.sin(2 * math.pi * i / n)) for i in range(n)]


def blob(name):  # Obstacle1: a round blob on little feet
    outline = circle_points(0.46, 36, sy=0.94)
    s, colour, dark = base_creature(name, outline, "right")
    for side, sign in (("L", -1), ("R", 1)):
        s.bone("foot" + side, "body", 0.22 * sign, -0.44)
        s.slot("foot" + side, "foot" + side, "foot")
        s.att("foot" + side, "foot", type="ellipse", width=0.26, height=0.14, fill=colour, stroke=WHITE, strokeWidth=0.02)
    s.slots.insert(1, s.slots.pop())
    s.slots.insert(1, s.slots.pop())
    eyes(s, [(-0.16, 0.08), (0.16, 0.08)], 0.12, colour)
    mouths(s, -0.16, 0.32, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2, extra_normal=lambda t: {"footL": {"y": 0.04 if t == 0.4 else 0}, "footR": {"y": 0.0 if t == 0.4 else 0.03}})
    return s


def ring(name):  # ObstacleNewRight1: a glowing ring with an antenna ball
    outline = circle_points(0.46, 36)
    s, colour, dark = base_creature(name, outline, "right")
    s.bone("antenna", "body", 0, 0.44)
    s.slot("antenna", "antenna", "antenna")
    s.att("antenna", "antenna", type="polyline", points=[(0, 0), (0.06, 0.18), (0.02, 0.3)], stroke=colour, strokeWidth=0.05)
    s.slot("antennaBall", "antenna", "ball")
    s.att("antennaBall", "ball", type="circle", x=0.02, y=0.34, radius=0.08, fill=GOLD, stroke=WHITE, strokeWidth=0.02)
    s.slots.insert(1, s.slots.pop())
    s.slots.insert(1, s.slots.pop())
    s.slot("inner", "body", "inner")
    s.att("inner", "inner", type="circle", radius=0.3, fill="#00000000", stroke=colour, strokeWidth=0.04)
    eyes(s, [(-0.12, 0.06), (0.12, 0.06)], 0.1, colour)
    mouths(s, -0.14, 0.24, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2, extra_normal=lambda t: {"antenna": {"r": 14 if t == 0.4 else -8}})
    return s


def puff(name):  # ObstacleNewRight2: a cloud of three puffs
    # Walk the outline in one direction: left lobe, bottom, right lobe, top.
    left = arc(0.27, 100, 260, 10, -0.24, 0.0)
    bottom = [(-0.2, -0.3), (0.0, -0.34), (0.2, -0.3)]
    right = arc(0.27, -80, 80, 10, 0.24, 0.0)
    top = arc(0.3, 20, 160, 10, 0.0, 0.16)
    outline = left + bottom + right + top
    s, colour, dark = base_creature(name, outline, "right")
    eyes(s, [(-0.14, 0.06), (0.14, 0.06)], 0.11, colour)
    mouths(s, -0.14, 0.26, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2)
    return s


def lazer(name, lane):  # LazerEnemyLeft / LazerEnemyRight: a lane creature with a lightning crest
    if lane == "left":
        outline = regular(6, 0.46, rot=0)
        outline = [(x, y * 0.95) for x, y in outline]
    else:
        outline = circle_points(0.45, 36)
    s, colour, dark = base_creature(name, outline, lane)
    s.bone("crest", "body", 0, 0.42)
    s.slot("crest", "crest", "crest")
    s.att("crest", "crest", type="polygon", points=[(-0.05, 0.34), (0.12, 0.12), (0.02, 0.12), (0.08, -0.06), (-0.12, 0.16), (-0.02, 0.16)],
          fill=GOLD, stroke=WHITE, strokeWidth=0.02)
    s.slot("band", "body", "band")
    s.att("band", "band", type="rect", y=0.18, width=0.62 if lane == "left" else 0.7, height=0.06, fill=GOLD)
    eyes(s, [(-0.15, 0.0), (0.15, 0.0)], 0.11, colour)
    mouths(s, -0.2, 0.3, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2, extra_normal=lambda t: {"crest": {"s": 1.15 if t == 0.4 else 1}})
    return s


def hold_head(name):  # Obstacle2: one template on both lanes; the skin follows the lane
    s = Skel(name)
    s.bone("root")
    s.bone("body", "root")
    s.slot("glow", "body", "glow", blend="additive")
    s.slot("crest", "body", "crest")
    s.slot("body", "body", "body")
    s.slot("ring", "body", "ring")
    # The default look serves both lanes (gold, a capsule); the lane skins repeat the lane's
    # shape and colour for a scene that dresses each hold for its lane (ChangeSkin).
    for skin, colour, dark in (("default", GOLD, "#3A2C00"), ("left", LEFT, LEFT_DARK), ("right", RIGHT, RIGHT_DARK)):
        if skin == "default":
            outline = arc(0.3, -90, 90, 10, 0.16, 0.0) + arc(0.3, 90, 270, 10, -0.16, 0.0)
            crest = [(-0.22, 0.26), (0.0, 0.56), (0.22, 0.26)]
        elif skin == "left":
            outline = [(-0.44, 0.2), (0, 0.48), (0.44, 0.2), (0.44, -0.2), (0, -0.48), (-0.44, -0.2)]
            crest = [(-0.3, 0.3), (-0.18, 0.66), (-0.04, 0.36), (0.04, 0.36), (0.18, 0.66), (0.3, 0.3)]
        else:
            outline = circle_points(0.46, 36)
            crest = None
        s.att("glow", "glow", skin, type="polygon", points=[(x * 1.3, y * 1.3) for x, y in outline], fill=colour + "40")
        if skin != "right":
            s.att("crest", "crest", skin, type="polygon", points=crest, fill=colour, stroke=WHITE, strokeWidth=0.025)
        else:
            s.att("crest", "crest", skin, type="circle", x=0.0, y=0.5, radius=0.16, fill=colour, stroke=WHITE, strokeWidth=0.025)
        s.att("body", "body", skin, type="polygon", points=outline, fill=dark, stroke=colour, strokeWidth=0.07)
        s.att("ring", "ring", skin, type="circle", radius=0.36, fill="#00000000", stroke=colour + "A0", strokeWidth=0.03)
        s.att("flash", "flash", skin, type="polygon", points=outline, fill=WHITE)
    eyes(s, [(-0.15, 0.05), (0.15, 0.05)], 0.11, WHITE)
    mouths(s, -0.2, 0.3, GOLD)
    s.slot("flash", "body", "flash", color="#FFFFFF00", blend="additive")
    s.bone("sweat", "body", 0.42, 0.3)
    s.slot("sweat", "sweat", None)
    s.att("sweat", "sweat", type="polygon", points=[(0, 0.1), (0.06, -0.02), (0, -0.07), (-0.06, -0.02)], fill="#9FEFFF",
          stroke=WHITE, strokeWidth=0.015)
    creature_anims(s, 2)
    return s


def bonus(name, kind):  # EnemyBonusScore / EnemyBonusGem: a pick-up, not a lane creature
    s = Skel(name)
    s.bone("root")
    s.bone("body", "root")
    if kind == "score":
        outline = star(5, 0.5, 0.24)
        colour, dark = GOLD, "#4A3300"
    else:
        outline = [(-0.3, 0.3), (0.3, 0.3), (0.46, 0.1), (0, -0.48), (-0.46, 0.1)]
        colour, dark = "#3DFF8C", "#003A1A"
    s.slot("glow", "body", "glow", blend="additive")
    s.att("glow", "glow", type="polygon", points=[(x * 1.35, y * 1.35) for x, y in outline], fill=colour + "50")
    s.slot("body", "body", "body")
    s.att("body", "body", type="polygon", points=outline, fill=dark, stroke=colour, strokeWidth=0.07)
    s.slot("shine", "body", "shine")
    if kind == "score":
        s.att("shine", "shine", type="polygon", points=[(-0.05, 0.17), (0.05, 0.17), (0.05, 0.05), (0.17, 0.05), (0.17, -0.05),
                                                        (0.05, -0.05), (0.05, -0.17), (-0.05, -0.17), (-0.05, -0.05),
                                                        (-0.17, -0.05), (-0.17, 0.05), (-0.05, 0.05)], fill=WHITE)
    else:
        s.att("shine", "shine", type="polyline", points=[(-0.3, 0.3), (-0.12, 0.1), (0.12, 0.1), (0.3, 0.3), (0.12, 0.1),
                                                         (0, -0.48), (-0.12, 0.1), (-0.46, 0.1), (0.46, 0.1)],
              stroke=colour, strokeWidth=0.03)
    eyes(s, [(-0.13, -0.0), (0.13, -0.0)], 0.08, colour)
    mouths(s, -0.16, 0.18, colour)
    finish_creature(s, outline, colour)
    creature_anims(s, 2, extra_normal=lambda t: {"body": {"r": 8 if t == 0.4 else -8}})
    return s


# ---------------------------------------------------------------------------- effects

def hidden(s):
    s.anims["none"] = {"duration": 0}


def hit_burst(name, colour, kind, size=1.0):
    """The impact flashes of a hit: one per weapon, each with its own silhouette."""
    s = Skel(name)
    s.bone("root")
    s.bone("core", "root")
    s.bone("ring", "root")
    s.bone("rays", "root")
    s.slot("ring", "ring", "ring", color="#FFFFFF00", blend="additive")
    s.slot("rays", "rays", "rays", color="#FFFFFF00", blend="additive")
    s.slot("core", "core", "core", color="#FFFFFF00", blend="additive")
    s.att("ring", "ring", type="circle", radius=0.5 * size, fill="#00000000", stroke=colour, strokeWidth=0.08 * size)
    if kind == "guitar":  # a jagged electric star
        s.att("rays", "rays", type="polygon", points=star(8, 0.75 * size, 0.22 * size, rot=11), fill=colour + "C0")
        s.att("core", "core", type="polygon", points=star(4, 0.38 * size, 0.12 * size), fill=WHITE)
    elif kind == "hand":  # a round punch pop with four blunt rays
        s.att("rays", "rays", type="polygon",
              points=[p for i in range(4) for p in ((0.16 * size * math.cos(math.radians(i * 90 - 20)), 0.16 * size * math.sin(math.radians(i * 90 - 20))),
                                                      (0.7 * size * math.cos(math.radians(i * 90 - 8)), 0.7 * size * math.sin(math.radians(i * 90 - 8))),
                                                      (0.7 * size * math.cos(math.radians(i * 90 + 8)), 0.7 * size * math.sin(math.radians(i * 90 + 8))),
                                                      (0.16 * size * math.cos(math.radians(i * 90 + 20)), 0.16 * size * math.sin(math.radians(i * 90 + 20))))],
              fill=colour + "C0")
        s.att("core", "core", type="circle", radius=0.3 * size, fill=WHITE)
    elif kind == "kick":  # a crescent swoosh with a flash
        outer = arc(0.7 * size, 200, 340, 14)
        inner = arc(0.45 * size, 330, 210, 14, 0, 0.1 * size)
        s.att("rays", "rays", type="polygon", points=outer + inner, rotation=-35, fill=colour + "D0")
        s.att("core", "core", type="polygon", points=star(5, 0.36 * size, 0.15 * size), fill=WHITE)
    else:  # double: a cross of both lane colours
        s.att("rays", "rays", type="polygon", points=star(4, 1.1 * size, 0.2 * size, rot=45), fill=LEFT + "C0")
        s.slot("rays2", "rays", "rays2", color="#FFFFFF00", blend="additive")
        s.att("rays2", "rays2", type="polygon", points=star(4, 0.9 * size, 0.18 * size), fill=RIGHT + "C0")
        s.att("core", "core", type="polygon", points=star(6, 0.5 * size, 0.22 * size), fill=WHITE)
    hidden(s)
    slots = {n["name"]: {"color": colour_keys((0, "#FFFFFFFF"), (0.3, "#FFFFFFFF"), (0.4, "#FFFFFF00"))} for n in s.slots}
    slots["core"] = {"color": colour_keys((0, "#FFFFFFFF"), (0.16, "#FFFFFFFF"), (0.28, "#FFFFFF00"))}
    s.posed("animation", [(0, {"ring": {"s": 0.3}, "rays": {"s": 0.4, "r": 0}, "core": {"s": 0.6}}, EASE_OUT),
                          (0.12, {"ring": {"s": 1.0}, "rays": {"s": 1.1, "r": 15 if kind != "kick" else 0}, "core": {"s": 1.2}}, EASE_OUT),
                          (0.4, {"ring": {"s": 1.5}, "rays": {"s": 1.3, "r": 25 if kind != "kick" else 0}, "core": {"s": 0.4}}, None)],
            slots)
    return s


def perfect():
    """The Perfect burst: four animations that grow with the streak."""
    s = Skel("perfect")
    s.bone("root")
    for i in range(4):
        s.bone("ring%d" % i, "root")
        s.slot("ring%d" % i, "ring%d" % i, "ring", color="#FFFFFF00", blend="additive")
        s.att("ring%d" % i, "ring", type="circle", radius=0.32 + 0.08 * i, fill="#00000000",
              stroke=[GOLD, HOT, LEFT, WHITE][i], strokeWidth=0.07)
    s.bone("star", "root")
    s.slot("star", "star", "star", color="#FFFFFF00", blend="additive")
    s.att("star", "star", type="polygon", points=star(8, 0.55, 0.15), fill=GOLD + "E0")
    s.slot("core", "star", "core", color="#FFFFFF00", blend="additive")
    s.att("core", "core", type="circle", radius=0.22, fill=WHITE)
    for level in range(1, 5):
        slots = {}
        keys0 = {"star": {"s": 0.2, "r": 0}}
        keys1 = {"star": {"s": 0.9 + 0.15 * level, "r": 20 * level}}
        keys2 = {"star": {"s": 0.6 + 0.1 * level, "r": 35 * level}}
        for i in range(level):
            keys0["ring%d" % i] = {"s": 0.3}
            keys1["ring%d" % i] = {"s": 0.9 + 0.25 * i}
            keys2["ring%d" % i] = {"s": 1.2 + 0.2 * i}
            slots["ring%d" % i] = {"color": colour_keys((0.03 * i, "#FFFFFFFF"), (0.3, "#FFFFFFC0"), (0.45, "#FFFFFF00"))}
        slots["star"] = {"color": colour_keys((0, "#FFFFFFFF"), (0.3, "#FFFFFFFF"), (0.45, "#FFFFFF00"))}
        slots["core"] = {"color": colour_keys((0, "#FFFFFFFF"), (0.2, "#FFFFFFFF"), (0.4, "#FFFFFF00"))}
        s.posed("Perfect_%d" % level, [(0, keys0, EASE_OUT), (0.15, keys1, EASE_OUT), (0.45, keys2, None)], slots)
    return s


def life_lost():
    """A red frame round the play field and a cracking heart: a life is gone."""
    s = Skel("life_lost")
    s.bone("root")
    s.bone("heart", "root", 0, 1.0)
    s.bone("halfL", "heart")
    s.bone("halfR", "heart")
    s.slot("frame", "root", "frame", color="#FFFFFF00", blend="additive")
    s.att("frame", "frame", type="roundrect", width=6.0, height=10.8, radius=0.4, fill="#FF1E3C18", stroke="#FF1E3C",
          strokeWidth=0.45)
    heart = []
    for i in range(32):
        t = 2 * math.pi * i / 32
        heart.append((16 * math.sin(t) ** 3 * 0.07, (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) * 0.07))
    # The two halves split along a zigzag crack from the top notch to the bottom point.
    crack = [heart[0], (-0.16, 0.1), (0.12, -0.2), (-0.08, -0.56), heart[16]]
    s.slot("halfL", "halfL", "half", color="#FFFFFF00")
    s.att("halfL", "half", type="polygon", points=heart[16:] + [heart[0]] + crack[1:-1],
          fill="#FF1E3C", stroke=WHITE, strokeWidth=0.04)
    s.slot("halfR", "halfR", "half", color="#FFFFFF00")
    s.att("halfR", "half", type="polygon", points=heart[0:17] + list(reversed(crack[1:-1])),
          fill="#FF1E3C", stroke=WHITE, strokeWidth=0.04)
    hidden(s)
    on, half, off = "#FFFFFFFF", "#FFFFFF60", "#FFFFFF00"
    s.posed("animation", [(0, {"heart": {"s": 0.6}}, EASE_OUT), (0.15, {"heart": {"s": 1.15}}, EASE_OUT),
                          (0.3, {"heart": {"s": 1.0}}, EASE_IN),
                          (0.55, {"heart": {"s": 1.0}, "halfL": {"x": -0.18, "y": -0.1, "r": 14}, "halfR": {"x": 0.18, "y": -0.1, "r": -14}}, EASE_IN),
                          (0.8, {"heart": {"s": 1.0, "y": -0.3}, "halfL": {"x": -0.34, "y": -0.5, "r": 30}, "halfR": {"x": 0.34, "y": -0.5, "r": -30}}, None)],
            {"frame": {"color": colour_keys((0, off), (0.08, on), (0.25, half), (0.38, on), (0.8, off))},
             "halfL": {"color": colour_keys((0, on), (0.6, on), (0.8, off))},
             "halfR": {"color": colour_keys((0, on), (0.6, on), (0.8, off))}})
    return s


def trail(name, lane):
    """The streak that follows an obstacle knocked away by a Perfect."""
    colour = LEFT if lane == "left" else RIGHT
    s = Skel(name)
    s.bone("root")
    for i in range(5):
        b = s.bone("bit%d" % i, "root", 0, 0)
        s.slot("bit%d" % i, b, "bit", blend="additive", color="#FFFFFF00")
        size = 0.5 - 0.07 * i
        if lane == "left":
            s.att("bit%d" % i, "bit", type="polygon", points=regular(3, size, rot=i * 20), fill=colour + "D0")
        else:
            s.att("bit%d" % i, "bit", type="circle", radius=size * 0.8, fill=colour + "D0")
    hidden(s)
    keys = []
    slots = {}
    for i in range(5):
        slots["bit%d" % i] = {"color": colour_keys((0, "#FFFFFF00"), (0.05 + 0.03 * i, "#FFFFFFFF"), (0.3, "#FFFFFF00"))}
    p0 = {("bit%d" % i): {"x": 0, "y": 0, "s": 1} for i in range(5)}
    p1 = {("bit%d" % i): {"x": -0.18 * (i + 1) * (1 if lane == "right" else -1), "y": -0.12 * (i + 1), "s": 0.5, "r": 40 * i} for i in range(5)}
    s.posed("animation", [(0, p0, "linear"), (0.3, p1, None)], slots)
    return s


def explosion(name="explosion", colour=HOT, pieces=8):
    """The power attack's blast: a flash, a shock ring and flying shards."""
    s = Skel(name)
    s.bone("root")
    s.bone("ring", "root")
    s.bone("flash", "root")
    s.slot("ring", "ring", "ring", color="#FFFFFF00", blend="additive")
    s.att("ring", "ring", type="circle", radius=0.6, fill="#00000000", stroke=colour, strokeWidth=0.12)
    s.slot("flash", "flash", "flash", color="#FFFFFF00", blend="additive")
    s.att("flash", "flash", type="polygon", points=star(10, 0.8, 0.4), fill="#FFF0C0")
    keys0, keys1 = {"ring": {"s": 0.2}, "flash": {"s": 0.4}}, {"ring": {"s": 1.9}, "flash": {"s": 1.2}}
    slots = {"ring": {"color": colour_keys((0, "#FFFFFFFF"), (0.35, "#FFFFFF80"), (0.5, "#FFFFFF00"))},
             "flash": {"color": colour_keys((0, "#FFFFFFFF"), (0.15, "#FFFFFFFF"), (0.3, "#FFFFFF00"))}}
    for i in range(pieces):
        a = 2 * math.pi * i / pieces + 0.3
        s.bone("shard%d" % i, "root")
        s.slot("shard%d" % i, "shard%d" % i, "shard", color="#FFFFFF00")
        s.att("shard%d" % i, "shard", type="polygon", points=[(0, 0.22), (0.16, -0.14), (-0.16, -0.14)],
              fill=[LEFT, RIGHT, GOLD, HOT][i % 4], stroke=WHITE, strokeWidth=0.02)
        keys0["shard%d" % i] = {"x": 0, "y": 0, "r": 0}
        keys1["shard%d" % i] = {"x": 1.3 * math.cos(a), "y": 1.3 * math.sin(a), "r": 240 + 30 * i}
        slots["shard%d" % i] = {"color": colour_keys((0, "#FFFFFFFF"), (0.35, "#FFFFFFFF"), (0.5, "#FFFFFF00"))}
    hidden(s)
    s.posed("animation", [(0, keys0, EASE_OUT), (0.5, keys1, None)], slots)
    return s


def sparkle(name, colour):
    """Collecting a pick-up: little stars rise and fade."""
    s = Skel(name)
    s.bone("root")
    keys0, keys1, slots = {}, {}, {}
    for i in range(6):
        a = math.radians(60 * i + 30)
        s.bone("star%d" % i, "root")
        s.slot("star%d" % i, "star%d" % i, "star", color="#FFFFFF00", blend="additive")
        s.att("star%d" % i, "star", type="polygon", points=star(4, 0.2, 0.06), fill=colour)
        keys0["star%d" % i] = {"x": 0, "y": 0, "s": 0.4}
        keys1["star%d" % i] = {"x": 0.7 * math.cos(a), "y": 0.7 * math.sin(a) + 0.4, "s": 1.1, "r": 90}
        slots["star%d" % i] = {"color": colour_keys((0, "#FFFFFFFF"), (0.3, "#FFFFFFFF"), (0.45, "#FFFFFF00"))}
    hidden(s)
    s.posed("animation", [(0, keys0, EASE_OUT), (0.45, keys1, None)], slots)
    return s


EFFECT_ANIMS = [("none", False), ("animation", False)]


def main():
    templates = {}
    p = player()
    templates["Player"] = {"skeleton": "skeletons/player.json",
                           "skins": [g[0] for g in GUITARS],
                           "anims": [{"state": st, "name": n, "loop": lp} for st, n, lp in PLAYER_ANIMS]}
    missing = [n for _, n, _ in PLAYER_ANIMS if n not in p.anims]
    assert not missing, missing

    creatures = [("Obstacle0", "obstacle_shard", shard), ("ObstacleNewLeft1", "obstacle_horned", horned),
                 ("ObstacleNewLeft2", "obstacle_bat", bat), ("Obstacle1", "obstacle_blob", blob),
                 ("ObstacleNewRight1", "obstacle_ring", ring), ("ObstacleNewRight2", "obstacle_puff", puff),
                 ("Obstacle2", "obstacle_hold", hold_head),
                 ("LazerEnemyLeft", "lazer_left", lambda n: lazer(n, "left")),
                 ("LazerEnemyRight", "lazer_right", lambda n: lazer(n, "right")),
                 ("EnemyBonusScore", "bonus_score", lambda n: bonus(n, "score")),
                 ("EnemyBonusGem", "bonus_gem", lambda n: bonus(n, "gem"))]
    for template, file, make in creatures:
        s = make(file)
        s.write(os.path.join(HERE, file + ".json"))
        entry = {"skeleton": "skeletons/%s.json" % file,
                 "anims": [{"state": st, "name": n, "loop": lp} for st, n, lp in OBSTACLE_ANIMS]}
        if template == "Obstacle2":
            entry["skins"] = ["left", "right"]
        templates[template] = entry

    effects = [("FxHit", hit_burst("fx_hit", GOLD, "guitar")),
               ("EffectHandHit", hit_burst("fx_hand_hit", LEFT, "hand")),
               ("EffectKickHit", hit_burst("fx_kick_hit", HOT, "kick")),
               ("EffectDoubleHit", hit_burst("fx_double_hit", WHITE, "double", 1.3)),
               ("LightLoseEffect", life_lost()),
               ("FxTrailLeft", trail("fx_trail_left", "left")),
               ("FxTrailRight", trail("fx_trail_right", "right")),
               ("FxEnemyExpolosion", explosion("fx_explosion")),
               ("FxHitEnemyBonusGem", sparkle("fx_bonus_gem", "#3DFF8C")),
               ("FxHitEnemyBonusScore", sparkle("fx_bonus_score", GOLD))]
    for template, s in effects:
        s.write(os.path.join(HERE, s.name + ".json"))
        loop = template.startswith("FxTrail")
        templates[template] = {"skeleton": "skeletons/%s.json" % s.name,
                               "effect": [{"name": "none", "loop": False}, {"name": "animation", "loop": loop}]}
    pf = perfect()
    pf.write(os.path.join(HERE, "perfect.json"))
    templates["PerfectEfffect"] = {"skeleton": "skeletons/perfect.json",
                                   "perfect": ["Perfect_1", "Perfect_2", "Perfect_3", "Perfect_4"]}
    with open(os.path.join(HERE, "templates.json"), "w") as f:
        json.dump(templates, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
