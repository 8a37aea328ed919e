#!/usr/bin/env python3
"""Writes the level's layered backgrounds (SVG) beside this script, one folder per colour
scheme, and backgrounds.json, which says where each layer sits in the play field.

Every scheme has the same five layers, back to front: the sky (gradient and stars), the
sun or moon cut by the horizon, a silhouette on the horizon, the floor with its
perspective grid, and a glow along the horizon. The level cross-fades one scheme into the
next, so the layers of all schemes line up. The play field is 9 x 16 world units (the
camera shows y from -8 to 8); the horizon sits at y = 2.5, where the lanes turn straight
down. Run again after changing a scheme; the game reads only the SVG files and the JSON."""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 540, 960            # pixels of a full-field layer (60 pixels a world unit)
PX = 60.0
HORIZON_Y = 2.5            # world y of the horizon
HORIZON_PX = (8.0 - HORIZON_Y) * PX

SCHEMES = [
    # name, sky top / middle / horizon, sun top / bottom, silhouette, floor, grid, glow, stars
    dict(name="dusk", sky=("#05020F", "#1A0838", "#4A0F5E"), sun=("#FFD23D", "#FF3DF2"), shape="mountains",
         silhouette="#12052A", floor=("#0A0420", "#05020F"), grid="#7A2BFF", glow="#FF3DF2", stars=70),
    dict(name="tide", sky=("#010814", "#062338", "#0C5363"), sun=("#E9FFFF", "#1FE3FF"), shape="city",
         silhouette="#031722", floor=("#03121C", "#01070D"), grid="#1FE3FF", glow="#1FE3FF", stars=90),
    dict(name="ember", sky=("#0F0202", "#3A0A06", "#8A2A0C"), sun=("#FFE27A", "#FF5A1F"), shape="peaks",
         silhouette="#1C0603", floor=("#170503", "#080201"), grid="#FF8A1F", glow="#FFB13D", stars=40),
]


def write(folder, name, w, h, body, defs=""):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (w, h, w, h))
        if defs:
            f.write("<defs>%s</defs>\n" % defs)
        f.write(body)
        f.write("</svg>\n")


def sky(s, folder, rng):
    top, mid, low = s["sky"]
    defs = ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="0.22" stop-color="%s"/><stop offset="0.36" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (top, mid, low, top))
    body = ['<rect width="%d" height="%d" fill="url(#g)"/>' % (W, H)]
    for _ in range(s["stars"]):
        x, y = rng.uniform(0, W), rng.uniform(0, HORIZON_PX - 30)
        r = rng.choice((0.8, 1.2, 1.8))
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF" fill-opacity="%.2f"/>'
                    % (x, y, r, rng.uniform(0.25, 0.85)))
    write(folder, "sky.svg", W, H, "\n".join(body) + "\n", defs)


def sun(s, folder):
    w, h = 300, 170  # the upper part of the disk: the horizon cuts it
    top, bottom = s["sun"]
    defs = ('<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>'
            '<radialGradient id="halo"><stop offset="0.55" stop-color="%s" stop-opacity="0.35"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (top, bottom, bottom, bottom))
    cx, cy, r = w / 2, h, 120
    body = ['<circle cx="%.0f" cy="%.0f" r="%d" fill="url(#halo)"/>' % (cx, cy, r + 30),
            '<circle cx="%.0f" cy="%.0f" r="%d" fill="url(#s)"/>' % (cx, cy, r)]
    # Bands cut out of the lower half, wider towards the horizon.
    for k in range(5):
        y = cy - 70 + k * 15
        body.append('<rect x="0" y="%d" width="%d" height="%d" fill="%s"/>' % (y, w, 2 + k * 2, s["sky"][2]))
    write(folder, "sun.svg", w, h, "\n".join(body) + "\n", defs)


def silhouette(s, folder, rng):
    w, h = W, 150
    c = s["silhouette"]
    body = []
    if s["shape"] == "mountains":
        for layer, (alpha, amp) in enumerate(((0.7, 110), (1.0, 70))):
            pts = [(0, h)]
            x = 0
            while x <= w:
                pts.append((x, h - rng.uniform(0.3, 1.0) * amp))
                x += rng.uniform(40, 90)
            pts += [(w, h - amp * 0.4), (w, h)]
            body.append('<polygon points="%s" fill="%s" fill-opacity="%.2f"/>'
                        % (" ".join("%.0f,%.0f" % p for p in pts), c, alpha))
    elif s["shape"] == "city":
        x = 0
        while x < w:
            bw, bh = rng.uniform(22, 50), rng.uniform(30, 135)
            body.append('<rect x="%.0f" y="%.0f" width="%.0f" height="%.0f" fill="%s"/>' % (x, h - bh, bw, bh, c))
            for wy in range(int(h - bh + 8), h - 6, 14):
                for wx in range(int(x + 5), int(x + bw - 5), 10):
                    if rng.random() < 0.3:
                        body.append('<rect x="%d" y="%d" width="4" height="5" fill="%s" fill-opacity="0.7"/>'
                                    % (wx, wy, s["glow"]))
            x += bw + rng.uniform(2, 8)
    else:
        pts = [(0, h), (0, h - 40), (70, h - 95), (120, h - 60), (190, h - 140), (215, h - 128), (240, h - 145),
               (300, h - 55), (360, h - 100), (430, h - 45), (480, h - 85), (w, h - 30), (w, h)]
        body.append('<polygon points="%s" fill="%s"/>' % (" ".join("%.0f,%.0f" % p for p in pts), c))
        # Lava seams down the tallest peak.
        body.append('<polyline points="215,%d 205,%d 222,%d 210,%d" fill="none" stroke="%s" stroke-width="4" '
                    'stroke-opacity="0.8"/>' % (h - 128, h - 95, h - 60, h - 10, s["glow"]))
    write(folder, "silhouette.svg", w, h, "\n".join(body) + "\n")


def floor(s, folder):
    w, h = W, int(H - HORIZON_PX)
    top, bottom = s["floor"]
    defs = ('<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (top, bottom))
    body = ['<rect width="%d" height="%d" fill="url(#f)"/>' % (w, h)]
    vanish = w / 2
    for i in range(-9, 10):
        body.append('<line x1="%.1f" y1="0" x2="%.1f" y2="%d" stroke="%s" stroke-opacity="0.40" stroke-width="2"/>'
                    % (vanish + i * 14, vanish + i * 110, h, s["grid"]))
    y, step = 6.0, 10.0
    while y < h:
        body.append('<line x1="0" y1="%.0f" x2="%d" y2="%.0f" stroke="%s" stroke-opacity="%.2f" stroke-width="2"/>'
                    % (y, w, y, s["grid"], min(0.55, 0.12 + y / 900)))
        y += step
        step *= 1.25
    write(folder, "floor.svg", w, h, "\n".join(body) + "\n", defs)


def glow(s, folder):
    w, h = W, 60
    defs = ('<linearGradient id="h" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="%s" stop-opacity="0.55"/><stop offset="1" stop-color="%s" '
            'stop-opacity="0"/></linearGradient>' % (s["glow"], s["glow"], s["glow"]))
    write(folder, "glow.svg", w, h, '<rect width="%d" height="%d" fill="url(#h)"/>\n' % (w, h), defs)


def main():
    rng = random.Random(9)
    manifest = {"_about": "Layers of each background, back to front: file under the assets folder, centre and "
                          "height in world units (the camera shows 9 x 16), sorting order inside the background, "
                          "and the lowest graphics quality level (0 Fastest .. 5 Fantastic) that shows it "
                          "(default 0). "
                          "Written by make_backgrounds.py.",
                "backgrounds": []}
    for s in SCHEMES:
        folder = os.path.join(HERE, s["name"])
        sky(s, folder, rng)
        sun(s, folder)
        silhouette(s, folder, rng)
        floor(s, folder)
        glow(s, folder)
        rel = "art/backgrounds/" + s["name"] + "/"
        floor_h = (H - HORIZON_PX) / PX
        manifest["backgrounds"].append({"name": s["name"], "layers": [
            {"file": rel + "sky.svg", "center": [0, 0], "height": 16.0, "order": 0},
            {"file": rel + "sun.svg", "center": [0, HORIZON_Y + 170 / PX / 2], "height": 170 / PX, "order": 1,
             "quality": 1},
            {"file": rel + "silhouette.svg", "center": [0, HORIZON_Y + 150 / PX / 2], "height": 150 / PX, "order": 2,
             "quality": 3},
            {"file": rel + "floor.svg", "center": [0, HORIZON_Y - floor_h / 2], "height": floor_h, "order": 3},
            {"file": rel + "glow.svg", "center": [0, HORIZON_Y], "height": 1.0, "order": 4, "quality": 2},
        ]})
    manifest["platform"] = {"file": "art/platform.svg", "width": 9.0, "height": 2.2, "order": 5}
    with open(os.path.join(HERE, "backgrounds.json"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
