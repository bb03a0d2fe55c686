#!/usr/bin/env python3
"""Checks every include of the project's own headers against a table of allowed edges: which
module may include which. Run from anywhere: python3 tools/check_layers.py [repo root]. Prints
each include that the table does not allow and exits 1 when there is one.

A module is a folder: engine/core, engine/ui, engine/backends, ..., adnet, game/core, game/ui,
..., app. Files straight in engine/ (the frame loop) form the module "engine", files straight
in game/ (the registration of the game's components) the module "game". A module may always
include itself. Anything not in the table is refused, so a new edge is a decision written here,
never an accident."""
import os
import re
import sys

ENGINE_MODULES = ["core", "platform", "input", "save", "scene", "motion", "physics", "audio",
                  "render", "ui"]

# The engine, lowest first. Siblings (input and save; physics, audio and render) never include
# one another, so no cycle can form between them.
ALLOWED = {
    "engine/core": set(),
    "engine/platform": {"engine/core"},  # the backend interface and the draw list: a low layer
    "engine/input": {"engine/core", "engine/platform"},
    "engine/save": {"engine/core", "engine/platform"},
    "engine/scene": {"engine/core", "engine/platform", "engine/input", "engine/save"},
    "engine/motion": {"engine/core", "engine/platform", "engine/scene"},
    "engine/physics": {"engine/core", "engine/platform", "engine/scene", "engine/motion"},
    "engine/audio": {"engine/core", "engine/platform", "engine/scene"},
    "engine/render": {"engine/core", "engine/platform", "engine/scene", "engine/motion"},
    "engine/ui": {"engine/core", "engine/platform", "engine/input", "engine/save", "engine/scene",
                  "engine/motion", "engine/render"},
}
ENGINE_ALL = {f"engine/{m}" for m in ENGINE_MODULES}
# The frame loop sits on every module; the backends (sdl, headless, web) implement the platform
# interface on top of the modules, beside the frame loop, and nothing in the engine includes them.
ALLOWED["engine"] = set(ENGINE_ALL)
ALLOWED["engine/backends"] = set(ENGINE_ALL)
# The advert network knows the engine, nothing of the game.
ALLOWED["adnet"] = ENGINE_ALL | {"engine"}

# The game's folders, with the edges its classes need as they are: the managers reach one
# another through their Instance, so some folders call each other both ways (core and ui, core
# and level). What is not listed (economy -> level, ads -> ui, feedback -> level, ...) fails.
GAME_NEEDS = {
    "game/core": {"game/feedback", "game/level", "game/ui"},
    "game/ui": {"game/ads", "game/core", "game/economy", "game/feedback", "game/level"},
    "game/level": {"game/core", "game/ui"},
    "game/economy": {"game/ads", "game/core"},
    "game/feedback": {"game/ads", "game/core"},
    "game/ads": set(),
}
GAME_BASE = ENGINE_ALL | {"adnet"}
for folder, needs in GAME_NEEDS.items():
    ALLOWED[folder] = GAME_BASE | needs
ALLOWED["game"] = GAME_BASE | set(GAME_NEEDS)  # register_game: every component type
# The app assembles everything: the engine with its backends, the network and the game.
ALLOWED["app"] = ENGINE_ALL | {"engine", "engine/backends", "adnet", "game"} | set(GAME_NEEDS)

ROOTS = ("engine", "adnet", "game", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def module(rel):
    """The module of a path relative to the repository root, or None when it is not ours."""
    parts = rel.split("/")
    if parts[0] not in ROOTS:
        return None
    if parts[0] in ("engine", "game"):
        return parts[0] if len(parts) == 2 else f"{parts[0]}/{parts[1]}"
    return parts[0]


def check(root):
    """Returns a list of 'file:line: message' for every include the table does not allow."""
    wrong = []
    for top in ROOTS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                src = module(rel)
                if src not in ALLOWED:
                    wrong.append(f"{rel}: module {src} is not in the table of tools/check_layers.py")
                    continue
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        dst = module(m.group(1))
                        if dst is None or dst == src:
                            continue
                        if dst not in ALLOWED[src]:
                            wrong.append(f"{rel}:{number}: includes {m.group(1)}: {src} may not "
                                         f"include {dst} (tools/check_layers.py)")
    return wrong


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    wrong = check(root)
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
