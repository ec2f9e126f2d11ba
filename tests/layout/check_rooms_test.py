#!/usr/bin/env python3
"""The rooms' check catches each breach planted in a copy of the tree, and the tree passes.

Each row plants one breach in a copy of the sources and CMakeLists: a line added to a file, or
a piece of it replaced; the check must fail and say, on one line, each word of the row.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_rooms.py")
ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else CHECK.parents[2]).resolve()

# (file, what it says now or "" to add a line at its end, what it says instead, words said)
BREACHES = (
    # libraries in angle brackets, each outside the files its row allows
    ("hosts/core/session.cpp", "", "#include <SDL.h>", ("hosts/core/session.cpp", "<SDL.h>")),
    ("hosts/core/session.cpp", "", "#include <emscripten.h>",
     ("hosts/core/session.cpp", "<emscripten.h>")),
    ("hosts/desktop/events.cpp", "", "#include <X11/Xlib.h>",
     ("hosts/desktop/events.cpp", "<X11/Xlib.h>")),
    ("hosts/desktop/captures.cpp", "", "#include <png.h>",
     ("hosts/desktop/captures.cpp", "<png.h>")),
    ("hosts/desktop/settings.cpp", "", "#include <CLI/CLI.hpp>",
     ("hosts/desktop/settings.cpp", "<CLI/CLI.hpp>")),
    ("hosts/desktop/options.cpp", "", "#include <ini.h>",
     ("hosts/desktop/options.cpp", "<ini.h>")),
    ("tools/steering.cpp", "", "#include <gtest/gtest.h>",
     ("tools/steering.cpp", "<gtest/gtest.h>")),
    ("tests/session_test.cpp", "", "#include <benchmark/benchmark.h>",
     ("tests/session_test.cpp", "<benchmark/benchmark.h>")),
    ("playfield/count.cpp", "", "#include <stdio.h>",
     ("playfield/count.cpp", "<stdio.h>", "not of the standard library")),
    # the system, outside platform/
    ("pc/clock.cpp", "", "#include <unistd.h>", ("pc/clock.cpp", "<unistd.h>", "platform/")),
    ("pc/clock.cpp", "", 'static const char* home() { return std::getenv("HOME"); }',
     ("pc/clock.cpp", "getenv()")),
    ("replay/replay_file.cpp", "", 'static int moved() { return ::rename("a", "b"); }',
     ("replay/replay_file.cpp", "rename()")),
    ("screen/changed_boxes.cpp", "", 'static int gone() { return remove("a"); }',
     ("screen/changed_boxes.cpp", "remove()")),
    ("icon/icon.cpp", "", "static const char* why() { return strerror(1); }",
     ("icon/icon.cpp", "strerror()")),
    ("pc/files.cpp", "", "static int last() { return errno; }", ("pc/files.cpp", "errno")),
    ("capture/file.cpp", "", 'static const char* home() { return std::getenv("HOME"); }',
     ("capture/file.cpp", "getenv()")),
    # the rooms' own headers
    ("tools/steering.cpp", "", '#include "hosts/desktop/desktop.hpp"',
     ("tools/steering.cpp", '"hosts/desktop/desktop.hpp"')),
    ("bench/frame_benchmark.cpp", "", '#include "hosts/web/web_host.hpp"',
     ("bench/frame_benchmark.cpp", '"hosts/web/web_host.hpp"')),
    ("programs/desktop_main.cpp", "", '#include "hosts/scripted/scripted_host.hpp"',
     ("programs/desktop_main.cpp", "hosts/desktop", "hosts/scripted")),
    ("pc/video.cpp", "", '#include "flow/game.hpp"', ("pc/video.cpp", '"flow/game.hpp"')),
    ("playfield/count.hpp", "", '#include "flow/game.hpp"',
     ("loop: ", "flow/game -> playfield/count -> flow/game")),
    # a link that no include asks for
    ("CMakeLists.txt", "", "target_link_libraries(orchard_screen PRIVATE orchard_icon)",
     ("CMakeLists.txt", "orchard_screen links orchard_icon")),
)

# What is not a call on the system: the standard library's and a room's own functions of the
# same names, members, and words in comments and strings.
LAWFUL = "\n".join((
    "static void tidy(const std::filesystem::path& p) { std::filesystem::remove(p); }",
    "static void move(const fs::path& a, const fs::path& b) { fs::rename(a, b); }",
    "static void drop(Shelf& shelf, Shelf* other) { shelf.remove(1); other->remove(2); }",
    "// errno, getenv() and strerror() are platform/'s",
    'static const char* words = "getenv(\\"HOME\\") errno";',
))


def check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True,
                          text=True)


class RoomsCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.copy = pathlib.Path(cls.folder.name)
        for path in ROOT.rglob("*"):
            relative = path.relative_to(ROOT)
            if path.is_file() and relative.parts[0] != ".git" and (
                    path.suffix in (".cpp", ".hpp") or path.name == "CMakeLists.txt"):
                (cls.copy / relative).parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(path, cls.copy / relative)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def planted(self, relative, old, new):
        path = self.copy / relative
        text = path.read_text()
        self.assertTrue(old == "" or old in text, f"{relative} no longer says {old}")
        path.write_text(text.replace(old, new, 1) if old else text + "\n" + new + "\n")
        self.addCleanup(path.write_text, text)

    def test_the_tree_passes(self):
        run = check(ROOT)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_each_planted_breach_is_named(self):
        for relative, old, new, words in BREACHES:
            with self.subTest(relative=relative, planted=new):
                self.planted(relative, old, new)
                run = check(self.copy)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertTrue(any(all(word in line for word in words)
                                    for line in run.stdout.splitlines()),
                                f"no line names {words}:\n{run.stdout}{run.stderr}")
                self.doCleanups()

    def test_what_only_shares_a_name_with_the_system_passes(self):
        self.planted("pc/files.cpp", "", LAWFUL)
        run = check(self.copy)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
