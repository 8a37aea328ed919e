"""Small authoring kit for the skeleton files: bones, slots, shapes and keyed poses.

Every skeleton under assets/skeletons/ is drawn in code by make_skeletons.py with this kit,
so shapes and timings can be tuned in one place and the JSON regenerated:
    python3 assets/skeletons/make_skeletons.py
"""
import json
import math

EASE_OUT = [0.15, 0.85, 0.35, 1.0]
EASE_IN_OUT = [0.42, 0.0, 0.58, 1.0]
EASE_IN = [0.55, 0.0, 0.9, 0.4]


def r3(v):
    return round(float(v), 4)


class Skel:
    def __init__(self, name):
        self.name = name
        self.bones = []
        self.slots = []
        self.skins = {"default": {}}
        self.anims = {}

    def bone(self, name, parent=None, x=0, y=0, rot=0, sx=1, sy=1):
        b = {"name": name}
        if parent:
            b["parent"] = parent
        for k, v, d in (("x", x, 0), ("y", y, 0), ("rotation", rot, 0), ("scaleX", sx, 1), ("scaleY", sy, 1)):
            if v != d:
                b[k] = r3(v)
        self.bones.append(b)
        return name

    def slot(self, name, bone, attachment=None, color=None, blend=None):
        s = {"name": name, "bone": bone}
        if attachment:
            s["attachment"] = attachment
        if color:
            s["color"] = color
        if blend:
            s["blend"] = blend
        self.slots.append(s)
        return name

    def att(self, slot, name, skin="default", **shape):
        out = {}
        for k, v in shape.items():
            if k == "points":
                out[k] = [r3(c) for p in v for c in p]
            elif isinstance(v, float):
                out[k] = r3(v)
            else:
                out[k] = v
        self.skins.setdefault(skin, {}).setdefault(slot, {})[name] = out

    # A keyed animation from full poses: keys = [(time, {bone: {r, x, y, sx, sy}}, curve)].
    # A channel missing from a pose is at rest there (0 turn, 0 move, scale 1), so every
    # pose reads as a whole.
    def posed(self, name, keys, slots=None, duration=None):
        bones = {}
        channels = {}
        for _, pose, _ in keys:
            for b, ch in pose.items():
                for c in ch:
                    channels.setdefault(b, set()).add({"r": "rotate", "x": "translate", "y": "translate",
                                                       "sx": "scale", "sy": "scale", "s": "scale"}[c])
        for b, chans in channels.items():
            tl = {}
            for chan in sorted(chans):
                arr = []
                for t, pose, curve in keys:
                    p = pose.get(b, {})
                    if chan == "rotate":
                        k = {"time": r3(t), "angle": r3(p.get("r", 0))}
                    elif chan == "translate":
                        k = {"time": r3(t), "x": r3(p.get("x", 0)), "y": r3(p.get("y", 0))}
                    else:
                        k = {"time": r3(t), "x": r3(p.get("sx", p.get("s", 1))), "y": r3(p.get("sy", p.get("s", 1)))}
                    if curve == "stepped":
                        k["curve"] = "stepped"
                    elif curve is not None and curve != "linear":
                        k["curve"] = curve
                    arr.append(k)
                tl[chan] = arr
            bones[b] = tl
        anim = {}
        if bones:
            anim["bones"] = bones
        if slots:
            anim["slots"] = slots
        if duration is not None:
            anim["duration"] = duration
        self.anims[name] = anim

    def write(self, path):
        data = {
            "skeleton": {"name": self.name},
            "bones": self.bones,
            "slots": self.slots,
            "skins": [{"name": n, "attachments": a} for n, a in self.skins.items()],
            "animations": self.anims,
        }
        with open(path, "w") as f:
            json.dump(data, f, indent=1, separators=(",", ": "))
            f.write("\n")


def colour_keys(*pairs, curve=None):
    out = []
    for t, c in pairs:
        k = {"time": r3(t), "color": c}
        if curve:
            k["curve"] = curve
        out.append(k)
    return out


def att_keys(*pairs):
    return [{"time": r3(t), "name": n} for t, n in pairs]


def star(points, outer, inner, rot=0.0, cx=0.0, cy=0.0):
    pts = []
    for i in range(points * 2):
        a = math.radians(rot + 90 + i * 180.0 / points)
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular(n, radius, rot=0.0, cx=0.0, cy=0.0):
    return [(cx + radius * math.cos(math.radians(rot + 90 + i * 360.0 / n)),
             cy + radius * math.sin(math.radians(rot + 90 + i * 360.0 / n))) for i in range(n)]


def arc(radius, a0, a1, n=12, cx=0.0, cy=0.0):
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + radius * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def mirror(points):
    return [(-x, y) for x, y in reversed(points)]
