#!/usr/bin/env python3
"""Writes the course's obstacle set: assets/templates/obstacle_NN_<name>.json, NN giving the order
from easiest to hardest that both course builders draw from (their template lists in scenes "Main"
and "Levels" name the files in that order).

Run from the repository root: python3 tools/make_obstacles.py
Then run the obstacle set's checks (updraft_tests --gtest_filter='ObstacleSet*'): every template
must load, carry its placement data and a "genrator" marker, fit in its room, and be passable from
several arrival times under both builders' placements.

How an obstacle is laid out. Each design below is drawn in its own frame: x across the course
(the view spans -3..3 once fitted, the walls stand at +-3), y = 0 at the lowest point any hazard
reaches, `height` the highest. The writer shifts it so that the template's root sits just above
the hazards (0.3 over `height`), and gives it the room `height + 0.3 + CLEAR` (at least MIN_ROOM): each obstacle then
keeps its own hazards inside its room, and consecutive obstacles leave at least CLEAR + 0.3 of open
air between them (2 more in endless mode, which adds a spacing). The marker the character touches
to ask for the next obstacle lies across the whole course 0.5 below the lowest hazard, so a
boosting character clears an obstacle as it enters it.

Placement (the builders' `Obstacle` data): free obstacles take a whole x from [xmin, xmax);
obstacles whose parts find the view's edges themselves (EdgeDetactor, corner objects) stay at x 0.
Edge-pinned ones (id 1) are mirror-symmetric about their root, because the two builders pin ids 1
and 2 to opposite sides.

Hazards read as hazards: every part that kills is drawn in the dark metal and red of the obstacle
sprites (spikes, saw teeth, glowing orbs), carries the tag "enemy" and a solid collider a little
smaller than its drawing. Coins mark good lines: through gaps, round the safe side of a spinner."""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "templates")
CLEAR = 3.0        # open air kept below each obstacle's hazards, inside its room
MIN_ROOM = 4.0     # even a thin obstacle keeps this much room
ROOT_ABOVE = 0.3   # the root sits this far above the highest hazard
MARKER_BELOW = 0.5


def r(v):
    return round(v, 3)


def xyz(x, y):
    return [r(x), r(y), 0]


# ---- parts ----

def body():
    return {"type": "Body", "bodyType": "kinematic", "gravityScale": 0}


def hazard(name, x, y, sprite, size, collider, rotation=0, extra=(), children=(), order=6, scale=None):
    o = {"name": name, "tag": "enemy", "position": xyz(x, y)}
    if rotation:
        o["rotation"] = r(rotation)
    if scale is not None:
        o["scale"] = scale
    o["components"] = [body(), collider, {"type": "Sprite", "sprite": sprite, "size": [r(size[0]), r(size[1])],
                                          "drawOrder": order}] + list(extra)
    if children:
        o["children"] = list(children)
    return o


def bar(name, x, y, length, rotation=0, extra=(), sprite="spike_bar"):
    """A spiked bar: drawn 0.8 tall (spikes included), solid 0.46 tall."""
    return hazard(name, x, y, sprite, (length + 0.1, 0.8), {"type": "BoxCollider", "size": [r(length), 0.46]},
                  rotation, extra, order=5)


def blade(name, x, y, length, rotation=0, extra=()):
    """A spinning blade: a long serrated bar with a hub in its middle."""
    return hazard(name, x, y, "blade", (length + 0.1, 0.5), {"type": "BoxCollider", "size": [r(length), 0.3]},
                  rotation, extra, order=6)


def saw(name, x, y, radius=0.5, extra=(), spin=200):
    spinner = [{"type": "Rotator", "m_rotationspeed": spin}] if spin else []
    return hazard(name, x, y, "saw", (radius * 2.3, radius * 2.3), {"type": "CircleCollider", "radius": r(radius)},
                  extra=spinner + list(extra), order=6)


def ball(name, x, y, radius=0.32, extra=()):
    """A spiked ball (pendulum weights, orbiting balls)."""
    return hazard(name, x, y, "spike_ball", (radius * 2.6, radius * 2.6),
                  {"type": "CircleCollider", "radius": r(radius)}, extra=extra, order=7)


def orb(name, x, y, radius=0.35, extra=()):
    """A glowing orb: drawn with its warning halo, solid at its core's size."""
    return hazard(name, x, y, "pulse_orb", (radius * 2.8, radius * 2.8),
                  {"type": "CircleCollider", "radius": r(radius)}, extra=extra, order=6)


def block(name, x, y, w=0.7, h=None, extra=(), sprite="spike_block"):
    h = w if h is None else h
    return hazard(name, x, y, sprite, (w * 1.2, h * 1.2), {"type": "BoxCollider", "size": [r(w), r(h)]},
                  extra=extra, order=6)


def crusher(name, x, y, w=1.0, h=0.55, extra=()):
    """A hazard-striped block: the sliding rows and conveyors."""
    return hazard(name, x, y, "crusher", (w + 0.08, h + 0.08), {"type": "BoxCollider", "size": [r(w), r(h)]},
                  extra=extra, order=6)


def rod(name, length, extra=(), children=()):
    """A pendulum arm hanging from its pivot: its object sits halfway down, so the drawing and
    the collider (both centred on it) run from the pivot to the weight at the arm's end; the
    children are placed from the arm's middle."""
    return {"name": name, "tag": "enemy", "position": [0, r(-length / 2), 0],
            "components": [body(), {"type": "BoxCollider", "size": [0.16, r(length)]},
                           {"type": "Sprite", "sprite": "chain_rod", "size": [0.22, r(length)], "drawOrder": 5}]
            + list(extra), "children": list(children)}


def pivot(name, x, y, extra=(), children=(), rotation=0, scale=None):
    """A part that only carries others (a swing's pivot, a spinner's hub): a bolt drawn on top."""
    o = {"name": name, "position": xyz(x, y)}
    if rotation:
        o["rotation"] = r(rotation)
    if scale is not None:
        o["scale"] = scale
    o["components"] = list(extra)
    o["children"] = list(children)
    return o


def bolt(name="Bolt", size=0.34):
    return {"name": name, "components": [{"type": "Sprite", "sprite": "hub", "size": [size, size], "drawOrder": 8}]}


def coin(x, y):
    return {"template": "coin", "position": xyz(x, y)}


def mirrored_coins(points):
    """Coins of an obstacle pinned to a wall: each on both sides of its root, one of the pair
    inside the course whichever wall the builder picks (the other lies beyond the far wall)."""
    return [coin(sx * x, y) for x, y in points for sx in (-1, 1)]


def coin_line(x0, y0, x1, y1, n):
    if n == 1:
        return [coin(x0, y0)]
    return [coin(x0 + (x1 - x0) * k / (n - 1), y0 + (y1 - y0) * k / (n - 1)) for k in range(n)]


# ---- motion (the game's six components) ----

def moving(effect, move_time, ease="InOutSine", **kw):
    c = {"type": "MovingEffect", "m_effectid": effect, "m_movetime": move_time, "m_ease": ease}
    for k, v in kw.items():
        c["m_" + k] = [r(v[0]), r(v[1])] if isinstance(v, (list, tuple)) else (r(v) if isinstance(v, float) else v)
    return c


def swing(start, to, time, ease="InOutSine"):
    return {"type": "RotationSequence", "m_startfrom": start, "m_to": to, "m_time": time, "m_ease_1": ease}


def spin(speed):
    return {"type": "Rotator", "m_rotationspeed": speed}


def effects(effect=0, rotate=None, target=None, speed=120, time=1.0, start=0.0, end=0.0, ease="Linear"):
    c = {"type": "ObstacleEffects", "m_effectid": effect, "m_rotationspeed": speed, "m_effecttime": time,
         "m_startpoint": r(start), "m_endpoint": r(end), "m_ease": ease}
    if rotate:
        c["m_obstacletorotate"] = rotate
    if target:
        c["m_obstacletoeffect"] = target
    return c


def wrap(target, speed, reverse=False):
    return {"type": "Effect_1", "m_transformtomove": target, "m_speed": speed, "m_reverse": reverse}


def diagonal(target, speed):
    return {"type": "Effect_2", "m_transformtomove": target, "m_speed": speed}


def edge(distance):
    return {"type": "EdgeDetactor", "m_safedistance": distance}


# ---- the set, easiest first ----
# Each entry: name, height of the hazard zone, placement (id, xmin, xmax), parts, coins.

SET = []


def obstacle(name, height, parts, coins=(), placement=(0, 0, 0)):
    SET.append((name, height, placement, list(parts), list(coins)))


def wall_bars(y, gap_left, gap_right, length=4.0):
    """Two bars reaching the walls with a gap between gap_left and gap_right."""
    return [bar("LeftBar", gap_left - length / 2, y, length), bar("RightBar", gap_right + length / 2, y, length)]


# a wide gap; it moves left or right from one course to the next.
obstacle("wide_gap", 0.46, wall_bars(0.23, -1.15, 1.15), coin_line(0, -0.9, 0, 1.1, 3), (0, -1, 1))

# three blocks in steps; coins on the diagonal between them.
obstacle("steps", 3.0, [block("BlockA", -1.6, 0.35), block("BlockB", 0.2, 1.5), block("BlockC", 1.9, 2.65)],
         [coin(-0.6, 0.5), coin(0.9, 1.1), coin(1.0, 2.4), coin(-0.6, 2.9)], (0, 0, 1))

# two saws with the way between them.
obstacle("twin_saws", 0.9, [saw("LeftSaw", -1.5, 0.45, 0.45), saw("RightSaw", 1.5, 0.45, 0.45)],
         coin_line(0, -0.6, 0, 1.5, 3), (0, -1, 1))

# one bar sliding slowly from side to side.
obstacle("slow_slider", 0.46, [bar("Slider", -1.3, 0.23, 2.6, extra=[moving(1, 2.0, startpoint=-1.3, endpoint=1.3)])],
         [coin(-2.1, -0.8), coin(2.1, -0.8), coin(0, 1.3)], (0, 0, 0))

# a zigzag of bars from alternate walls.
# The character climbs far more than it drifts (a tap: about 3 up, 1 across), so bars that make
# it change sides stand well apart.
obstacle("zigzag", 4.46, [bar("LowBar", -1.45, 0.23, 3.1, extra=[edge(1.05)]),
                          bar("HighBar", 1.45, 4.23, 3.1, extra=[edge(1.05)])],
         [coin(1.5, 0.23), coin(1.1, 1.5), coin(0.2, 2.6), coin(-0.8, 3.4), coin(-1.4, 4.23)], (0, 0, 0))



# one blade spinning in the middle of the way.
obstacle("spinner", 2.7, [blade("Blade", 0, 1.35, 2.4, extra=[spin(100)])],
         coin_line(-2.1, 0.4, -2.1, 2.3, 3) + coin_line(2.1, 0.4, 2.1, 2.3, 3), (0, -1, 1))

# a gate whose gap slides from side to side; its coins ride with it.
obstacle("gate_slide", 0.46, [pivot("Gate", -1.0, 0.23, extra=[moving(1, 1.8, startpoint=-1.0, endpoint=1.0)],
                                    children=[dict(bar("LeftBar", -3.1, 0, 4.0)), dict(bar("RightBar", 3.1, 0, 4.0)),
                                              coin(0, 0), coin(0, 0.9)])],
         [coin(0, -0.9)])


def pendulum(name, x, pivot_y, length, start, to, time, weight=0.34):
    arm = rod("Rod", length, children=[ball("Weight", 0, -length / 2, weight)])
    return pivot(name, x, pivot_y, extra=[swing(start, to, time)], children=[arm, bolt()], rotation=start)


# a pendulum swinging across the middle.
obstacle("pendulum", 2.95, [pendulum("Pendulum", 0, 2.95, 2.2, -55, 55, 1.2)],
         [coin(-2.2, 0.6), coin(2.2, 0.6), coin(0, 3.4 - 3.0)], (0, -1, 1))


# a long slab from the wall sliding up and down; the way is along the other wall. Pinned to
# a wall: the slab is centred on it (the two builders pick opposite walls for the same id).
obstacle("wall_piston", 2.9, [bar("Piston", 0, 0.23, 8.0, extra=[moving(3, 1.4, startpoint=0.23, endpoint=2.67)])],
         mirrored_coins([(5.0, 0.9), (5.0, 2.0), (4.9, 3.4)]), (1, 0, 0))


def pulsing(name, x, y, radius, time):
    return orb(name, x, y, radius, extra=[effects(3, target=name, time=time)])


# three orbs that swell and shrink together; slip between them while they are small.
obstacle("pulse_orbs", 1.2, [pulsing("OrbA", -2.0, 0.6, 0.35, 0.7), pulsing("OrbB", 0, 0.6, 0.35, 0.7),
                             pulsing("OrbC", 2.0, 0.6, 0.35, 0.7)],
         [coin(-1.0, 0.6), coin(1.0, 0.6)])


def flipper(name, left, y, length, tilt, time):
    side = -1 if left else 1
    arm = bar("Arm", -side * length / 2, 0, length)
    return pivot(name, side * 3.0, y, extra=[effects(6, target=name, time=time)], children=[arm, bolt()],
                 rotation=-side * tilt)


# two flippers on the walls snap up and settle flat, over and over.
obstacle("flippers", 1.75, [flipper("LeftFlipper", True, 0.25, 2.2, 35, 1.4),
                            flipper("RightFlipper", False, 0.25, 2.2, 35, 1.4)],
         coin_line(0, -0.5, 0, 1.6, 3))


def conveyor(name, y, x_from, x_to, time, w=1.2):
    part = crusher(name, x_from, y, w, 0.5, extra=[moving(4, time, ease="Linear", endpoint=x_to)])
    part["scale"] = 0.2
    return part


# crushers growing on one side, riding across and vanishing, in two lanes.
obstacle("conveyor", 2.55, [conveyor("LowLane", 0.25, -2.3, 2.3, 1.8), conveyor("HighLane", 2.3, 2.3, -2.3, 1.5)],
         [coin(2.3, 0.25), coin(-2.3, 2.3), coin(0, 1.3)])

# a long blade turning on its axle in the wall (pinned to a wall, centred on it).
obstacle("wall_spinner", 4.5, [pivot("Axle", 0, 2.25, children=[blade("Blade", 0, 0, 4.4, extra=[spin(80)]), bolt()])],
         mirrored_coins([(4.4, 0.8), (4.6, 2.25), (4.4, 3.7)]), (1, 0, 0))


def runner(name, x, y, speed, start, rotation=0, radius=0.45):
    part = saw("Saw", start, start, radius)
    return pivot(name, x, y, extra=[diagonal("Saw", speed)], children=[part], rotation=rotation)


# a saw running up the diagonal, over and over. (Effect_2 reaches past the view's edge.)
runner_track = runner("Track", 0, 3.45, 2.2, -3)
runner_track["components"][0]["m_transformtomove"] = "Track/Saw"
obstacle("diagonal_runner", 7.9, [runner_track],
         [coin(-1.8, 5.2), coin(-1.0, 4.4), coin(1.0, 2.5), coin(1.8, 1.7)])


def cross(name, x, y, length, speed, blades=2):
    arms = [blade(f"Blade{k}", 0, 0, length, rotation=180 * k / blades) for k in range(blades)]
    return pivot(name, x, y, extra=[effects(0, rotate=name, speed=speed)], children=arms + [bolt()])


# a cross of blades turning in the middle.
obstacle("cross_spinner", 2.9, [cross("Cross", 0, 1.45, 2.6, 70)],
         coin_line(-2.2, 0.3, -2.2, 2.6, 3) + coin_line(2.2, 0.3, 2.2, 2.6, 3), (0, -1, 1))

# a gap in a wall of bars, and a crusher riding up and down through it.
obstacle("elevator", 3.0, wall_bars(1.5, -1.3, 1.3) +
         [crusher("Lift", 0, 0.25, 0.8, 0.5, extra=[moving(3, 1.6, startpoint=0.25, endpoint=2.75)])],
         [coin(-1.6, 2.5), coin(1.6, 2.5), coin(0, 3.6)])


def wrapping_row(name, y, speed, count=3, w=0.9):
    spacing = 6.0 / count
    parts = [crusher(f"{name}{k}", -3 + spacing * (k + 0.5), 0, w, 0.5) for k in range(count)]
    return pivot(name, 0, y, extra=[wrap(f"{name}/{name}{k}", speed, speed < 0) for k in range(count)],
                 children=parts)


# a row of crushers sliding right and coming back round from the left.
obstacle("wrap_row", 0.5, [wrapping_row("Row", 0.25, 1.3)], [coin(0, -0.8), coin(0, 1.3)])

# two saws sliding past each other.
obstacle("saw_crossing", 0.9, [saw("SawA", -2.2, 0.45, 0.45, extra=[moving(1, 1.4, startpoint=-2.2, endpoint=2.2)]),
                               saw("SawB", 2.2, 0.45, 0.45, extra=[moving(1, 1.4, startpoint=2.2, endpoint=-2.2)])],
         [coin(0, 0.45), coin(0, 1.5)])

# a great cross turning on its axle in the wall (pinned to a wall, centred on it).
obstacle("wall_cross", 7.9, [cross("Cross", 0, 3.95, 7.6, 45)],
         mirrored_coins([(5.0, 1.5), (5.0, 3.95), (5.0, 6.4)]), (1, 0, 0))


def jaw(name, left, y, length, time):
    side = -1 if left else 1
    return bar(name, side * 2.5, y, length,
               extra=[moving(1, time, endpoint=side * 1.35, cornerobject=True, left=left)])


# jaws from the corners snap together in the middle and open again.
obstacle("jaws", 0.46, [jaw("LeftJaw", True, 0.23, 2.3, 0.9), jaw("RightJaw", False, 0.23, 2.3, 0.9)],
         [coin(0, -0.8), coin(0, 0.23), coin(0, 1.2)])


def random_blade(name, x, y, length, speed=0):
    extra = [effects(2, target=name)] + ([spin(speed)] if speed else [])
    return blade(name, x, y, length, extra=extra)


# three short blades at random angles, new ones on every course; the middle one turns.
obstacle("random_blades", 1.4, [random_blade("BladeA", -2.15, 0.7, 1.3), random_blade("BladeB", 0, 0.7, 1.3, 45),
                                random_blade("BladeC", 2.15, 0.7, 1.3)],
         [coin(-1.07, 0.7), coin(1.07, 0.7)])

# two pendulums swinging side by side.
obstacle("double_pendulum", 2.75, [pendulum("LeftPendulum", -1.2, 2.75, 2.0, -50, 50, 0.9, 0.34),
                                   pendulum("RightPendulum", 1.2, 2.75, 2.0, -50, 50, 0.9, 0.34)],
         [coin(0, 0.6), coin(0, 1.6)])

# two saws crossing on diagonal runs.
obstacle("crossing_runs", 3.0, [saw("SawA", -2.2, 0.5, 0.5, extra=[moving(2, 1.1, sp=(-2.2, 0.5), ep=(2.2, 2.5))]),
                                saw("SawB", 2.2, 0.5, 0.5, extra=[moving(2, 1.1, sp=(2.2, 0.5), ep=(-2.2, 2.5))])],
         [coin(0, 0.3), coin(-2.2, 2.6), coin(2.2, 2.6)])


def orbit(name, x, y, radius, speed, balls=2, pulse=0.0, weight=0.32):
    parts = [ball(f"Ball{k}", radius * math.cos(2 * math.pi * k / balls), radius * math.sin(2 * math.pi * k / balls),
                  weight) for k in range(balls)]
    fx = effects(1 if pulse else 0, rotate=name, target=name if pulse else None, speed=speed, time=pulse or 1.0)
    return pivot(name, x, y, extra=[fx], children=parts)


def hub_hazard(name, x, y, radius=0.26):
    return hazard(name, x, y, "hub", (radius * 2.4, radius * 2.4), {"type": "CircleCollider", "radius": radius}, order=8)


# two balls orbiting a hub, their orbit breathing in and out.
obstacle("orbiter", 4.95, [orbit("Orbit", 0, 2.5, 1.75, 120, balls=3, pulse=0.6, weight=0.36), hub_hazard("Hub", 0, 2.5)],
         [coin(-2.4, 2.05), coin(2.4, 2.05)])

# two rows of crushers sliding opposite ways.
obstacle("wrap_rows", 3.1, [wrapping_row("LowRow", 0.25, 1.3), wrapping_row("HighRow", 2.85, -1.3)],
         [coin(0, 1.55)])


def spinning_blade(name, x, y, length, speed):
    return blade(name, x, y, length, extra=[spin(speed)])


# two blades turning against each other.
obstacle("twin_spinners", 2.8, [spinning_blade("LeftBlade", -1.45, 1.4, 2.5, 130),
                                spinning_blade("RightBlade", 1.45, 1.4, 2.5, -130)],
         [coin(0, 0.5), coin(0, 1.25), coin(0, 2.0)])


# the zigzag's bars slide in and out of the walls by turns.
obstacle("zig_sliders", 4.46, [bar("LowBar", -1.35, 0.23, 3.3, extra=[moving(1, 0.8, startpoint=-1.35, endpoint=-2.55)]),
                               bar("HighBar", 2.55, 4.23, 3.3, extra=[moving(1, 0.8, startpoint=2.55, endpoint=1.35)])],
         [coin(0, 1.3), coin(0, 2.3), coin(0, 3.3)])

# a blade turning below a bar sliding from side to side.
obstacle("spin_and_slide", 3.85, [spinning_blade("Blade", 0, 1.35, 2.6, 120),
                                  bar("Slider", -1.4, 3.62, 2.8, extra=[moving(1, 1.2, startpoint=-1.4, endpoint=1.4)])],
         [coin(-2.2, 1.2), coin(2.2, 1.2), coin(0, 2.6)])

# a row of three pendulums swinging together.
obstacle("pendulum_row", 2.35, [pendulum("PendulumA", -2.0, 2.35, 1.6, -45, 45, 1.0, 0.3),
                                pendulum("PendulumB", 0, 2.35, 1.6, -45, 45, 1.0, 0.3),
                                pendulum("PendulumC", 2.0, 2.35, 1.6, -45, 45, 1.0, 0.3)],
         [coin(-1.0, 0.5), coin(1.0, 0.5)])


def ring(name, x, y, radius, speed, positions=8, missing=(2, 6), pulse=0.0, weight=0.3):
    parts = [ball(f"Ball{k}", radius * math.cos(2 * math.pi * k / positions), radius * math.sin(2 * math.pi * k / positions),
                  weight) for k in range(positions) if k not in missing]
    fx = effects(1 if pulse else 0, rotate=name, target=name if pulse else None, speed=speed, time=pulse or 1.0)
    return pivot(name, x, y, extra=[fx], children=parts)


# a turning ring of spiked balls with two gaps: go through when they line up.
obstacle("ring_gate", 4.5, [ring("Ring", 0, 2.25, 1.9, 65, weight=0.34)], [coin(0, 1.6), coin(0, 2.3), coin(0, 3.0)])

# two rows of swelling orbs.
obstacle("pulse_grid", 3.6, [pulsing("OrbA", -2.0, 0.6, 0.35, 0.7), pulsing("OrbB", 0, 0.6, 0.35, 0.7),
                             pulsing("OrbC", 2.0, 0.6, 0.35, 0.7), pulsing("OrbD", -3.0, 3.0, 0.35, 0.9),
                             pulsing("OrbE", -1.0, 3.0, 0.35, 0.9), pulsing("OrbF", 1.0, 3.0, 0.35, 0.9),
                             pulsing("OrbG", 3.0, 3.0, 0.35, 0.9)],
         [coin(-1.0, 0.6), coin(1.0, 0.6), coin(-2.0, 3.0), coin(0, 3.0), coin(2.0, 3.0)])

# three rows of crushers, each its own way and speed.
obstacle("triple_wrap", 5.7, [wrapping_row("RowA", 0.25, 1.2), wrapping_row("RowB", 2.85, -1.5),
                              wrapping_row("RowC", 5.45, 1.8)],
         [coin(0, 1.55), coin(0, 4.15)])

# a small cross turning inside two orbiting balls turning the other way.
obstacle("cross_orbit", 5.1, [cross("Cross", 0, 2.55, 2.4, 140), orbit("Orbit", 0, 2.55, 2.2, -90, balls=4)],
         [coin(-2.6, 2.55), coin(2.6, 2.55)])


def saw_gate(name, y, x_from, x_to, time, gap=2.4):
    half = gap / 2
    return pivot(name, x_from, y, extra=[moving(1, time, startpoint=x_from, endpoint=x_to)],
                 children=[bar("LeftBar", -half - 2.0, 0, 4.0), bar("RightBar", half + 2.0, 0, 4.0),
                           saw("LeftSaw", -half, 0, 0.4), saw("RightSaw", half, 0, 0.4), coin(0, 0)])


# two sliding gates edged with saws, moving opposite ways.
obstacle("double_gate", 3.6, [saw_gate("LowGate", 0.4, -1.2, 1.2, 1.5), saw_gate("HighGate", 3.2, 1.2, -1.2, 1.3)],
         [coin(0, 1.8)])


# two saws running the two diagonals, crossing in the middle.
track_a = runner("TrackA", 0, 3.5, 2.8, -3, radius=0.5)
track_a["components"][0]["m_transformtomove"] = "TrackA/Saw"
track_b = runner("TrackB", 0, 3.5, 2.8, 0.5, rotation=90, radius=0.5)
track_b["components"][0]["m_transformtomove"] = "TrackB/Saw"
obstacle("diagonal_cross", 8.0, [track_a, track_b], [coin(-2.2, 3.45), coin(2.2, 3.45), coin(0, 0.6)])

# the ring gate again, breathing in and out as it turns.
obstacle("ring_pulse", 5.1, [ring("Ring", 0, 2.55, 1.8, 60, pulse=0.9)], [coin(0, 1.9), coin(0, 2.55), coin(0, 3.2)])

# the gauntlet: a conveyor, a turning blade above it, swelling orbs on top.
obstacle("gauntlet", 6.1, [conveyor("Lane", 0.25, -2.3, 2.3, 1.3), spinning_blade("Blade", 0, 2.95, 3.0, 130),
                           pulsing("OrbA", -2.2, 5.5, 0.35, 0.6), pulsing("OrbB", 0, 5.5, 0.35, 0.6),
                           pulsing("OrbC", 2.2, 5.5, 0.35, 0.6)],
         [coin(-2.3, 2.95), coin(2.3, 2.95), coin(-1.1, 4.4), coin(-1.1, 5.5), coin(1.1, 5.5)])


# The order both builders draw in, easiest first (the first 3 serve levels 1-5, the first 5 the
# start of an endless climb; see the pool tables of the two builders). The first ones are also
# those the --autoplay bot, which plans against the parts where they stand now, gets through.
ORDER = ["wide_gap", "twin_saws", "spinner", "wall_piston", "flippers", "wall_spinner", "cross_spinner", "pendulum",
         "slow_slider", "steps", "diagonal_runner", "wall_cross", "zigzag", "conveyor", "gate_slide",
         "diagonal_cross", "double_pendulum", "orbiter", "crossing_runs", "saw_crossing", "random_blades", "jaws",
         "ring_gate", "twin_spinners", "spin_and_slide", "pulse_orbs", "zig_sliders", "wrap_row", "cross_orbit",
         "ring_pulse", "elevator", "gauntlet", "pendulum_row", "wrap_rows", "double_gate", "triple_wrap",
         "pulse_grid"]


def write_all():
    for f in os.listdir(OUT):
        if f.startswith("obstacle_") and f[9:11].isdigit():
            os.remove(os.path.join(OUT, f))
    names = []
    by_name = {entry[0]: entry for entry in SET}
    assert sorted(by_name) == sorted(ORDER), "every design in ORDER once"
    for index, (name, height, (oid, xmin, xmax), parts, coins) in enumerate(by_name[n] for n in ORDER):
        top = height + ROOT_ABOVE
        room = max(top + CLEAR, MIN_ROOM)
        def shift(o):
            """A part of the root moved down by `top`, with the heights its own motion runs to."""
            o = dict(o, position=[o["position"][0], r(o["position"][1] - top), 0])
            for c in o.get("components", []):
                if c["type"] == "MovingEffect" and c["m_effectid"] == 3:
                    c["m_startpoint"], c["m_endpoint"] = r(c.get("m_startpoint", 0) - top), r(c.get("m_endpoint", 0) - top)
                if c["type"] == "MovingEffect" and c["m_effectid"] == 2:
                    c["m_sp"] = [c["m_sp"][0], r(c["m_sp"][1] - top)]
                    c["m_ep"] = [c["m_ep"][0], r(c["m_ep"][1] - top)]
            return o
        children = [shift(p) for p in parts]
        children.append({"name": "Marker", "tag": "genrator", "position": [0, r(-top - MARKER_BELOW), 0],
                         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [12, 0.3]}]})
        children += [shift(c) for c in coins]
        template = {"name": f"Obstacle{index:02d}_{name}",
                    "components": [{"type": "Obstacle", "m_obstacleid": oid, "m_mysafedistance": r(room),
                                    "m_minvaluex": xmin, "m_maxvaluex": xmax}],
                    "children": children}
        file = f"obstacle_{index:02d}_{name}"
        names.append(file)
        with open(os.path.join(OUT, file + ".json"), "w") as f:
            json.dump(template, f, indent=2)
            f.write("\n")
    return names


if __name__ == "__main__":
    for n in write_all():
        print(n)
