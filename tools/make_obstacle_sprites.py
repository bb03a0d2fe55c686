#!/usr/bin/env python3
"""Writes the sprites of the course's moving obstacles (assets/sprites/*.svg), beside the spiked
bar, saw and spiked block of tools/make_sprites.py: the spinning blade, the spiked ball, the
glowing orb, the striped crusher, the pendulum's rod and the bolt that marks a pivot.
Run from the repository root: python3 tools/make_obstacle_sprites.py

Every hazard speaks the same language as the bar, saw and block: dark violet metal, hot red-pink
points and edges, a pale highlight on top, so anything that kills reads as one family at a glance
against the sky. The writer and its limits are those of make_sprites.py (no text, filters or masks)."""
import math

from make_sprites import radial, vertical, write

METAL = ("#6e6a8e", "#3b3858", "#24223a")  # light, body, shadow
EDGE = "#1b1a2c"
HOT = "#ff4d6d"
HOT_EDGE = "#b0183a"


def points(pts):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)


def blade():
    """A long double-edged blade, serrated along both sides, with its hub in the middle. Spins
    about its centre; drawn 400 x 64 and stretched along its length."""
    teeth_top = []
    teeth_bottom = []
    for x in range(14, 386, 24):
        teeth_top.append(f'<path d="M{x} 20 L{x + 12} 3 L{x + 24} 20 Z"/>')
        teeth_bottom.append(f'<path d="M{x} 44 L{x + 12} 61 L{x + 24} 44 Z"/>')
    return f'''
  <defs>{vertical("m", *METAL)}{radial("h", "#f2f4f8", "#8a93a6")}</defs>
  <g fill="{HOT}" stroke="{HOT_EDGE}" stroke-width="2" stroke-linejoin="round">{"".join(teeth_top + teeth_bottom)}</g>
  <path d="M2 32 L22 18 H378 L398 32 L378 46 H22 Z" fill="url(#m)" stroke="{EDGE}" stroke-width="3" stroke-linejoin="round"/>
  <path d="M24 23 H376" stroke="#fff" stroke-width="3" opacity="0.3" stroke-linecap="round"/>
  <path d="M40 32 H170 M230 32 H360" stroke="{HOT}" stroke-width="4" opacity="0.8" stroke-linecap="round"/>
  <circle cx="200" cy="32" r="22" fill="url(#h)" stroke="#5a6275" stroke-width="3"/>
  <circle cx="200" cy="32" r="9" fill="{HOT}" stroke="{HOT_EDGE}" stroke-width="2"/>'''


def spike_ball():
    """An iron ball bristling with spikes: the weight of a pendulum, the moons of an orbit."""
    spikes = []
    for k in range(10):
        a = math.radians(k * 36 - 90)
        tip = (64 + 62 * math.cos(a), 64 + 62 * math.sin(a))
        left = (64 + 40 * math.cos(a - 0.32), 64 + 40 * math.sin(a - 0.32))
        right = (64 + 40 * math.cos(a + 0.32), 64 + 40 * math.sin(a + 0.32))
        spikes.append(f'<polygon points="{points([left, tip, right])}"/>')
    return f'''
  <defs>{radial("b", "#8b86b0", "#3b3858", "#1b1a2c", cx="36%", cy="30%")}</defs>
  <g fill="{HOT}" stroke="{HOT_EDGE}" stroke-width="2.5" stroke-linejoin="round">{"".join(spikes)}</g>
  <circle cx="64" cy="64" r="42" fill="url(#b)" stroke="{EDGE}" stroke-width="4"/>
  <path d="M30 70 Q64 86 98 70" stroke="{HOT}" stroke-width="5" fill="none" stroke-linecap="round" opacity="0.85"/>
  <ellipse cx="50" cy="46" rx="13" ry="7" fill="#fff" opacity="0.35" transform="rotate(-30 50 46)"/>'''


def pulse_orb():
    """A glowing orb of hot energy inside a dashed warning ring: its solid core is the inner 72%
    of the drawing (the collider), the glow and the ring show where it will swell to."""
    dashes = "".join(
        f'<path d="M{64 + 60 * math.cos(math.radians(a)):.1f} {64 + 60 * math.sin(math.radians(a)):.1f} '
        f'A60 60 0 0 1 {64 + 60 * math.cos(math.radians(a + 18)):.1f} {64 + 60 * math.sin(math.radians(a + 18)):.1f}"/>'
        for a in range(0, 360, 30))
    return f'''
  <defs>
    <radialGradient id="glow" cx="50%" cy="50%" r="50%">
      <stop offset="0.6" stop-color="{HOT}" stop-opacity="0.55"/><stop offset="1" stop-color="{HOT}" stop-opacity="0"/>
    </radialGradient>
    {radial("core", "#fff4f6", "#ff8fa8", "#ff2d5a", "#b0183a", cx="42%", cy="38%", r="70%")}
  </defs>
  <circle cx="64" cy="64" r="64" fill="url(#glow)"/>
  <g fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.85">{dashes}</g>
  <circle cx="64" cy="64" r="46" fill="url(#core)" stroke="{HOT_EDGE}" stroke-width="4"/>
  <path d="M42 64 L56 56 L64 70 L74 52 L86 64" stroke="#fff" stroke-width="4" fill="none" stroke-linejoin="round" stroke-linecap="round" opacity="0.9"/>
  <ellipse cx="50" cy="44" rx="11" ry="6" fill="#fff" opacity="0.6" transform="rotate(-30 50 44)"/>'''


def crusher():
    """A heavy block in warning stripes with a spiked face above and below: drawn 256 x 140."""
    stripes = "".join(f'<polygon points="{points([(x, 124), (x + 28, 124), (x + 68, 16), (x + 40, 16)])}"/>'
                      for x in range(-40, 260, 56))
    spikes = "".join(f'<path d="M{x} 16 L{x + 10} 2 L{x + 20} 16 Z M{x} 124 L{x + 10} 138 L{x + 20} 124 Z"/>'
                     for x in range(8, 240, 20))
    return f'''
  <defs>{vertical("y", "#ffe27a", "#ffc21a", "#e08a00")}</defs>
  <g fill="{HOT}" stroke="{HOT_EDGE}" stroke-width="2" stroke-linejoin="round">{spikes}</g>
  <rect x="4" y="14" width="248" height="112" rx="14" fill="url(#y)" stroke="{EDGE}" stroke-width="5"/>
  <g fill="#24223a" opacity="0.9">{stripes}</g>
  <rect x="4" y="14" width="248" height="112" rx="14" fill="none" stroke="{EDGE}" stroke-width="6"/>
  <rect x="18" y="24" width="220" height="8" rx="4" fill="#fff" opacity="0.35"/>
  <g fill="#9aa6b8" stroke="{EDGE}" stroke-width="2">
    <circle cx="22" cy="108" r="6"/><circle cx="234" cy="108" r="6"/><circle cx="22" cy="40" r="6"/><circle cx="234" cy="40" r="6"/>
  </g>'''


def chain_rod():
    """A pendulum's rod: dark metal with red warning bands, drawn 32 x 256 and stretched."""
    bands = "".join(f'<rect x="6" y="{y}" width="20" height="10" rx="2" fill="{HOT}"/>' for y in range(20, 240, 36))
    return f'''
  <defs><linearGradient id="r" x1="0%" y1="0%" x2="100%" y2="0%">
    <stop offset="0" stop-color="{METAL[0]}"/><stop offset="0.5" stop-color="{METAL[1]}"/><stop offset="1" stop-color="{METAL[2]}"/>
  </linearGradient></defs>
  <rect x="4" y="0" width="24" height="256" rx="10" fill="url(#r)" stroke="{EDGE}" stroke-width="3"/>
  {bands}
  <rect x="9" y="4" width="4" height="248" rx="2" fill="#fff" opacity="0.25"/>'''


def hub():
    """The bolt at a swing's pivot or a spinner's axle."""
    return f'''
  <defs>{radial("h", "#f2f4f8", "#8a93a6")}</defs>
  <circle cx="32" cy="32" r="29" fill="url(#h)" stroke="#5a6275" stroke-width="4"/>
  <circle cx="32" cy="32" r="12" fill="{HOT}" stroke="{HOT_EDGE}" stroke-width="3"/>
  <path d="M25 25 L39 39 M39 25 L25 39" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.8"/>'''


def main():
    write("blade", blade(), 400, 64)
    write("spike_ball", spike_ball())
    write("pulse_orb", pulse_orb())
    write("crusher", crusher(), 256, 140)
    write("chain_rod", chain_rod(), 32, 256)
    write("hub", hub(), 64, 64)


if __name__ == "__main__":
    main()
