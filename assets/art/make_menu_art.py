#!/usr/bin/env python3
"""Writes the main menu's sprites (SVG) into ui/menu/: the backdrop, the song card and its
disc, preview, star, heart, play and video icons, the tab plates, the round menu buttons
and their icons, the experience bar and the three rhythm rings. Run again after changing
a shape."""
import math
import os
import shutil

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ui", "menu")
CYAN, HOT, GOLD, ORANGE = "#1FE3FF", "#FF3DF2", "#FFD23D", "#FF8A1F"
INK, PLUM = "#0D0420", "#2A0F4F"


def svg(name, w, h, body, defs=""):
    os.makedirs(HERE, exist_ok=True)
    with open(os.path.join(HERE, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (w, h, w, h))
        if defs:
            f.write("<defs>%s</defs>\n" % defs)
        f.write(body)
        f.write("</svg>\n")


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def heart_path(cx, cy, s):
    return ("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" %
            (cx, cy + s * 0.9, cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.2, cx, cy - s * 0.45,
             cx + s * 0.7, cy - s * 1.2, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9))


# The backdrop: a dusk-violet stage with light beams and a floor glow.
svg("background.svg", 540, 960,
    '<rect width="540" height="960" fill="url(#sky)"/>\n'
    '<polygon points="60,0 150,0 330,960 170,960" fill="%s" fill-opacity="0.07"/>\n'
    '<polygon points="390,0 480,0 370,960 210,960" fill="%s" fill-opacity="0.07"/>\n'
    '<ellipse cx="270" cy="300" rx="260" ry="170" fill="url(#halo)"/>\n'
    '<rect y="850" width="540" height="110" fill="url(#floor)"/>\n' % (CYAN, HOT),
    '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1A0638"/>'
    '<stop offset="0.55" stop-color="#2B0B52"/><stop offset="1" stop-color="#12042A"/></linearGradient>'
    '<radialGradient id="halo"><stop offset="0" stop-color="%s" stop-opacity="0.32"/>'
    '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
    '<linearGradient id="floor" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0"/>'
    '<stop offset="1" stop-color="%s" stop-opacity="0.22"/></linearGradient>' % (HOT, HOT, CYAN, CYAN))

# The song card: a dark plate with a neon rim and a lighter band on top.
svg("card.svg", 1000, 200,
    '<rect x="6" y="6" width="988" height="188" rx="40" fill="%s" fill-opacity="0.92" stroke="%s" '
    'stroke-opacity="0.8" stroke-width="5"/>\n'
    '<rect x="14" y="14" width="972" height="80" rx="34" fill="url(#band)"/>\n' % (INK, HOT),
    '<linearGradient id="band" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" '
    'stop-opacity="0.10"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')

# A vinyl disc with a coloured label and a notch, so its spin shows.
svg("disc.svg", 160, 160,
    '<circle cx="80" cy="80" r="76" fill="#140826" stroke="%s" stroke-width="4"/>\n'
    '<circle cx="80" cy="80" r="60" fill="none" stroke="#FFFFFF" stroke-opacity="0.10" stroke-width="3"/>\n'
    '<circle cx="80" cy="80" r="46" fill="none" stroke="#FFFFFF" stroke-opacity="0.10" stroke-width="3"/>\n'
    '<circle cx="80" cy="80" r="30" fill="%s"/>\n'
    '<rect x="76" y="50" width="8" height="18" rx="3" fill="%s"/>\n'
    '<circle cx="80" cy="80" r="6" fill="%s"/>\n' % (CYAN, HOT, GOLD, INK))

# Preview off (a play triangle) and on (pause bars), drawn over the disc.
svg("preview_off.svg", 72, 72,
    '<circle cx="36" cy="36" r="34" fill="%s" fill-opacity="0.75"/>\n'
    '<polygon points="28,20 54,36 28,52" fill="#FFFFFF"/>\n' % INK)
svg("preview_on.svg", 72, 72,
    '<circle cx="36" cy="36" r="34" fill="%s" fill-opacity="0.9"/>\n'
    '<rect x="24" y="20" width="9" height="32" rx="3" fill="%s"/><rect x="39" y="20" width="9" height="32" '
    'rx="3" fill="%s"/>\n' % (CYAN, INK, INK))

svg("star_on.svg", 56, 56, '<polygon points="%s" fill="%s" stroke="#FFFFFF" stroke-width="3" '
    'stroke-linejoin="round"/>\n' % (star_points(28, 30, 25, 11), GOLD))
svg("star_off.svg", 56, 56, '<polygon points="%s" fill="#FFFFFF" fill-opacity="0.12" stroke="#FFFFFF" '
    'stroke-opacity="0.35" stroke-width="3" stroke-linejoin="round"/>\n' % star_points(28, 30, 25, 11))

svg("heart_on.svg", 90, 90, '<path d="%s" fill="%s" stroke="#FFFFFF" stroke-width="4"/>\n' %
    (heart_path(45, 46, 26), HOT))
svg("heart_off.svg", 90, 90, '<path d="%s" fill="none" stroke="%s" stroke-width="5"/>\n' %
    (heart_path(45, 46, 26), HOT))

# The play button: a round gold face with a dark triangle; the video look is cyan with a
# camera.
svg("play.svg", 140, 140,
    '<circle cx="70" cy="76" r="62" fill="#8A5A00"/><circle cx="70" cy="68" r="62" fill="%s"/>\n'
    '<polygon points="56,40 100,68 56,96" fill="%s"/>\n' % (GOLD, INK))
svg("video.svg", 140, 140,
    '<circle cx="70" cy="76" r="62" fill="#0A6F8A"/><circle cx="70" cy="68" r="62" fill="%s"/>\n'
    '<rect x="34" y="48" width="50" height="40" rx="8" fill="%s"/><polygon points="86,60 108,46 108,90 86,76" '
    'fill="%s"/>\n' % (CYAN, INK, INK))
# The price and level plates on the right of a locked card.
svg("price.svg", 220, 110,
    '<rect x="6" y="14" width="208" height="90" rx="45" fill="#8A5A00"/>'
    '<rect x="6" y="6" width="208" height="90" rx="45" fill="%s"/>\n' % GOLD)
svg("level_plate.svg", 220, 110,
    '<rect x="6" y="6" width="208" height="98" rx="30" fill="%s" stroke="%s" stroke-width="5"/>\n' % (PLUM, CYAN))

# Tabs: a plate and the highlight behind the chosen one.
svg("tab.svg", 320, 110, '<rect x="6" y="6" width="308" height="98" rx="49" fill="%s" fill-opacity="0.8" '
    'stroke="#FFFFFF" stroke-opacity="0.25" stroke-width="4"/>\n' % INK)
svg("tab_selected.svg", 320, 110, '<rect x="6" y="6" width="308" height="98" rx="49" fill="%s"/>'
    '<rect x="6" y="6" width="308" height="50" rx="25" fill="#FFFFFF" fill-opacity="0.18"/>\n' % HOT)

# Round menu buttons and their icons.
svg("round.svg", 150, 150,
    '<circle cx="75" cy="81" r="66" fill="#3A0F5E"/><circle cx="75" cy="73" r="66" fill="%s" stroke="%s" '
    'stroke-width="5"/>\n' % (PLUM, CYAN))
gear = []
for i in range(16):
    a = i * math.pi / 8
    r = 40 if i % 2 == 0 else 30
    gear.append("%.1f,%.1f" % (50 + r * math.cos(a), 50 + r * math.sin(a)))
svg("icon_settings.svg", 100, 100, '<polygon points="%s" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="6" '
    'stroke-linejoin="round"/><circle cx="50" cy="50" r="14" fill="%s"/>\n' % (" ".join(gear), PLUM))
svg("icon_gift.svg", 100, 100,
    '<rect x="16" y="42" width="68" height="46" rx="6" fill="%s"/><rect x="10" y="30" width="80" height="18" '
    'rx="5" fill="%s"/><rect x="45" y="30" width="10" height="58" fill="%s"/>'
    '<path d="M50 30 C 30 6 14 26 50 30 C 86 26 70 6 50 30 Z" fill="none" stroke="%s" stroke-width="6"/>\n' %
    (HOT, "#FF7BF6", GOLD, GOLD))
svg("icon_trophy.svg", 100, 100,
    '<path d="M28 14 H72 V40 C72 58 62 66 50 66 C38 66 28 58 28 40 Z" fill="%s"/>'
    '<path d="M28 22 C10 22 12 46 30 46 M72 22 C90 22 88 46 70 46" fill="none" stroke="%s" stroke-width="6"/>'
    '<rect x="44" y="64" width="12" height="14" fill="%s"/><rect x="30" y="78" width="40" height="10" rx="3" '
    'fill="%s"/>\n' % (GOLD, GOLD, GOLD, GOLD))
svg("icon_freegems.svg", 100, 100,
    '<polygon points="42,10 68,30 42,68 16,30" fill="%s" stroke="#FFFFFF" stroke-width="4" '
    'stroke-linejoin="round"/><circle cx="70" cy="70" r="22" fill="%s"/><polygon points="63,58 84,70 63,82" '
    'fill="%s"/>\n' % (CYAN, HOT, "#FFFFFF"))
svg("icon_shop.svg", 100, 100,
    '<path d="M18 34 H82 L76 88 H24 Z" fill="%s"/><path d="M34 38 V28 C34 10 66 10 66 28 V38" fill="none" '
    'stroke="#FFFFFF" stroke-width="7"/>\n' % GOLD)
svg("icon_levelup.svg", 100, 100,
    '<polygon points="50,10 84,46 64,46 64,88 36,88 36,46 16,46" fill="%s" stroke="#FFFFFF" stroke-width="4" '
    'stroke-linejoin="round"/>\n' % CYAN)

# The experience bar: a trough and its fill.
svg("bar_back.svg", 300, 28, '<rect x="2" y="2" width="296" height="24" rx="12" fill="%s" stroke="%s" '
    'stroke-opacity="0.6" stroke-width="3"/>\n' % (INK, CYAN))
svg("bar_fill.svg", 300, 28, '<rect x="2" y="2" width="296" height="24" rx="12" fill="url(#fill)"/>\n',
    '<linearGradient id="fill" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="%s"/>'
    '<stop offset="1" stop-color="%s"/></linearGradient>' % (CYAN, HOT))

# The rhythm rings around the now-playing disc.
for name, r, colour, width in (("ring_small.svg", 100, CYAN, 10), ("ring_normal.svg", 100, HOT, 8),
                               ("ring_big.svg", 100, GOLD, 6)):
    svg(name, 220, 220, '<circle cx="110" cy="110" r="%d" fill="none" stroke="%s" stroke-width="%d"/>\n'
        '<circle cx="110" cy="110" r="%d" fill="none" stroke="%s" stroke-opacity="0.3" stroke-width="%d"/>\n' %
        (r, colour, width, r, colour, width * 3))

# The price plate's gem is the status bar's.
shutil.copy(os.path.join(os.path.dirname(HERE), "gem.svg"), os.path.join(HERE, "gem.svg"))
