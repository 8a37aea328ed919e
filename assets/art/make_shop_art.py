#!/usr/bin/env python3
"""Writes the shop's sprites (SVG) under ui/: a picture of each collection guitar, drawn
from the same outlines as the character's guitar skins (guitars/ghitar_N.svg) and as a
dark silhouette for guitars not owned (guitars/ghitar_N_lock.svg), the card plates per
state, the selection frame, the lock and video markers, the pick sparkle, and the
settings switches. Run again after changing a guitar in skeletons/make_skeletons.py."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "skeletons"))
import make_skeletons as sk  # noqa: E402
from make_art import svg, LEFT, HOT, GOLD  # noqa: E402

INK = "#0B0618"


# The outlines are in skeleton units of about 1: they need more decimals than make_art prints.
def fine_pts(points):
    return " ".join("%.3f,%.3f" % p for p in points)


def guitar_svg(colour, kind, locked):
    w, h = 240, 300
    scale = 118
    body = [(x * sk.GUITAR_SIZE, y * sk.GUITAR_SIZE) for x, y in sk.guitar_shape(kind)]
    head = [(0.0, -0.06), (0.18, -0.09), (0.22, 0.0), (0.18, 0.09), (0.0, 0.06)]
    if kind in ("vee", "explorer", "bolt", "flame"):
        head = [(0.0, -0.05), (0.24, -0.1), (0.12, 0.0), (0.24, 0.1), (0.0, 0.05)]
    neck_len = 1.2
    head = [(neck_len + x * 1.3, y * 1.3) for x, y in head]
    fill = "#2A1748" if locked else colour
    line = "#6B5A8C" if locked else "#FFFFFF"
    parts = []
    if not locked:
        parts.append('<polygon points="%s" fill="%s" fill-opacity="0.25"/>' % (fine_pts([(x * 1.25, y * 1.25) for x, y in body]), colour))
    parts.append('<rect x="0.05" y="-0.045" width="%.2f" height="0.09" fill="%s" stroke="%s" stroke-width="0.02"/>'
                 % (neck_len, "#1A1030" if locked else "#5A2E12", line))
    for i in range(1, 6):
        x = 0.2 + i * 0.17
        parts.append('<line x1="%.2f" y1="-0.045" x2="%.2f" y2="0.045" stroke="%s" stroke-width="0.012"/>' % (x, x, line))
    parts.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="0.025" stroke-linejoin="round"/>' % (fine_pts(head), fill, line))
    parts.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="0.035" stroke-linejoin="round"/>' % (fine_pts(body), fill, line))
    if kind == "acoustic":
        parts.append('<circle cx="-0.03" cy="0" r="0.12" fill="%s" stroke="%s" stroke-width="0.02"/>' % (INK, line))
    else:
        parts.append('<rect x="-0.2" y="-0.06" width="0.34" height="0.12" rx="0.05" fill="%s" stroke="%s" stroke-width="0.02"/>' % (INK, line))
    group = '<g transform="translate(%d,%d) rotate(-58) scale(%d,%d) translate(-0.35,0)">\n%s\n</g>\n' % (
        w // 2, h // 2 + 10, scale, -scale, "\n".join(parts))
    return w, h, group


def guitars():
    for i, (_, colour, kind) in enumerate(sk.GUITARS, start=1):
        for locked in (False, True):
            w, h, body = guitar_svg(colour, kind, locked)
            name = "ui/guitars/ghitar_%d%s.svg" % (i, "_lock" if locked else "")
            svg(name, w, h, body)


def card(name, rim, fill_top, fill_bottom, rim_opacity):
    w, h = 300, 380
    defs = ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (fill_top, fill_bottom))
    body = ('<rect x="10" y="10" width="%d" height="%d" rx="34" fill="url(#g)" stroke="%s" stroke-opacity="%.2f" stroke-width="7"/>\n'
            % (w - 20, h - 20, rim, rim_opacity))
    svg("ui/%s.svg" % name, w, h, body, defs)


def selected_frame():
    w, h = 330, 410
    body = ('<rect x="8" y="8" width="%d" height="%d" rx="44" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="16"/>\n'
            '<rect x="14" y="14" width="%d" height="%d" rx="40" fill="none" stroke="%s" stroke-width="7"/>\n'
            % (w - 16, h - 16, GOLD, w - 28, h - 28, GOLD))
    svg("ui/card_selected.svg", w, h, body)


def markers():
    s = 96
    body = ('<rect x="20" y="42" width="56" height="44" rx="8" fill="#8A8FA8" stroke="#FFFFFF" stroke-width="4"/>\n'
            '<path d="M32,42 V30 a16,16 0 0 1 32,0 V42" fill="none" stroke="#FFFFFF" stroke-width="7"/>\n'
            '<circle cx="48" cy="62" r="6" fill="%s"/>\n' % INK)
    svg("ui/icon_lock.svg", s, s, body)
    body = ('<rect x="8" y="22" width="62" height="52" rx="10" fill="%s" stroke="#FFFFFF" stroke-width="4"/>\n'
            '<polygon points="70,40 90,28 90,68 70,56" fill="%s" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>\n'
            '<polygon points="30,34 30,62 52,48" fill="#FFFFFF"/>\n' % (HOT, HOT))
    svg("ui/icon_video.svg", s, s, body)


def sparkle():
    s = 200
    rays = []
    for i in range(8):
        a = math.radians(i * 45)
        r = 92 if i % 2 == 0 else 60
        rays.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
                    % (100 + 30 * math.cos(a), 100 + 30 * math.sin(a), 100 + r * math.cos(a), 100 + r * math.sin(a),
                       GOLD if i % 2 == 0 else LEFT))
    svg("ui/fx_pick.svg", s, s, "\n".join(rays) + '\n<circle cx="100" cy="100" r="18" fill="#FFFFFF"/>\n')


def switches():
    w, h = 220, 110
    for name, fill, knob_x in (("switch_on", "#1FB86B", w - 55), ("switch_off", "#3A2E52", 55)):
        body = ('<rect x="6" y="6" width="%d" height="%d" rx="%d" fill="%s" stroke="#FFFFFF" stroke-width="5"/>\n'
                '<circle cx="%d" cy="%d" r="38" fill="#FFFFFF"/>\n' % (w - 12, h - 12, (h - 12) // 2, fill, knob_x, h // 2))
        svg("ui/%s.svg" % name, w, h, body)
    s = 96
    speaker = '<polygon points="14,36 32,36 54,16 54,80 32,60 14,60" fill="#FFFFFF"/>\n'
    svg("ui/icon_sound_on.svg", s, s, speaker + '<path d="M64,30 q14,18 0,36 M72,20 q24,28 0,56" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>\n')
    svg("ui/icon_sound_off.svg", s, s, speaker + '<path d="M64,34 L88,62 M88,34 L64,62" stroke="%s" stroke-width="7" stroke-linecap="round"/>\n' % HOT)
    svg("ui/icon_music.svg", s, s, '<path d="M36,70 V20 L78,12 V60" fill="none" stroke="#FFFFFF" stroke-width="7"/>\n'
        '<circle cx="28" cy="72" r="12" fill="#FFFFFF"/><circle cx="70" cy="62" r="12" fill="#FFFFFF"/>\n')


if __name__ == "__main__":
    guitars()
    card("card_lock", "#8A8FA8", "#2A2438", "#141020", 0.8)
    card("card_unlock", LEFT, "#12305A", "#0A1230", 1.0)
    card("card_unlocked", HOT, "#3A1670", "#1A0838", 1.0)
    selected_frame()
    markers()
    sparkle()
    switches()
