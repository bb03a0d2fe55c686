#!/usr/bin/env python3
"""Writes the game's core sprites (assets/sprites/*.svg): the six characters, coin, power-ups,
shield bubble, flame, tap ring, obstacle parts, finish line and the sky behind the course.
Run from the repository root: python3 tools/make_sprites.py"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")


def write(name, body, w=128, h=128):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           f'{body.strip()}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


# ---- characters: a round body with a face; one colour and one face per skin ----

def eyes_open(look=0):
    return f'''
  <ellipse cx="46" cy="58" rx="11" ry="13" fill="#fff"/>
  <ellipse cx="82" cy="58" rx="11" ry="13" fill="#fff"/>
  <circle cx="{48 + look}" cy="61" r="6.5" fill="#23203a"/>
  <circle cx="{84 + look}" cy="61" r="6.5" fill="#23203a"/>
  <circle cx="{50 + look}" cy="58" r="2.2" fill="#fff"/>
  <circle cx="{86 + look}" cy="58" r="2.2" fill="#fff"/>'''


def eyes_happy():
    return '''
  <path d="M36 60 Q46 48 56 60" stroke="#23203a" stroke-width="5" fill="none" stroke-linecap="round"/>
  <path d="M72 60 Q82 48 92 60" stroke="#23203a" stroke-width="5" fill="none" stroke-linecap="round"/>'''


def eyes_wink():
    return '''
  <ellipse cx="46" cy="58" rx="11" ry="13" fill="#fff"/>
  <circle cx="48" cy="61" r="6.5" fill="#23203a"/>
  <circle cx="50" cy="58" r="2.2" fill="#fff"/>
  <path d="M72 60 Q82 66 92 60" stroke="#23203a" stroke-width="5" fill="none" stroke-linecap="round"/>'''


def shades():
    return '''
  <path d="M30 52 H98 V58 Q96 72 82 72 Q70 72 68 60 H60 Q58 72 46 72 Q32 72 30 58 Z" fill="#23203a"/>
  <path d="M36 56 L44 56 L38 64 Z" fill="#fff" opacity="0.55"/>
  <path d="M74 56 L82 56 L76 64 Z" fill="#fff" opacity="0.55"/>'''


MOUTHS = {
    "smile": '<path d="M50 80 Q64 94 78 80" stroke="#23203a" stroke-width="5" fill="none" stroke-linecap="round"/>',
    "open": '<path d="M50 80 Q64 100 78 80 Z" fill="#23203a"/><path d="M56 88 Q64 96 72 88 Z" fill="#ff6b8a"/>',
    "o": '<ellipse cx="64" cy="86" rx="7" ry="8" fill="#23203a"/>',
    "grin": '<path d="M46 78 Q64 100 82 78 Z" fill="#23203a"/><path d="M50 80 H78 L76 84 H52 Z" fill="#fff"/>',
    "smirk": '<path d="M52 84 Q66 90 80 78" stroke="#23203a" stroke-width="5" fill="none" stroke-linecap="round"/>',
}

SKINS = [
    # light, base, dark, eyes, mouth
    ("#fff3a0", "#ffd23f", "#e89a10", eyes_open(), "smile"),   # sunny
    ("#a8e6ff", "#3fb8ff", "#1a6fd6", eyes_wink(), "open"),    # sky
    ("#ffd0e4", "#ff7eb6", "#d63a82", eyes_happy(), "smile"),  # bubblegum
    ("#c9ffb0", "#6ee05a", "#2f9e3a", eyes_open(2), "o"),      # lime
    ("#e2ccff", "#a66bff", "#6a2fd6", shades(), "smirk"),      # grape, cool
    ("#ffd2b0", "#ff8a3d", "#d6500f", eyes_open(-2), "grin"),  # tangerine
]


def character(i, light, base, dark, eyes, mouth):
    return f'''
  <defs>
    <radialGradient id="b{i}" cx="38%" cy="32%" r="90%">
      <stop offset="0" stop-color="{light}"/>
      <stop offset="0.7" stop-color="{base}"/>
      <stop offset="1" stop-color="{dark}"/>
    </radialGradient>
  </defs>
  <circle cx="64" cy="68" r="54" fill="#000" opacity="0.12"/>
  <circle cx="64" cy="64" r="56" fill="url(#b{i})" stroke="{dark}" stroke-width="4"/>
  <ellipse cx="44" cy="34" rx="16" ry="9" fill="#fff" opacity="0.55" transform="rotate(-25 44 34)"/>
  <ellipse cx="34" cy="80" rx="8" ry="5" fill="#ff5d7a" opacity="0.35"/>
  <ellipse cx="94" cy="80" rx="8" ry="5" fill="#ff5d7a" opacity="0.35"/>
  {eyes}
  {MOUTHS[mouth]}'''


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, s in enumerate(SKINS):
        write(f"player_{i}", character(i, *s))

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
        f'<path d="M64 64 L{64 + 60 * c:.1f} {64 + 60 * s:.1f} L{64 + 50 * c2:.1f} {64 + 50 * s2:.1f} Z"/>'
        for c, s, c2, s2 in [
            (__import__("math").cos(a), __import__("math").sin(a),
             __import__("math").cos(a + 0.45), __import__("math").sin(a + 0.45))
            for a in [k * 6.2832 / 12 for k in range(12)]])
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

    rnd = __import__("random").Random(3)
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


if __name__ == "__main__":
    main()
