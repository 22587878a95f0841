"""The floor check on small source trees: a clean tree passes, an upward include, a game folder that
includes a backend and a folder on no floor are each named with their file and line, exit 1."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "check-layers")


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class CheckLayers(unittest.TestCase):
    def test_includes_that_point_down_pass(self):
        code, out = run({
            "engine/core/a.h": "#pragma once\n",
            "game/b.h": '#include "engine/core/a.h"\n',
            "ui/c.cpp": '#include "game/b.h"\n#include <vector>\n',
        })
        self.assertEqual(code, 0, out)
        self.assertIn("every include points down, no cycle", out)

    def test_each_wrong_include_is_named_with_file_line_and_floors(self):
        cases = [
            ({"engine/a.h": '\n#include "game/b.h"\n', "game/b.h": ""},
             'src/engine/a.h:2: includes game/b.h (game, floor game) above engine (floor engine)'),
            ({"progression/a.h": '#include "ui/b.h"\n', "ui/b.h": ""},
             'src/progression/a.h:1: includes ui/b.h (ui, floor features) above progression (floor features)'),
            ({"game/a.cpp": '#include "platform/sdl/w.h"\n', "platform/sdl/w.h": ""},
             'src/game/a.cpp:1: includes platform/sdl/w.h (platform/sdl, floor platform) not for game'),
            ({"gadgets/a.h": ""}, "src/gadgets/a.h: its folder stands on no floor"),
        ]
        for tree, message in cases:
            with self.subTest(message=message):
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_a_missing_root_is_a_usage_error(self):
        done = subprocess.run([sys.executable, SCRIPT, "--root", "/nonexistent/tree"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("--root needs an existing folder", done.stderr)


if __name__ == "__main__":
    unittest.main()
