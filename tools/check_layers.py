#!/usr/bin/env python3
"""Checks that includes point one way: from the app to the game to the engine and the advert
network, and inside the engine from higher modules to lower ones only. Run from anywhere:
python3 tools/check_layers.py [repo root]. Prints each include that points the wrong way and
exits 1 when there is one."""
import os
import re
import sys

# Lower number = lower layer. A file may include its own layer or a lower one.
ENGINE_MODULES = {
    "core": 0,
    "platform": 1,  # the backend interface; its sdl/ and headless/ backends sit at the top
    "input": 2,
    "save": 2,
    "scene": 3,
    "motion": 4,
    "physics": 5,
    "audio": 5,
    "render": 5,
    "ui": 6,
}
TOP = 7  # engine/engine.*, engine/engine_components.*, the platform backends
LAYERS = {"engine": 0, "adnet": 1, "game": 2, "app": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def engine_level(rel):
    parts = rel.split("/")
    if len(parts) == 2:
        return TOP
    if parts[1] == "platform" and len(parts) > 3:
        return TOP
    return ENGINE_MODULES.get(parts[1], TOP)


def level(rel):
    top = rel.split("/")[0]
    return (LAYERS[top], engine_level(rel) if top == "engine" else 0)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    wrong = []
    for layer in LAYERS:
        for dirpath, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or m.group(1).split("/")[0] not in LAYERS:
                            continue
                        if level(m.group(1)) > level(rel):
                            wrong.append(f"{rel}:{number}: includes {m.group(1)}, a higher layer")
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
