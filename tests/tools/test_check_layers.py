"""The include checker (tools/check_layers.py) on the real tree and on small planted trees.

Run from the repository root: python3 -m unittest discover tests/tools"""
import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_layers  # noqa: E402


def plant(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(check_layers.check(ROOT), [])

    def test_each_planted_edge_is_named(self):
        cases = [
            # (file, include, what the message must name)
            ("engine/physics/a.h", "engine/audio/b.h", "engine/physics may not include engine/audio"),
            ("engine/audio/a.h", "engine/render/b.h", "engine/audio may not include engine/render"),
            ("engine/save/a.h", "engine/input/b.h", "engine/save may not include engine/input"),
            ("engine/core/a.h", "engine/platform/b.h", "engine/core may not include engine/platform"),
            ("engine/platform/a.h", "engine/backends/sdl/b.h",
             "engine/platform may not include engine/backends"),
            ("engine/ui/a.h", "engine/engine.h", "engine/ui may not include engine"),
            ("engine/engine.h", "game/core/b.h", "engine may not include game/core"),
            ("adnet/a.h", "game/ads/b.h", "adnet may not include game/ads"),
            ("game/core/a.h", "app/b.h", "game/core may not include app"),
            ("game/economy/a.h", "game/level/b.h", "game/economy may not include game/level"),
            ("game/ads/a.h", "game/ui/b.h", "game/ads may not include game/ui"),
            ("game/ui/a.h", "engine/backends/sdl/b.h", "game/ui may not include engine/backends"),
        ]
        for src, dst, message in cases:
            with self.subTest(src=src, dst=dst), tempfile.TemporaryDirectory() as root:
                plant(root, {src: f'#pragma once\n#include "{dst}"\n', dst: "#pragma once\n"})
                wrong = check_layers.check(root)
                self.assertEqual(len(wrong), 1, wrong)
                self.assertIn(f"{src}:2:", wrong[0])
                self.assertIn(message, wrong[0])

    def test_allowed_edges_pass(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, {
                "engine/ui/a.h": '#include "engine/render/b.h"\n#include "engine/ui/c.h"\n#include "d.h"\n',
                "engine/backends/sdl/a.cpp": '#include "engine/platform/platform.h"\n',
                "game/ui/a.cpp": '#include "game/core/b.h"\n#include "adnet/c.h"\n',
                "game/register_game.cpp": '#include "game/economy/b.h"\n',
                "app/a.cpp": '#include "engine/backends/sdl/b.h"\n#include "game/ui/c.h"\n',
            })
            self.assertEqual(check_layers.check(root), [])

    def test_a_module_missing_from_the_table_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, {"game/network/a.h": "#pragma once\n"})
            wrong = check_layers.check(root)
            self.assertEqual(len(wrong), 1, wrong)
            self.assertIn("game/network is not in the table", wrong[0])


if __name__ == "__main__":
    unittest.main()
