"""The comment check: on a tree of one planted file for each case of the
table it must refuse every comment that points at another program or
justifies the code by its own past (naming the file and the line the
phrase starts on) and let the rest pass, the same phrase in a literal or a
data file among them, so that neither a check that refuses everything nor
one that refuses nothing gets through; and it passes on the repository.
The source folders are read whatever their names (game/buildings, a folder
called build within them); only the top-level build folders are left out.
A file the check reads that is not valid UTF-8 is reported, not skipped."""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-comments")
REPOSITORY = os.path.join(HERE, "..", "..")

# (file, its text, the line to be refused on, or None when it passes). The
# words of the phrases are put in when a case is planted (PLANTED_WORDS), so
# that a plain search of the repository for them finds only what it should.
PLANTED_WORDS = {"{original}": "original", "{in-for}": "in for", "{always}": "always", "{before}": "before",
                 "{kept-for}": "kept for", "{part}": "Part", "{used-to}": "used to", "{historic}": "historically",
                 "{old-code}": "old code", "{once}": "once", "{doc}": "sp" + "ec"}
CASES = [
    # The phrases, in every kind of comment the check reads.
    ("engine/platform/clock.h", "// Milliseconds; wraps at 2^32 like the {original}.\n", 1),
    ("engine/core/converters.h", "int x;\n// The {original}'s `long`: signed 32-bit.\n", 2),
    ("engine/platform/window.cpp", "// Stands {in-for} CreateWindowExW.\n", 1),
    ("tests/core/test_a.cpp", "void f(); // stand {in-for} the hook\n", 1),
    ("engine/core/a.cpp", "int x; /* as the {original} did */\n", 1),
    ("engine/core/a.cpp", "/*\n * The file\n * stands {in-for} the registry.\n */\n", 3),
    ("engine/core/a.cpp", "// which is what the {original} printed\n", 1),
    ("engine/core/a.cpp", "// a listing, as the {original} start-up did\n", 1),
    ("engine/platform/a.cpp", "// Letters by the layout, as Windows does.\n", 1),
    ("engine/platform/a.cpp", "// As Direct3D: pixel centres on whole coordinates.\n", 1),
    ("engine/platform/a.cpp", "// A key goes down once, like DirectInput's.\n", 1),
    # Over the break between two comment lines, reported where it starts.
    ("engine/core/a.h", "#pragma once\n// It wraps at 2^32 like the\n// {original}.\n", 2),
    ("engine/core/a.h", "// wraps, as\n   // the {original} did\n", 1),
    # The other kinds of file.
    ("docs/notes.md", "# Notes\n\nThe clock wraps like the {original}.\n", 3),
    ("README.md", "Roadwright\n\nIts files stand {in-for} the system's calls.\n", 3),
    ("scripts/tool", "#!/usr/bin/env bash\nset -e  # like the {original}\n", 2),
    ("scripts/tool.sh", "echo hi\n# The {original}'s order.\n", 2),
    ("scripts/tool.py", '"""Reads the files\nas the {original} did."""\nx = 1\n', 2),
    ("scripts/tool", "#!/usr/bin/env python3\nx = 1  # stands {in-for} y\n", 2),
    ("game/a/CMakeLists.txt", "add_library(a STATIC a.cpp)  # stands {in-for} b\n", 1),
    ("tests/lsan.supp", "leak:libGLX\n# Known, as the {original} did.\n", 2),
    (".ci/run", "#!/usr/bin/env bash\n# Runs what the {original} ran, as the {original} did.\n", 2),
    # A behaviour justified by its own past.
    ("engine/media/a.cpp", "// The states, in the order the drawing has {always} set them.\n", 1),
    ("game/level/a.cpp", "int x;\n// The trace lines keep the names they have\n// {always} had in the logs.\n", 2),
    ("tests/media/a.cpp", "// Keys by the numbers they {always} had: 1 Escape.\n", 1),
    ("engine/media/a.h", "struct a {\n    // {kept-for} the interface's order; they do nothing.\n};\n", 2),
    ("engine/core/a.h", "// A failed open: every handler takes it as {before}.\n", 1),
    ("docs/a.md", "The texts as they had {always} read.\n", 1),
    # A pointer at the documents the program was written from.
    ("game/level/CMakeLists.txt", "# The level's game logic (subsystem 3).\n", 1),
    ("game/level/a.h", "// The key table of {part} 3.101.\n", 1),
    ("engine/core/converters.cpp", "int x; // the {part} leaves this open; 0 is its suggestion\n", 1),
    ("tests/core/a.cpp", "// does not read: 0 (the {part}'s suggestion)\n", 1),
    ("game/units/a.h", "// As The {part}s give\n// them.\n", 1),
    ("docs/a.md", "The clock as {part}'s steps give it.\n", 1),
    ("game/level/a.cpp", "// Read as the {doc} says.\n", 1),
    ("scripts/tool.py", '"""As the\n{doc}ification gives it."""\n', 1),
    # The code's own past.
    ("game/units/a.cpp", "// The man {used-to} wait here.\n", 1),
    ("tests/game/a.cpp", "int x;\n// {historic} the bar was full.\n", 2),
    ("engine/core/a.cpp", "// Unlike the {old-code}, it checks the count.\n", 1),
    ("tests/game/test_cargoStorage.cpp", "// A negative amount {once} took more.\n", 1),
    ("tests/media/a.cpp", "// cleared to the near end, as the engine {once}\n// did\n", 1),
    ("tests/ui/a.cpp", "// the part {once} stayed queued\n", 1),
    ("CMakeLists.txt", "# The flags we {used-to} set.\n", 1),
    # The source folders whose names begin as a build folder's are read.
    ("game/buildings/idol.cpp", "int x;\n// Sends the men home, as the {original} game did.\n", 2),
    ("tests/buildings/test_idol.cpp", "// The idol stands {in-for} a temple.\n", 1),
    # What passes: the phrases in literals, in data, and the words in
    # another sense.
    ("engine/core/a.cpp", 'const char* t = "like the {original}"; // a text\n', None),
    ("engine/core/a.cpp", 'auto s = R"x(// stands {in-for} ")x"; // the {original} file\n', None),
    ("engine/core/a.cpp", "auto s = u8R\"(\n// like the {original}\n)\";\n", None),
    ("engine/core/a.cpp", 'auto s = "a \\" // as the {original} did";\n', None),
    ("engine/core/a.cpp", "char c = '\"'; // a quote\nint n = 1'000; // a thousand\n", None),
    ("engine/core/a.cpp", "// The damaged {original} stays on disk as it is;\n// it is set aside as the {original} file.\n",
     None),
    ("tests/shell/a.cpp", "// The next save sets the {original} aside as it was.\n", None),
    ("tests/units/a.h", "// A test's stand-in for the port.\n", None),
    ("engine/platform/a.cpp", "// Uncompressed Windows and OS/2 bitmaps; windows as they open.\n", None),
    ("scripts/tool", "#!/usr/bin/env bash\necho \"a # like the {original}\" 'b # stands {in-for}' ${#x}\n", None),
    ("scripts/tool.py", 'x = "stands {in-for}"\n', None),
    ("data/Level/a.xml", "<a t=\"like the {original}\"/>\n", None),
    ("deps/list.txt", "like the {original}\n", None),
    ("engine/core/a.cpp", "// A man {always} has a task; the file stays as it was {before} the call.\n", None),
    ("engine/core/a.cpp", "// The pose is {kept-for} the tasks that turn it themselves.\n", None),
    ("engine/ui/a.cpp", "// Part of the list; 3.5 parts of a second.\n", None),
    ("engine/ui/a.cpp", "// The part of a fade still to run; each part's middle.\n", None),
    ("engine/core/a.cpp", "// The key is {used-to} sort them; they are {used-to} it.\n", None),
    ("engine/core/a.cpp", "// Cached {once} let go; run {once} made; {once} read.\n", None),
    ("engine/core/a.cpp", "// The special {doc}trum of a sound.\n", None),
    # Only the top-level build folders are left out: a folder of that name
    # within the source folders is read.
    ("tests/build/a.cpp", "// like the {original}\n", 1),
    ("game/build-asan/a.cpp", "// as the {original} game did\n", 1),
    ("build/a.cpp", "// like the {original}\n", None),
    ("build-asan/tests/a.cpp", "// as the {original} game did\n", None),
]

# Files the check reads that are not valid UTF-8: reported at the line of
# the first bad byte, not skipped in silence. A file it does not read (an
# image, a data file) passes whatever its bytes.
BYTES_CASES = [
    ("engine/core/a.cpp", b"int x;\n// caf\xe9 like the orig" b"inal\n", 2),
    ("tests/a.h", b"\xff\xfe/\x00/\x00\n", 1),
    ("scripts/tool", b"#!/usr/bin/env bash\n# \xc3\n", 2),
    ("docs/a.md", b"# Notes\n\n\xa0\n", 3),
    ("tests/data/a.png", b"\x89PNG\r\n\x1a\n\xff", None),
    ("data/a.xml", b"<a t=\"\xe9\"/>\n", None),
]


def load_check():
    """The check as a module, so that the planted cases need no interpreter
    of their own each; the repository's run below starts it as a program."""
    loader = importlib.machinery.SourceFileLoader("check_comments", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


class CheckComments(unittest.TestCase):
    check = load_check()

    def run_check(self, root):
        report = io.StringIO()
        argv = sys.argv
        sys.argv = [SCRIPT, root]
        try:
            with contextlib.redirect_stderr(report):
                code = self.check.main()
        finally:
            sys.argv = argv
        return code, report.getvalue()

    def test_each_case_is_refused_at_its_line_or_passes(self):
        for path, text, line in CASES:
            for placeholder, words in PLANTED_WORDS.items():
                text = text.replace(placeholder, words)
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as planted:
                    planted.write(text)
                code, report = self.run_check(root)
                if line is None:
                    self.assertEqual((code, report), (0, ""))
                else:
                    self.assertEqual(code, 1, report)
                    self.assertRegex(report, rf"(?m)^{path}:{line}: ")

    def test_each_file_not_in_utf8_is_reported_at_its_line(self):
        for path, data, line in BYTES_CASES:
            with self.subTest(path=path, data=data), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "wb") as planted:
                    planted.write(data)
                code, report = self.run_check(root)
                if line is None:
                    self.assertEqual((code, report), (0, ""))
                else:
                    self.assertEqual(code, 1, report)
                    self.assertRegex(report, rf"(?m)^{path}:{line}: not valid UTF-8")

    def test_the_repository_passes(self):
        done = subprocess.run([sys.executable, SCRIPT, REPOSITORY], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()
