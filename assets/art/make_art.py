#!/usr/bin/env python3
"""Writes the stage sprites (SVG) beside this script: the background, the two lanes and
their hit points, the platform, the hold note's body, tail and dots, and their missed
looks, the heads-up display's heart (hud/heart.svg), and the popups' panels, buttons,
ad-wait spinner and status icons (ui/). The left lane is cyan and angular, the right lane orange and round, so the lanes
differ in shape as well as colour. Run again after changing a shape."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LEFT, LEFT_DARK = "#1FE3FF", "#062C40"
RIGHT, RIGHT_DARK = "#FF8A1F", "#3F1A04"
HOT, GOLD = "#FF3DF2", "#FFD23D"
MISS, MISS_DARK = "#8A8FA8", "#23252F"


def svg(name, w, h, body, defs=""):
    os.makedirs(os.path.dirname(os.path.join(HERE, name)), exist_ok=True)
    with open(os.path.join(HERE, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (w, h, w, h))
        if defs:
            f.write("<defs>%s</defs>\n" % defs)
        f.write(body)
        f.write("</svg>\n")


def pts(points):
    return " ".join("%.1f,%.1f" % p for p in points)


def background():
    w, h = 1080, 1920
    horizon = 760
    grid = []
    for i in range(-12, 13):
        x = w / 2 + i * 140
        grid.append('<line x1="%.0f" y1="%d" x2="%.0f" y2="%d" stroke="#7A2BFF" stroke-opacity="0.45" stroke-width="3"/>'
                    % (w / 2 + i * 18, horizon, x * 1.0 + i * 220, h))
    y, step = horizon, 14.0
    while y < h:
        grid.append('<line x1="0" y1="%.0f" x2="%d" y2="%.0f" stroke="#7A2BFF" stroke-opacity="%.2f" stroke-width="3"/>'
                    % (y, w, y, min(0.6, 0.15 + (y - horizon) / 1800)))
        y += step
        step *= 1.22
    stars = []
    for i in range(70):
        x = (i * 389) % w
        yy = (i * 211) % (horizon - 40)
        r = 1.5 + (i % 3)
        stars.append('<circle cx="%d" cy="%d" r="%.1f" fill="#FFFFFF" fill-opacity="%.2f"/>' % (x, yy, r, 0.25 + (i % 4) * 0.15))
    sun = ['<circle cx="%d" cy="%d" r="230" fill="url(#sun)"/>' % (w / 2, horizon - 40)]
    for k in range(6):
        yy = horizon - 150 + k * 26
        sun.append('<rect x="%d" y="%d" width="480" height="%d" fill="#0A0420"/>' % (w / 2 - 240, yy, 4 + k * 2))
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#05020F"/>'
            '<stop offset="0.38" stop-color="#1A0838"/><stop offset="0.4" stop-color="#2B0B4F"/>'
            '<stop offset="1" stop-color="#07030F"/></linearGradient>'
            '<linearGradient id="sun" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0.9"/></linearGradient>' % (GOLD, HOT))
    body = ('<rect width="%d" height="%d" fill="url(#sky)"/>\n' % (w, h) + "\n".join(stars) + "\n" + "\n".join(sun) +
            '\n<rect x="0" y="%d" width="%d" height="%d" fill="#0A0420"/>\n' % (horizon, w, h - horizon) +
            "\n".join(grid) +
            '\n<line x1="0" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="6"/>\n' % (horizon, w, horizon, HOT))
    svg("stage_background.svg", w, h, body, defs)


def lanes():
    # A lane is a vertical strip: the left one a run of chevrons, the right one a run of rings.
    w, h = 200, 1600
    body = ['<rect x="40" y="0" width="120" height="%d" fill="%s" fill-opacity="0.55"/>' % (h, LEFT_DARK),
            '<line x1="40" y1="0" x2="40" y2="%d" stroke="%s" stroke-width="6"/>' % (h, LEFT),
            '<line x1="160" y1="0" x2="160" y2="%d" stroke="%s" stroke-width="6"/>' % (h, LEFT)]
    for y in range(40, h, 110):
        body.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="10" stroke-opacity="0.8" stroke-linejoin="miter"/>'
                    % (pts([(60, y), (100, y + 40), (140, y)]), LEFT))
    svg("lane_left.svg", w, h, "\n".join(body) + "\n")
    body = ['<rect x="40" y="0" width="120" height="%d" rx="60" fill="%s" fill-opacity="0.55"/>' % (h, RIGHT_DARK)]
    for y in range(30, h, 60):
        body.append('<circle cx="46" cy="%d" r="7" fill="%s"/><circle cx="154" cy="%d" r="7" fill="%s"/>' % (y, RIGHT, y, RIGHT))
    for y in range(60, h, 110):
        body.append('<circle cx="100" cy="%d" r="26" fill="none" stroke="%s" stroke-width="9" stroke-opacity="0.8"/>' % (y, RIGHT))
    svg("lane_right.svg", w, h, "\n".join(body) + "\n")


def hit_points():
    s = 320
    c = s / 2
    tri = [(c + 130 * math.cos(math.radians(90 + 120 * i)), c - 130 * math.sin(math.radians(90 + 120 * i))) for i in range(3)]
    dia = [(c, c - 120), (c + 120, c), (c, c + 120), (c - 120, c)]
    body = ('<polygon points="%s" fill="%s" fill-opacity="0.35" stroke="%s" stroke-width="14" stroke-linejoin="miter"/>\n'
            '<polygon points="%s" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-opacity="0.8"/>\n'
            '<polygon points="%s" fill="%s"/>\n'
            % (pts(dia), LEFT_DARK, LEFT, pts(tri), pts([(c, c - 26), (c + 26, c), (c, c + 26), (c - 26, c)]), LEFT))
    svg("hit_left.svg", s, s, body)
    body = ('<circle cx="%d" cy="%d" r="120" fill="%s" fill-opacity="0.35" stroke="%s" stroke-width="14"/>\n'
            '<circle cx="%d" cy="%d" r="84" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-opacity="0.8" stroke-dasharray="18 14"/>\n'
            '<circle cx="%d" cy="%d" r="26" fill="%s"/>\n' % (c, c, RIGHT_DARK, RIGHT, c, c, c, c, RIGHT))
    svg("hit_right.svg", s, s, body)


def platform():
    w, h = 900, 220
    body = ('<polygon points="%s" fill="#1A0838" stroke="%s" stroke-width="10"/>\n'
            '<polyline points="%s" fill="none" stroke="%s" stroke-width="6"/>\n'
            '<polyline points="%s" fill="none" stroke="%s" stroke-width="6"/>\n'
            % (pts([(80, 20), (820, 20), (880, 200), (20, 200)]), HOT, pts([(60, 80), (450, 80)]), LEFT,
               pts([(450, 80), (840, 80)]), RIGHT))
    svg("platform.svg", w, h, body)


def hold_parts():
    # The body is stretched along its height at run time, so its pattern runs across it.
    w, h = 100, 400
    zig = [(10, 0)] + [(10 if i % 2 == 0 else 24, y) for i, y in enumerate(range(0, h + 1, 25))] + [(10, h)]
    zag = [(90 if i % 2 == 0 else 76, y) for i, y in enumerate(range(0, h + 1, 25))]
    for name, colour, dark, shape in (("left", LEFT, LEFT_DARK, "zig"), ("right", RIGHT, RIGHT_DARK, "round"),
                                      ("lose", MISS, MISS_DARK, "plain")):
        if shape == "zig":
            outline = zig + list(reversed(zag))
            body = '<polygon points="%s" fill="%s" stroke="%s" stroke-width="6"/>\n' % (pts(outline), dark, colour)
        elif shape == "round":
            body = '<rect x="12" y="0" width="76" height="%d" rx="38" fill="%s" stroke="%s" stroke-width="6"/>\n' % (h, dark, colour)
        else:
            body = '<rect x="14" y="0" width="72" height="%d" fill="%s" stroke="%s" stroke-width="6" stroke-dasharray="20 12"/>\n' % (h, dark, colour)
        body += '<rect x="44" y="0" width="12" height="%d" fill="%s" fill-opacity="0.6"/>\n' % (h, colour)
        svg("hold_body_%s.svg" % name, w, h, body)
    s = 160
    c = s / 2
    svg("hold_tail_left.svg", s, s, '<polygon points="%s" fill="%s" stroke="%s" stroke-width="8"/>\n'
        % (pts([(c, 14), (s - 14, s - 24), (14, s - 24)]), LEFT_DARK, LEFT))
    svg("hold_tail_right.svg", s, s, '<circle cx="%d" cy="%d" r="62" fill="%s" stroke="%s" stroke-width="8"/>\n'
        % (c, c, RIGHT_DARK, RIGHT))
    svg("hold_tail_lose.svg", s, s, '<circle cx="%d" cy="%d" r="62" fill="%s" stroke="%s" stroke-width="8" stroke-dasharray="16 10"/>\n'
        % (c, c, MISS_DARK, MISS))
    svg("hold_head_lose.svg", s, s, '<polygon points="%s" fill="%s" stroke="%s" stroke-width="8"/>\n'
        % (pts([(c + 66 * math.cos(math.radians(a)), c + 66 * math.sin(math.radians(a))) for a in range(30, 390, 60)]), MISS_DARK, MISS))
    for i, colour in enumerate((GOLD, "#FFFFFF", HOT), start=1):
        d = 64
        star = [(d / 2 + (28 if k % 2 == 0 else 9) * math.cos(math.radians(-90 + 45 * k)),
                 d / 2 + (28 if k % 2 == 0 else 9) * math.sin(math.radians(-90 + 45 * k))) for k in range(8)]
        svg("dot_%d.svg" % i, d, d, '<polygon points="%s" fill="%s"/>\n' % (pts(star), colour))


def heart():
    # A life: a hot-pink neon heart, a dark core inside a bright rim with a soft glow,
    # and a highlight so it still reads at 36 pixels. Shown untinted (white) by the Image.
    s = 96
    shape = ("M48,84 C40,76 10,58 10,34 C10,20 20,11 31,11 C39,11 45,16 48,23 "
             "C51,16 57,11 65,11 C76,11 86,20 86,34 C86,58 56,76 48,84 Z")
    defs = ('<radialGradient id="core" cx="0.5" cy="0.4" r="0.6"><stop offset="0" stop-color="#FF7AB0"/>'
            '<stop offset="1" stop-color="#B0125A"/></radialGradient>')
    body = ('<path d="%s" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="14" stroke-linejoin="round"/>\n'
            '<path d="%s" fill="url(#core)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n'
            '<path d="M24,30 C24,24 28,20 33,20" fill="none" stroke="#FFFFFF" stroke-opacity="0.85" stroke-width="5" stroke-linecap="round"/>\n'
            % (shape, HOT, shape, "#FF4F9A"))
    svg("hud/heart.svg", s, s, body, defs)


def ui_panel(name, w, h):
    # A popup's plate: a deep violet glass card with a hot-pink neon rim and a cyan inner
    # line. Drawn at its own aspect (vector art does not nine-slice), so each panel size
    # has its file.
    r, m = 48, 14
    defs = ('<linearGradient id="glass" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2B0B4F"/>'
            '<stop offset="1" stop-color="#0D0420"/></linearGradient>')
    body = ('<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-opacity="0.3" stroke-width="22"/>\n'
            '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="url(#glass)" stroke="%s" stroke-width="7"/>\n'
            '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-opacity="0.55" stroke-width="3"/>\n'
            % (m, m, w - 2 * m, h - 2 * m, r, HOT, m, m, w - 2 * m, h - 2 * m, r, HOT,
               m + 14, m + 14, w - 2 * m - 28, h - 2 * m - 28, r - 12, LEFT))
    svg("ui/%s.svg" % name, w, h, body, defs)


def ui_button(name, w, h, fill, dark):
    # A pill button: a bright face over a darker lip, a soft glow and a highlight stripe,
    # so the dark label on it reads at phone size.
    r = (h - 16) // 2
    defs = ('<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.35"/>'
            '<stop offset="0.5" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')
    body = ('<rect x="4" y="4" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="8"/>\n'
            '<rect x="8" y="14" width="%d" height="%d" rx="%d" fill="%s"/>\n'
            '<rect x="8" y="8" width="%d" height="%d" rx="%d" fill="%s"/>\n'
            '<rect x="8" y="8" width="%d" height="%d" rx="%d" fill="url(#face)"/>\n'
            % (w - 8, h - 8, r + 4, fill, w - 16, h - 22, r, dark, w - 16, h - 22, r, fill, w - 16, h - 22, r))
    svg("ui/%s.svg" % name, w, h, body, defs)


def ui_spinner():
    # The ad-wait indicator: a ring of twelve dashes fading round, turned by the game.
    s = 160
    dashes = []
    for i in range(12):
        a = math.radians(i * 30)
        x0, y0 = s / 2 + 44 * math.sin(a), s / 2 - 44 * math.cos(a)
        x1, y1 = s / 2 + 68 * math.sin(a), s / 2 - 68 * math.cos(a)
        colour = LEFT if i % 2 else HOT
        dashes.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-opacity="%.2f" stroke-width="12" stroke-linecap="round"/>'
                      % (x0, y0, x1, y1, colour, 0.15 + 0.85 * i / 11))
    svg("ui/spinner.svg", s, s, "\n".join(dashes) + "\n")


def ui_icons():
    # Status icons: a cyan gem, a gold bolt for stamina and a pink star for the level.
    s = 96
    gem = [(48, 8), (84, 36), (48, 88), (12, 36)]
    body = ('<polygon points="%s" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="12" stroke-linejoin="round"/>\n'
            '<polygon points="%s" fill="%s" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>\n'
            '<polygon points="12,36 84,36 48,88" fill="#0A8FB0"/>\n'
            '<polyline points="30,36 48,12 66,36" fill="none" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="4"/>\n'
            % (pts(gem), LEFT, pts(gem), LEFT))
    svg("ui/gem.svg", s, s, body)
    bolt = [(56, 6), (18, 54), (44, 54), (36, 90), (78, 38), (52, 38)]
    body = ('<polygon points="%s" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="12" stroke-linejoin="round"/>\n'
            '<polygon points="%s" fill="%s" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>\n'
            % (pts(bolt), GOLD, pts(bolt), GOLD))
    svg("ui/stamina.svg", s, s, body)
    star = []
    for i in range(10):
        a = math.radians(i * 36)
        rr = 42 if i % 2 == 0 else 18
        star.append((48 + rr * math.sin(a), 50 - rr * math.cos(a)))
    body = ('<polygon points="%s" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="12" stroke-linejoin="round"/>\n'
            '<polygon points="%s" fill="%s" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>\n'
            % (pts(star), HOT, pts(star), HOT))
    svg("ui/level.svg", s, s, body)


def ui_plate(name, w, h):
    # The plate of a status counter: a dark pill with a cyan rim, the icon at its left end.
    r = h // 2 - 6
    body = ('<rect x="6" y="6" width="%d" height="%d" rx="%d" fill="#0D0420" fill-opacity="0.85" stroke="%s" stroke-width="5"/>\n'
            % (w - 12, h - 12, r, LEFT))
    svg("ui/%s.svg" % name, w, h, body)


def ui_close():
    # A popup's close button: a round cyan rim around a bold X.
    s = 120
    body = ('<circle cx="60" cy="60" r="52" fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="10"/>\n'
            '<circle cx="60" cy="60" r="48" fill="#0D0420" stroke="%s" stroke-width="6"/>\n'
            '<path d="M42,42 L78,78 M78,42 L42,78" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round"/>\n'
            % (LEFT, LEFT))
    svg("ui/button_close.svg", s, s, body)


def ui_art():
    ui_panel("panel_notification", 860, 560)
    ui_panel("panel_medium", 920, 1100)
    ui_panel("panel_large", 960, 1480)
    ui_panel("panel_result", 960, 1700)
    ui_close()
    ui_plate("plate_counter", 300, 110)
    ui_button("button_gold", 360, 140, GOLD, "#8A5A00")
    ui_button("button_cyan", 360, 140, LEFT, LEFT_DARK)
    ui_spinner()
    ui_icons()


if __name__ == "__main__":
    background()
    lanes()
    hit_points()
    platform()
    hold_parts()
    heart()
    ui_art()
