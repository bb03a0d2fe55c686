#!/usr/bin/env python3
"""Writes the game's sprites (assets/sprites/*.svg): the six characters, the coin, power-ups,
shield bubble, flame, tap ring, obstacle parts, finish line, the sky behind the course, the skin
shop's locks, and the screens' kit (buttons, panel, store bars, icons, title).
Run from the repository root: python3 tools/make_sprites.py

The game rasterises these with a small SVG renderer: paths, circles, ellipses, rects, polygons,
lines, linear and radial gradients, opacity and strokes. No text, filters, masks, clip paths, CSS
classes or <use>. Gradient coordinates are written in percent: plain numbers such as x2="1" are
read as user units there and the gradient collapses to its last colour."""
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")
INK = "#23203a"  # eyes, mouths and the dark details of every character


def write(name, body, w=128, h=128):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           f'{body.strip()}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def stops(colours):
    n = len(colours) - 1
    return "".join(f'<stop offset="{k / n:.2f}" stop-color="{c}"/>' for k, c in enumerate(colours))


def radial(gid, *colours, cx="38%", cy="30%", r="80%"):
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{stops(colours)}</radialGradient>'


def vertical(gid, *colours):
    return f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">{stops(colours)}</linearGradient>'


def horizontal(gid, *colours):
    return f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="100%" y2="0%">{stops(colours)}</linearGradient>'


def mirrored(element):
    """The element again, flipped about the middle of a 128-wide canvas."""
    return element.replace("/>", ' transform="translate(128 0) scale(-1 1)"/>')


def sparkle_path(x, y, r, fill):
    """A four-pointed twinkle of radius r with pinched sides."""
    k = r * 0.16
    return (f'<path d="M{x} {y - r} Q{x + k} {y - k} {x + r} {y} Q{x + k} {y + k} {x} {y + r} '
            f'Q{x - k} {y + k} {x - r} {y} Q{x - k} {y - k} {x} {y - r} Z" fill="{fill}"/>')


# ---- pieces of the characters' faces ----

def eye(x, y, rx=10, ry=12, look=(1, 2)):
    px, py, pr = x + look[0], y + look[1], rx * 0.62
    return (f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#fff" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="{px}" cy="{py}" r="{pr:.1f}" fill="{INK}"/>'
            f'<circle cx="{px + pr * 0.35:.1f}" cy="{py - pr * 0.4:.1f}" r="{pr * 0.36:.1f}" fill="#fff"/>')


def eyes(xl, xr, y, **kw):
    return eye(xl, y, **kw) + eye(xr, y, **kw)


def curve(x0, y0, x1, y1, bend, width=5, colour=INK):
    """A round-capped stroke from one point to another, bowed by `bend` (down when positive)."""
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2 + bend
    return (f'<path d="M{x0} {y0} Q{mx} {my} {x1} {y1}" stroke="{colour}" stroke-width="{width}" fill="none" '
            f'stroke-linecap="round"/>')


def cheeks(xl, xr, y, rx=7, ry=4.5):
    return "".join(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#ff5d7a" opacity="0.4"/>' for x in (xl, xr))


def gloss(x, y, rx, ry, angle=-30, opacity=0.55):
    return (f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{opacity}" '
            f'transform="rotate({angle} {x} {y})"/>')


def shadow(d):
    """The body's outline a little lower, dark and faint: lifts the character off the sky."""
    return f'<path d="{d}" fill="#000" opacity="0.13" transform="translate(0 4)"/>'


def star_path(cx, cy, outer, inner, points=5):
    corners = []
    for k in range(2 * points):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + k * 180 / points)
        corners.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(corners) + " Z"


# ---- the six characters ----
# Each fills about 80% of its 128 square around the middle, so that every skin fits the same round
# collider; each keeps the colour of its skin's trail (set in its player template).

def chick():
    """Sunny yellow: a round chick flapping two small wings, with a tuft and a beak."""
    body = "M64 24 A42 42 0 1 1 63.9 24 Z"
    wing = ('<path d="M30 78 Q14 78 8 62 Q6 52 10 44 Q16 52 22 52 Q18 44 22 38 Q28 48 34 52 Z" fill="url(#w)" '
            'stroke="#c97c06" stroke-width="4" stroke-linejoin="round"/>')
    return f'''
  <defs>{radial("b", "#fff6b0", "#ffd23f", "#eda414")}{vertical("w", "#ffe680", "#f3a81a")}</defs>
  <g transform="translate(0 3)">
  {wing}{mirrored(wing)}
  {shadow(body)}
  <path d="M58 28 Q46 16 54 6 Q58 16 64 22 Q66 8 78 8 Q70 18 72 28 Z" fill="#ffd23f" stroke="#c97c06" stroke-width="4" stroke-linejoin="round"/>
  <path d="{body}" fill="url(#b)" stroke="#c97c06" stroke-width="4"/>
  <path d="M52 104 L48 116 M52 104 L56 116 M76 104 L72 116 M76 104 L80 116" stroke="#ff8a1f" stroke-width="5" stroke-linecap="round"/>
  {gloss(46, 40, 14, 7)}
  {eyes(50, 78, 58)}
  {cheeks(36, 92, 76)}
  <path d="M55 72 Q64 66 73 72 L64 86 Z" fill="#ff8a1f" stroke="#c94f06" stroke-width="3" stroke-linejoin="round"/>
  {curve(57, 73, 71, 73, -4, 2.5, "#ffc27a")}
  </g>'''


def robot():
    """Sky blue: a square robot with a propeller on its head and a screen for a face."""
    body = "M36 36 H92 Q106 36 106 50 V98 Q106 112 92 112 H36 Q22 112 22 98 V50 Q22 36 36 36 Z"
    edge = "#1a4fa0"
    return f'''
  <defs>{vertical("b", "#a8e6ff", "#3fb8ff", "#1f7fe0")}{vertical("s", "#2d3a66", "#1b2142")}</defs>
  <rect x="60" y="20" width="8" height="18" rx="3" fill="#9aa6b8" stroke="{edge}" stroke-width="3"/>
  <ellipse cx="46" cy="18" rx="20" ry="6" fill="#ff5d7a" stroke="{edge}" stroke-width="3"/>
  <ellipse cx="82" cy="18" rx="20" ry="6" fill="#ffd23f" stroke="{edge}" stroke-width="3"/>
  <circle cx="64" cy="18" r="6" fill="#fff" stroke="{edge}" stroke-width="3"/>
  <rect x="10" y="62" width="14" height="26" rx="5" fill="#9aa6b8" stroke="{edge}" stroke-width="3"/>
  <rect x="104" y="62" width="14" height="26" rx="5" fill="#9aa6b8" stroke="{edge}" stroke-width="3"/>
  {shadow(body)}
  <path d="{body}" fill="url(#b)" stroke="{edge}" stroke-width="4"/>
  <rect x="30" y="42" width="50" height="6" rx="3" fill="#fff" opacity="0.5"/>
  <rect x="32" y="52" width="64" height="46" rx="12" fill="url(#s)" stroke="{edge}" stroke-width="3"/>
  <rect x="42" y="62" width="12" height="16" rx="5" fill="#7ff6ff"/>
  <rect x="74" y="62" width="12" height="16" rx="5" fill="#7ff6ff"/>
  <circle cx="50" cy="66" r="2.5" fill="#fff"/><circle cx="82" cy="66" r="2.5" fill="#fff"/>
  {curve(52, 86, 76, 86, 8, 4, "#7ff6ff")}
  <circle cx="30" cy="104" r="3" fill="{edge}"/><circle cx="98" cy="104" r="3" fill="{edge}"/>'''


def cat():
    """Bubblegum pink: a cat's head with big pointed ears, whiskers and a contented smile."""
    head = ("M22 74 Q22 50 34 40 L30 12 Q32 8 36 10 L58 30 Q64 29 70 30 L92 10 Q96 8 98 12 L94 40 "
            "Q106 50 106 74 Q106 110 64 110 Q22 110 22 74 Z")
    return f'''
  <defs>{radial("b", "#ffe0ee", "#ff8fc0", "#e0468e")}</defs>
  <g transform="translate(0 3)">
  {shadow(head)}
  <path d="{head}" fill="url(#b)" stroke="#b8236a" stroke-width="4" stroke-linejoin="round"/>
  <path d="M36 38 L35 20 L50 32 Z M92 38 L93 20 L78 32 Z" fill="#ffc4dd" stroke="#e0468e" stroke-width="2" stroke-linejoin="round"/>
  {gloss(44, 52, 12, 6)}
  {curve(42, 64, 58, 64, -16)}{curve(70, 64, 86, 64, -16)}
  {cheeks(38, 90, 80)}
  <path d="M59 74 H69 L64 80 Z" fill="#d63a82" stroke="#b8236a" stroke-width="2" stroke-linejoin="round"/>
  <path d="M54 84 Q59 90 64 84 Q69 90 74 84" stroke="{INK}" stroke-width="4" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M30 76 L8 72 M30 84 L10 88 M98 76 L120 72 M98 84 L118 88" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>
  </g>'''


def rocket():
    """Lime green: a little rocket with red fins and its pilot's face in the porthole."""
    body = "M64 8 Q96 30 94 80 L90 102 H38 L34 80 Q32 30 64 8 Z"
    fin = ('<path d="M36 70 Q14 80 14 112 L40 100 Z" fill="url(#f)" stroke="#8e1634" stroke-width="4" '
           'stroke-linejoin="round"/>')
    return f'''
  <defs>{horizontal("b", "#3fbf3a", "#c9ffb0", "#6ee05a", "#2f9e3a")}{vertical("f", "#ff7b8e", "#d62850")}</defs>
  {fin}{mirrored(fin)}
  <path d="M46 102 H82 L78 116 H50 Z" fill="#9aa6b8" stroke="#4a5468" stroke-width="4" stroke-linejoin="round"/>
  {shadow(body)}
  <path d="{body}" fill="url(#b)" stroke="#1f6e2a" stroke-width="4" stroke-linejoin="round"/>
  <path d="M64 8 Q80 19 87 34 H41 Q48 19 64 8 Z" fill="url(#f)" stroke="#8e1634" stroke-width="3" stroke-linejoin="round"/>
  <circle cx="64" cy="66" r="25" fill="#e8fbff" stroke="#9aa6b8" stroke-width="6"/>
  <circle cx="64" cy="66" r="28" fill="none" stroke="#1f6e2a" stroke-width="2"/>
  {eyes(54, 74, 62, rx=8, ry=10, look=(0, 1))}
  {curve(55, 77, 73, 77, 8, 4.5)}
  {cheeks(47, 81, 74, 4.5, 3)}
  {curve(46, 54, 58, 44, -6, 3, "#fff")}'''


def ghost():
    """Grape purple: a cool ghost in shades, tongue out, waving its little arms over a wavy hem."""
    body = ("M20 60 Q20 14 64 14 Q108 14 108 60 V100 Q108 110 100 104 Q94 98 88 106 Q82 114 76 106 "
            "Q70 98 64 106 Q58 114 52 106 Q46 98 40 106 Q34 114 28 106 Q20 100 20 100 Z")
    arm = ('<path d="M22 66 Q6 62 8 46 Q18 48 24 56 Z" fill="#b184ff" stroke="#4f1fae" stroke-width="4" '
           'stroke-linejoin="round"/>')
    return f'''
  <defs>{radial("b", "#f0e4ff", "#b184ff", "#6a2fd6", cy="25%")}</defs>
  {arm}{mirrored(arm)}
  {shadow(body)}
  <path d="{body}" fill="url(#b)" stroke="#4f1fae" stroke-width="4" stroke-linejoin="round"/>
  {gloss(44, 32, 14, 7)}
  <path d="M30 46 H98 V52 Q96 68 82 68 Q70 68 68 56 H60 Q58 68 46 68 Q32 68 30 52 Z" fill="{INK}"/>
  <path d="M36 50 L46 50 L38 60 Z M74 50 L84 50 L76 60 Z" fill="#fff" opacity="0.55"/>
  {cheeks(36, 92, 78)}
  <path d="M50 80 Q64 92 80 76" stroke="{INK}" stroke-width="5" fill="none" stroke-linecap="round"/>
  <path d="M64 86 Q66 96 72 94 Q76 92 74 84 Z" fill="#ff6b8a" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'''


def star():
    """Tangerine: a five-pointed star with rounded points and a big grin."""
    d = star_path(64, 68, 52, 27)
    return f'''
  <defs>{radial("b", "#ffe0b8", "#ff9a3d", "#e0560f", cy="35%", r="75%")}</defs>
  <path d="{d}" fill="#000" opacity="0.13" stroke="#000" stroke-width="14" stroke-linejoin="round" transform="translate(0 4)"/>
  <path d="{d}" fill="#b23c06" stroke="#b23c06" stroke-width="14" stroke-linejoin="round"/>
  <path d="{d}" fill="url(#b)" stroke="url(#b)" stroke-width="6" stroke-linejoin="round"/>
  {gloss(51, 46, 9, 4.5)}
  {eyes(53, 75, 62, rx=9.5, ry=11.5)}
  {cheeks(42, 86, 79, 5.5, 3.5)}
  <path d="M52 78 Q64 95 76 78 Z" fill="{INK}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
  <path d="M56 80 H72 L70 84 H58 Z" fill="#fff"/>'''


CHARACTERS = [chick, robot, cat, rocket, ghost, star]  # player_0 .. player_5


# ---- pickups, effects, obstacle parts and the course ----

def pickups_and_course():
    write("coin", '''
  <defs>
    <radialGradient id="g" cx="35%" cy="30%" r="80%">
      <stop offset="0" stop-color="#fff6b8"/><stop offset="0.5" stop-color="#ffcf2e"/><stop offset="1" stop-color="#e08a00"/>
    </radialGradient>
  </defs>
  <circle cx="64" cy="64" r="58" fill="url(#g)" stroke="#c06a00" stroke-width="6"/>
  <circle cx="64" cy="64" r="44" fill="none" stroke="#fff2a0" stroke-width="4" opacity="0.8"/>
  <path d="M64 28 L74 52 L100 54 L80 71 L86 97 L64 83 L42 97 L48 71 L28 54 L54 52 Z" fill="#fff8d0" stroke="#d98a00" stroke-width="3" stroke-linejoin="round"/>
  <ellipse cx="44" cy="36" rx="12" ry="6" fill="#fff" opacity="0.6" transform="rotate(-30 44 36)"/>''')

    badge = '''
  <defs>
    <radialGradient id="bg" cx="35%" cy="30%" r="80%">
      <stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/>
    </radialGradient>
  </defs>
  <circle cx="64" cy="64" r="60" fill="#fff" opacity="0.35"/>
  <circle cx="64" cy="64" r="52" fill="url(#bg)" stroke="#fff" stroke-width="6"/>
  {icon}
  <ellipse cx="46" cy="36" rx="14" ry="7" fill="#fff" opacity="0.45" transform="rotate(-30 46 36)"/>'''
    write("powerup_boost", badge.format(light="#ffb36b", dark="#ff3d2e", icon='''
  <path d="M64 22 Q84 40 82 72 L46 72 Q44 40 64 22 Z" fill="#fff"/>
  <circle cx="64" cy="50" r="8" fill="#3fb8ff" stroke="#23203a" stroke-width="3"/>
  <path d="M46 60 L34 78 L48 76 Z M82 60 L94 78 L80 76 Z" fill="#ffe27a"/>
  <path d="M52 74 Q64 104 76 74 Z" fill="#ffe27a"/><path d="M57 74 Q64 92 71 74 Z" fill="#fff"/>'''))
    write("powerup_magnet", badge.format(light="#ff8fb0", dark="#d6245a", icon='''
  <path d="M36 34 H54 V66 Q54 78 64 78 Q74 78 74 66 V34 H92 V66 Q92 96 64 96 Q36 96 36 66 Z" fill="#fff"/>
  <rect x="36" y="34" width="18" height="12" fill="#9aa6b8"/><rect x="74" y="34" width="18" height="12" fill="#9aa6b8"/>'''))
    write("powerup_shield", badge.format(light="#8fe3ff", dark="#1a7ad6", icon='''
  <path d="M64 24 L94 36 Q94 80 64 100 Q34 80 34 36 Z" fill="#fff"/>
  <path d="M64 36 L84 44 Q84 76 64 90 Z" fill="#bfeaff"/>'''))

    write("shield_bubble", '''
  <circle cx="64" cy="64" r="61" fill="#7fe8ff" fill-opacity="0.22"/>
  <circle cx="64" cy="64" r="54" fill="none" stroke="#bff4ff" stroke-width="8" stroke-opacity="0.35"/>
  <circle cx="64" cy="64" r="60" fill="none" stroke="#e6fbff" stroke-width="3" stroke-opacity="0.95"/>
  <path d="M26 46 Q36 24 60 18" stroke="#fff" stroke-width="6" fill="none" stroke-linecap="round" stroke-opacity="0.85"/>
  <circle cx="94" cy="96" r="5" fill="#fff" fill-opacity="0.7"/>''')

    write("flame", '''
  <path d="M64 4 Q106 40 94 80 Q84 112 64 124 Q44 112 34 80 Q22 40 64 4 Z" fill="#ff4d2e" fill-opacity="0.85"/>
  <path d="M64 16 Q94 44 84 76 Q76 100 64 110 Q52 100 44 76 Q34 44 64 16 Z" fill="#ffa020"/>
  <path d="M64 30 Q82 50 76 72 Q72 88 64 96 Q56 88 52 72 Q46 50 64 30 Z" fill="#fff3a0"/>''', 128, 128)

    write("outline_ring", '''
  <circle cx="64" cy="64" r="58" fill="none" stroke="#ffffff" stroke-width="6"/>
  <circle cx="64" cy="64" r="50" fill="none" stroke="#ffffff" stroke-width="2" opacity="0.5"/>''')

    # Obstacle parts.
    spikes = "".join(f'<path d="M{x} 22 L{x + 12} 2 L{x + 24} 22 Z M{x} 58 L{x + 12} 78 L{x + 24} 58 Z"/>'
                     for x in range(4, 396, 24))
    write("spike_bar", f'''
  <defs>
    <linearGradient id="m" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="#6e6a8e"/><stop offset="0.5" stop-color="#3b3858"/><stop offset="1" stop-color="#24223a"/>
    </linearGradient>
  </defs>
  <g fill="#ff4d6d" stroke="#b0183a" stroke-width="2" stroke-linejoin="round">{spikes}</g>
  <rect x="0" y="20" width="400" height="40" rx="12" fill="url(#m)" stroke="#1b1a2c" stroke-width="3"/>
  <rect x="10" y="26" width="380" height="6" rx="3" fill="#fff" opacity="0.25"/>''', 400, 80)

    teeth = "".join(
        f'<path d="M64 64 L{64 + 60 * math.cos(a):.1f} {64 + 60 * math.sin(a):.1f} '
        f'L{64 + 50 * math.cos(a + 0.45):.1f} {64 + 50 * math.sin(a + 0.45):.1f} Z"/>'
        for a in [k * 6.2832 / 12 for k in range(12)])
    write("saw", f'''
  <defs>
    <radialGradient id="d" cx="40%" cy="35%" r="70%">
      <stop offset="0" stop-color="#f2f4f8"/><stop offset="1" stop-color="#8a93a6"/>
    </radialGradient>
  </defs>
  <g fill="#c7ccd8" stroke="#5a6275" stroke-width="2" stroke-linejoin="round">{teeth}</g>
  <circle cx="64" cy="64" r="48" fill="url(#d)" stroke="#5a6275" stroke-width="3"/>
  <circle cx="64" cy="64" r="34" fill="none" stroke="#fff" stroke-width="3" opacity="0.5"/>
  <circle cx="64" cy="64" r="14" fill="#ff4d6d" stroke="#b0183a" stroke-width="3"/>
  <circle cx="64" cy="64" r="5" fill="#fff"/>''')

    write("spike_block", '''
  <g fill="#ff4d6d" stroke="#b0183a" stroke-width="2" stroke-linejoin="round">
    <path d="M24 16 L34 2 L44 16 Z M54 16 L64 2 L74 16 Z M84 16 L94 2 L104 16 Z"/>
    <path d="M24 112 L34 126 L44 112 Z M54 112 L64 126 L74 112 Z M84 112 L94 126 L104 112 Z"/>
    <path d="M16 24 L2 34 L16 44 Z M16 54 L2 64 L16 74 Z M16 84 L2 94 L16 104 Z"/>
    <path d="M112 24 L126 34 L112 44 Z M112 54 L126 64 L112 74 Z M112 84 L126 94 L112 104 Z"/>
  </g>
  <rect x="14" y="14" width="100" height="100" rx="18" fill="#3b3858" stroke="#1b1a2c" stroke-width="4"/>
  <rect x="24" y="22" width="80" height="10" rx="5" fill="#fff" opacity="0.2"/>
  <path d="M40 58 L56 66 M88 58 L72 66" stroke="#ff4d6d" stroke-width="6" stroke-linecap="round"/>
  <path d="M44 90 Q64 78 84 90" stroke="#ff4d6d" stroke-width="6" fill="none" stroke-linecap="round"/>''')

    checks = "".join(f'<rect x="{x * 20}" y="{y * 20}" width="20" height="20" fill="#23203a"/>'
                     for y in range(2) for x in range(30) if (x + y) % 2 == 0)
    write("finish_line", f'''
  <rect x="0" y="0" width="600" height="40" fill="#fff"/>
  {checks}
  <rect x="0" y="0" width="600" height="40" fill="none" stroke="#23203a" stroke-width="2"/>''', 600, 40)

    rnd = random.Random(3)
    colours = ["#ff4d6d", "#ffd23f", "#3fb8ff", "#6ee05a", "#a66bff", "#ff8a3d", "#ff7eb6"]
    bits = [(colours[k % len(colours)], rnd.uniform(6, 116), rnd.uniform(6, 116), rnd.uniform(-90, 90))
            for k in range(28)]
    write("confetti", "".join(
        f'<rect x="{x:.0f}" y="{y:.0f}" width="9" height="5" rx="1.5" fill="{c}" transform="rotate({r:.0f} {x + 4.5:.0f} {y + 2.5:.0f})"/>'
        if k % 3 else f'<circle cx="{x:.0f}" cy="{y:.0f}" r="3" fill="{c}"/>'
        for k, (c, x, y, r) in enumerate(bits)))

    # The sky behind the course: a soft vertical gradient with a few pale clouds.
    clouds = "".join(f'''
  <g fill="#fff" opacity="{o}"><ellipse cx="{x}" cy="{y}" rx="{r * 1.6}" ry="{r * 0.7}"/>
    <ellipse cx="{x - r * 0.7}" cy="{y + r * 0.15}" rx="{r * 0.8}" ry="{r * 0.55}"/>
    <ellipse cx="{x + r * 0.5}" cy="{y - r * 0.35}" rx="{r * 0.9}" ry="{r * 0.7}"/></g>'''
                     for x, y, r, o in [(90, 260, 60, 0.35), (470, 620, 70, 0.3), (150, 1000, 55, 0.28),
                                        (430, 1300, 65, 0.3), (500, 180, 40, 0.25)])
    write("sky", f'''
  <defs>
    <linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">
      <stop offset="0" stop-color="#7f7fe6"/><stop offset="0.45" stop-color="#78b7f0"/><stop offset="1" stop-color="#a8ecf0"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="620" height="1400" fill="url(#sky)"/>
  {clouds}''', 620, 1400)

    # The sky that changes with height (SkyByHeight tints these): a plain base, a fade from
    # opaque at the top to clear at the bottom (of the view, the middle 40 % of the sprite's height,
    # which is the sky's), and the night's stars, all white to be tinted.
    write("sky_base", '<rect x="0" y="0" width="64" height="64" fill="#fff"/>', 64, 64)
    write("sky_fade", f'''
  <defs><linearGradient id="f" x1="0%" y1="0%" x2="0%" y2="100%">
    <stop offset="0.3" stop-color="#fff" stop-opacity="1"/><stop offset="0.5" stop-color="#fff" stop-opacity="0.55"/>
    <stop offset="0.72" stop-color="#fff" stop-opacity="0"/></linearGradient></defs>
  <rect x="0" y="0" width="64" height="256" fill="url(#f)"/>''', 64, 256)
    rng = random.Random(23)
    stars = []
    for k in range(70):
        x, y = rng.uniform(8, 612), rng.uniform(8, 1392)
        if k % 9 == 0:
            stars.append(sparkle_path(round(x), round(y), rng.choice((9, 11, 13)), "#fff"))
        else:
            stars.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rng.choice((1.6, 2.2, 2.8)):.1f}" fill="#fff" '
                         f'opacity="{rng.uniform(0.55, 1):.2f}"/>')
    write("sky_stars", "".join(stars), 620, 1400)
    # A far cloud: long, flat and soft, for the slow layer behind the puffy near clouds.
    write("cloud_wisp", '''
<g fill="#ffffff">
    <ellipse cx="128" cy="62" rx="118" ry="22"/>
    <ellipse cx="92" cy="52" rx="54" ry="24"/>
    <ellipse cx="160" cy="48" rx="44" ry="22"/>
  </g>
  <ellipse cx="128" cy="74" rx="104" ry="8" fill="#d8ecff"/>''', 256, 96)


# ---- the skin shop: locks and the slot behind each skin ----

def padlock_body(fill):
    return f'''
  <rect x="26" y="60" width="76" height="56" rx="14" fill="#000" opacity="0.15"/>
  <rect x="26" y="56" width="76" height="56" rx="14" fill="url(#{fill})" stroke="{INK}" stroke-width="4"/>
  <rect x="34" y="62" width="60" height="8" rx="4" fill="#fff" opacity="0.45"/>
  <path d="M64 72 A9 9 0 0 1 69 88.5 L71 100 H57 L59 88.5 A9 9 0 0 1 64 72 Z" fill="{INK}"/>'''


def shackle(d):
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="#d9dee8" stroke-width="10" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>')


def locks():
    write("skin_locked", f'''
  <defs>{vertical("g", "#ffe27a", "#ffc21a", "#e08a00")}</defs>
  {shackle("M42 60 V42 A22 22 0 0 1 86 42 V60")}
  {padlock_body("g")}''')

    # Unlocked but not opened yet: the shackle has sprung open, the lock glows and a finger taps it.
    rays = "".join(
        f'<path d="M64 72 L{64 + 64 * math.cos(math.radians(a - 7)):.1f} {72 + 64 * math.sin(math.radians(a - 7)):.1f} '
        f'L{64 + 64 * math.cos(math.radians(a + 7)):.1f} {72 + 64 * math.sin(math.radians(a + 7)):.1f} Z"/>'
        for a in range(0, 360, 30))
    write("skin_unlocked", f'''
  <defs>{vertical("g", "#b6ff8a", "#5fd84a", "#2f9e3a")}{radial("glow", "#fffbd0", "#fff39a", "#fff39a", cx="50%", cy="50%", r="50%")}</defs>
  <g fill="#fff6a0" opacity="0.55">{rays}</g>
  <circle cx="64" cy="72" r="46" fill="url(#glow)" opacity="0.8"/>
  <g transform="translate(6.4 10) scale(0.9)">
    {shackle("M42 40 V28 A22 22 0 0 1 86 28 V60")}
    {padlock_body("g")}
  </g>
  {sparkle_path(20, 30, 10, "#fff")}{sparkle_path(108, 36, 8, "#fff")}
  <g transform="translate(70 70) scale(0.46)">{hand()}</g>''')

    write("ui_skin_slot", f'''
  <defs>{vertical("f", "#ffffff", "#eef3fa")}</defs>
  <rect x="4" y="8" width="120" height="118" rx="22" fill="#b7c6db"/>
  <rect x="4" y="2" width="120" height="116" rx="22" fill="url(#f)"/>
  <rect x="11" y="9" width="106" height="102" rx="17" fill="none" stroke="#dce6f2" stroke-width="3"/>''')


# ---- the screens' kit: buttons, panel, store bars, star and sparkle ----
# Buttons and the panel are stretched to whatever rectangle the screen gives them, so their corners
# stay modest and their canvas has roughly the proportions they are drawn at.

# Faces deep enough that a white caption across their middle reads at 3:1 or better (large
# text); the highlight band stays in the top quarter, above a caption's letters.
BUTTONS = {  # face top, face bottom, bottom edge
    "green": ("#3fae45", "#1c7f33", "#135a24"),
    "blue": ("#4a9cf0", "#1f64cc", "#15449a"),
    "orange": ("#e8801f", "#b94d06", "#8a3904"),
    "red": ("#ee5a63", "#c22434", "#8c1624"),
    "grey": ("#8d99ad", "#5e6b82", "#434d60"),
}
# The round buttons carry white icons only, no text: they keep the bright orange.
ROUND_BUTTON = ("#ffcf6a", "#ff9320", "#c95a08")


def kit():
    for name, (top, base, edge) in BUTTONS.items():
        write(f"ui_button_{name}", f'''
  <defs>{vertical("f", top, base)}</defs>
  <rect x="2" y="8" width="236" height="86" rx="22" fill="{edge}"/>
  <rect x="2" y="2" width="236" height="84" rx="22" fill="url(#f)"/>
  <rect x="14" y="6" width="212" height="18" rx="9" fill="#fff" opacity="0.3"/>''', 240, 96)

    top, base, edge = ROUND_BUTTON
    write("ui_round_button", f'''
  <defs>{vertical("f", top, base)}</defs>
  <circle cx="64" cy="68" r="58" fill="{edge}"/>
  <circle cx="64" cy="62" r="58" fill="url(#f)"/>
  <ellipse cx="64" cy="30" rx="38" ry="16" fill="#fff" opacity="0.3"/>''')

    write("ui_panel", f'''
  <defs>{vertical("f", "#ffffff", "#e8f1fb")}</defs>
  <rect x="4" y="12" width="248" height="304" rx="22" fill="#000" opacity="0.12"/>
  <rect x="4" y="8" width="248" height="304" rx="22" fill="#b3c5de"/>
  <rect x="4" y="2" width="248" height="302" rx="22" fill="url(#f)"/>
  <rect x="13" y="11" width="230" height="284" rx="15" fill="none" stroke="#d5e2f2" stroke-width="3"/>''', 256, 320)

    # One segment of a store bar, empty and full, of the same shape: a full one over an empty one
    # lines up at any fill.
    write("ui_bar_empty", '''
  <rect x="2" y="2" width="60" height="28" rx="9" fill="#c9d4e3" stroke="#9fadc2" stroke-width="2"/>
  <rect x="5" y="4" width="54" height="8" rx="4" fill="#000" opacity="0.1"/>''', 64, 32)
    write("ui_bar_full", f'''
  <defs>{vertical("f", "#a6f57e", "#4fcf3c", "#2fa23a")}</defs>
  <rect x="2" y="2" width="60" height="28" rx="9" fill="url(#f)" stroke="#1f7a2a" stroke-width="2"/>
  <rect x="8" y="6" width="48" height="7" rx="3.5" fill="#fff" opacity="0.55"/>''', 64, 32)

    d = star_path(64, 68, 56, 26)
    write("ui_star", f'''
  <defs>{radial("g", "#fff8c8", "#ffd23f", "#f09a00", cy="35%", r="70%")}</defs>
  <path d="{d}" fill="#c06a00" stroke="#c06a00" stroke-width="12" stroke-linejoin="round"/>
  <path d="{d}" fill="url(#g)" stroke="url(#g)" stroke-width="4" stroke-linejoin="round"/>
  {gloss(50, 48, 10, 5, opacity=0.7)}''')

    write("ui_sparkle", f'''
  <defs>{radial("g", "#ffffff", "#fff6b0", "#fff6b0", cx="50%", cy="50%", r="50%")}</defs>
  <circle cx="64" cy="64" r="40" fill="url(#g)" opacity="0.45"/>
  {sparkle_path(64, 64, 58, "#fff8d0")}
  {sparkle_path(64, 64, 38, "#fff")}''')


# ---- icons: white on transparent, 128 square, with a faint shadow that keeps them readable on light
# backgrounds. Each drawing is written once with a colour slot {c}, drawn in shadow then in white. ----

ICONS = {
    "icon_play": '<path d="M48 30 L98 64 L48 98 Z" fill="{c}" stroke="{c}" stroke-width="14" stroke-linejoin="round"/>',
    "icon_pause": '<rect x="32" y="28" width="24" height="72" rx="8" fill="{c}"/>'
                  '<rect x="72" y="28" width="24" height="72" rx="8" fill="{c}"/>',
    "icon_home": '<path fill-rule="evenodd" d="M64 20 L112 60 H98 V106 H30 V60 H16 Z M50 110 V82 Q50 70 64 70 '
                 'Q78 70 78 82 V110 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>',
    "icon_next": '<path d="M28 32 L78 64 L28 96 Z" fill="{c}" stroke="{c}" stroke-width="12" stroke-linejoin="round"/>'
                 '<rect x="84" y="26" width="18" height="76" rx="7" fill="{c}"/>',
    "icon_store": '<path d="M12 28 H28 L40 84 H98" fill="none" stroke="{c}" stroke-width="10" stroke-linecap="round" '
                  'stroke-linejoin="round"/>'
                  '<path d="M34 40 H110 L100 74 H42 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
                  '<circle cx="48" cy="102" r="10" fill="{c}"/><circle cx="92" cy="102" r="10" fill="{c}"/>',
    "icon_skins": '<path d="M46 20 L24 30 L8 56 L28 68 L36 58 V108 H92 V58 L100 68 L120 56 L104 30 L82 20 '
                  'Q76 34 64 34 Q52 34 46 20 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>',
    "icon_back": '<path d="M104 64 H34 M60 34 L30 64 L60 94" fill="none" stroke="{c}" stroke-width="18" '
                 'stroke-linecap="round" stroke-linejoin="round"/>',
    "icon_close": '<path d="M36 36 L92 92 M92 36 L36 92" fill="none" stroke="{c}" stroke-width="18" stroke-linecap="round"/>',
    "icon_info": '<path fill-rule="evenodd" d="M16 64 A48 48 0 1 0 112 64 A48 48 0 1 0 16 64 Z '
                 'M55 38 A9 9 0 1 0 73 38 A9 9 0 1 0 55 38 Z M56 58 H72 V92 Q72 98 66 98 H62 Q56 98 56 92 Z" fill="{c}"/>',
    "icon_video": '<path fill-rule="evenodd" d="M26 24 H102 Q114 24 114 36 V84 Q114 96 102 96 H26 Q14 96 14 84 V36 '
                  'Q14 24 26 24 Z M52 42 L84 60 L52 78 Z" fill="{c}"/>'
                  '<path d="M44 110 H84" fill="none" stroke="{c}" stroke-width="9" stroke-linecap="round"/>',
    "icon_levels": '<path d="M32 16 V114" fill="none" stroke="{c}" stroke-width="11" stroke-linecap="round"/>'
                   '<path d="M38 22 Q56 14 72 22 Q88 30 106 22 V68 Q88 76 72 68 Q56 60 38 68 Z" fill="{c}" '
                   'stroke="{c}" stroke-width="4" stroke-linejoin="round"/>',
    "icon_endless": '<path d="M64 64 C52 42 18 42 18 64 C18 86 52 86 64 64 C76 42 110 42 110 64 C110 86 76 86 64 64 Z" '
                    'fill="none" stroke="{c}" stroke-width="15" stroke-linejoin="round"/>',
}
SPEAKER = '<path d="M16 50 H36 L62 28 V100 L36 78 H16 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
ICONS["icon_volume_on"] = SPEAKER + (
    '<path d="M79 49 A20 20 0 0 1 79 79 M89 36 A36 36 0 0 1 89 92" fill="none" stroke="{c}" stroke-width="9" '
    'stroke-linecap="round"/>')
ICONS["icon_volume_off"] = SPEAKER + (
    '<path d="M80 48 L110 80 M110 48 L80 80" fill="none" stroke="{c}" stroke-width="10" stroke-linecap="round"/>')

# The motion switch: a ball with speed lines shaking either side; turned down, the lines go and a
# bar crosses it.
SHAKE = ('<circle cx="64" cy="64" r="20" fill="{c}"/>'
         '<path d="M30 42 Q20 64 30 86 M98 42 Q108 64 98 86" fill="none" stroke="{c}" stroke-width="9" '
         'stroke-linecap="round"/>')
ICONS["icon_motion_on"] = SHAKE + (
    '<path d="M14 30 Q2 64 14 98 M114 30 Q126 64 114 98" fill="none" stroke="{c}" stroke-width="7" '
    'stroke-linecap="round"/>')
ICONS["icon_motion_off"] = SHAKE + '<path d="M22 106 L106 22" fill="none" stroke="{c}" stroke-width="11" stroke-linecap="round"/>'


def replay_arrow():
    cx, cy, r, start, sweep = 64, 66, 34, -70, 280
    a0, a1 = math.radians(start), math.radians(start + sweep)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    # The head points along the arc's direction at its end (clockwise on screen).
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    tip = (x1 + tx * 20, y1 + ty * 20)
    head = f"M{x1 + nx * 18:.1f} {y1 + ny * 18:.1f} L{tip[0]:.1f} {tip[1]:.1f} L{x1 - nx * 18:.1f} {y1 - ny * 18:.1f} Z"
    return (f'<path d="M{x0:.1f} {y0:.1f} A{r} {r} 0 1 1 {x1:.1f} {y1:.1f}" fill="none" stroke="{{c}}" '
            f'stroke-width="14" stroke-linecap="round"/>'
            f'<path d="{head}" fill="{{c}}" stroke="{{c}}" stroke-width="6" stroke-linejoin="round"/>')


ICONS["icon_replay"] = replay_arrow()


def hand(fill="#fff", line="#33466e"):
    """A right hand pointing up and tapping, two rings over its finger tip (at about 55, 44)."""
    outline = ("M42 74 V40 Q42 30 52 30 Q62 30 62 40 V64 Q62 58 70 58 Q78 58 78 66 Q78 62 85 62 Q92 62 92 70 "
               "Q92 68 98 68 Q105 68 105 76 V96 Q105 118 82 120 H64 Q48 120 42 106 L28 86 Q24 78 31 75 "
               "Q37 72 42 80 Z")
    rings = " ".join(
        f"M{55 + r * math.cos(math.radians(-150)):.1f} {44 + r * math.sin(math.radians(-150)):.1f} "
        f"A{r} {r} 0 0 1 {55 + r * math.cos(math.radians(-30)):.1f} {44 + r * math.sin(math.radians(-30)):.1f}"
        for r in (16, 30))
    return f'''
  <path d="{rings}" fill="none" stroke="{line}" stroke-width="10" stroke-linecap="round" opacity="0.35"/>
  <path d="{rings}" fill="none" stroke="{fill}" stroke-width="5" stroke-linecap="round"/>
  <g transform="translate(12 20) scale(0.82)">
    <path d="{outline}" fill="{fill}" stroke="{line}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M62 64 V76 M78 66 V78 M92 70 V80" fill="none" stroke="{line}" stroke-width="4" stroke-linecap="round"/>
  </g>'''


def icons():
    for name, drawing in ICONS.items():
        write(name, f'''
  <g opacity="0.25" transform="translate(0 5)">{drawing.format(c="#0b2a55")}</g>
  {drawing.format(c="#fff")}''')
    write("icon_hand", f'<g opacity="0.25" transform="translate(0 5)">{hand("#0b2a55", "#0b2a55")}</g>{hand()}')


# ---- the title: the game's name in bold rounded capitals, climbing a little from left to right ----

LETTERS = {  # stroke skeletons on a 100-high capital, baseline at y 0, and each letter's width
    "U": ("M0 -100 V-36 A34 34 0 0 0 68 -36 V-100", 68),
    "P": ("M0 0 V-100 H24 A26 26 0 0 1 24 -48 H0", 50),
    "D": ("M0 0 V-100 H16 Q66 -100 66 -50 Q66 0 16 0 Z", 66),
    "R": ("M0 0 V-100 H24 A25 25 0 0 1 24 -50 H0 M22 -50 L52 0", 52),
    "A": ("M0 0 L30 -100 L60 0 M13 -38 H47", 60),
    "F": ("M48 -100 H0 V0 M0 -54 H38", 48),
    "T": ("M0 -100 H62 M31 -100 V0", 62),
    "B": ("M0 0 V-100 H24 A24 24 0 0 1 24 -52 H0 M24 -52 A26 26 0 0 1 24 0 H0", 50),
    "E": ("M46 -100 H0 V0 H46 M0 -52 H36", 46),
    "S": ("M50 -86 Q42 -100 25 -100 Q2 -100 2 -76 Q2 -55 25 -51 Q50 -46 50 -24 Q50 0 25 0 Q7 0 0 -13", 50),
}


def word(text, x, base, scale, gap=30):
    """Stroke skeletons of `text` set from x on the baseline `base`, at `scale` of the 100-high
    capitals; returns the path elements' placements and the right edge."""
    placed = []
    for ch in text:
        d, width = LETTERS[ch]
        placed.append((d, x, base))
        x += (width + gap) * scale
    return placed, x - gap * scale


def best_line():
    """The line across the sky at the best run's height: a dashed golden rule the width of the
    course, with a BEST tag at its left end, both outlined dark so they read on every sky band."""
    w, h, mid, scale, left = 640, 80, 40, 0.32, 56
    placed, right = word("BEST", left + 22, mid + 16, scale, gap=46)
    dashes = "".join(f'<rect x="{x}" y="{mid - 5}" width="26" height="10" rx="5"/>'
                     for x in range(int(right) + 36, w - 20, 42))
    letters = "".join(f'<path d="{d}" transform="translate({px:.1f} {py}) scale({scale})" fill="none" '
                      f'stroke-linecap="round" stroke-linejoin="round" stroke="#1e3f9a" '
                      f'stroke-width="{8 / scale:.1f}"/>' for d, px, py in placed)
    write("best_line", f'''
  <defs>{vertical("g", "#fff2a0", "#ffc21a", "#ff9a1f")}</defs>
  <g fill="#1e3f9a" opacity="0.55" transform="translate(0 3)">{dashes}</g>
  <g fill="url(#g)" stroke="#1e3f9a" stroke-width="3">{dashes}</g>
  <rect x="{left}" y="10" width="{right - left + 22:.0f}" height="{h - 20}" rx="{(h - 20) / 2}" fill="url(#g)" stroke="#1e3f9a" stroke-width="5"/>
  {letters}''', w, h)


def title():
    gap, rise, x, base, margin = 36, 4, 32, 166, 32
    placed = []
    for k, ch in enumerate("UPDRAFT"):
        d, width = LETTERS[ch]
        placed.append((d, x, base - k * rise))
        x += width + gap
    canvas = x - gap + margin

    def layer(attrs):
        return "".join(f'<path d="{d}" transform="translate({px} {py})" fill="none" stroke-linecap="round" '
                       f'stroke-linejoin="round" {attrs}/>' for d, px, py in placed)

    write("ui_title", f'''
  <defs>{vertical("t", "#ffffff", "#fff2a0", "#ffc21a", "#ff9a1f")}</defs>
  <g transform="translate(0 8)">{layer('stroke="#0b2a55" stroke-opacity="0.3" stroke-width="48"')}</g>
  {layer('stroke="#1e3f9a" stroke-width="48"')}
  {layer('stroke="url(#t)" stroke-width="28"')}''', canvas, 200)


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, draw in enumerate(CHARACTERS):
        write(f"player_{i}", draw())
    pickups_and_course()
    locks()
    kit()
    icons()
    title()
    best_line()


if __name__ == "__main__":
    main()
