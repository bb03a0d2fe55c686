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
    """A pendulum arm hanging from its pivot at the object's origin, drawn and solid along -y."""
    return {"name": name, "tag": "enemy", "position": [0, 0, 0],
            "components": [body(), {"type": "BoxCollider", "size": [0.16, r(length)], "offset": [0, r(-length / 2)]},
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


# 00: a wide gap; it moves left or right from one course to the next.
obstacle("wide_gap", 0.46, wall_bars(0.23, -1.15, 1.15), coin_line(0, -0.9, 0, 1.1, 3), (0, -1, 1))

# 01: three blocks in steps; coins on the diagonal between them.
obstacle("steps", 3.0, [block("BlockA", -1.6, 0.35), block("BlockB", 0.2, 1.5), block("BlockC", 1.9, 2.65)],
         [coin(-0.6, 0.5), coin(0.9, 1.1), coin(1.0, 2.4), coin(-0.6, 2.9)], (0, 0, 1))

# 02: two saws with the way between them.
obstacle("twin_saws", 1.0, [saw("LeftSaw", -1.35, 0.5), saw("RightSaw", 1.35, 0.5)],
         coin_line(0, -0.6, 0, 1.6, 3), (0, -1, 1))

# 03: one bar sliding slowly from side to side.
obstacle("slow_slider", 0.46, [bar("Slider", -1.3, 0.23, 2.6, extra=[moving(1, 2.0, startpoint=-1.3, endpoint=1.3)])],
         [coin(-2.1, 0.23), coin(2.1, 0.23), coin(0, 1.3)], (0, 0, 0))

# 04: a zigzag of bars from alternate walls.
# The character climbs far more than it drifts (a tap: about 3 up, 1 across), so bars that make
# it change sides stand well apart.
obstacle("zigzag", 4.46, [bar("LowBar", -1.35, 0.23, 3.3, extra=[edge(1.15)]),
                          bar("HighBar", 1.35, 4.23, 3.3, extra=[edge(1.15)])],
         [coin(1.5, 0.23), coin(1.1, 1.5), coin(0.2, 2.6), coin(-0.8, 3.4), coin(-1.4, 4.23)], (0, 0, 0))


def write_all():
    for f in os.listdir(OUT):
        if f.startswith("obstacle_") and f[9:11].isdigit():
            os.remove(os.path.join(OUT, f))
    names = []
    for index, (name, height, (oid, xmin, xmax), parts, coins) in enumerate(SET):
        top = height + ROOT_ABOVE
        room = max(top + CLEAR, MIN_ROOM)
        shift = lambda o: dict(o, position=[o["position"][0], r(o["position"][1] - top), 0])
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
