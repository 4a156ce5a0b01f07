"""The Windows package as a user gets it: unpacked into a fresh folder, its
program and both DLLs run from there under Wine and give the reference results.

Usage: PackageTest.py VandMod-VERSION-windows.zip WIN32_BUILD WIN64_BUILD

The DLLs are loaded by the demo host of the build of the same bitness
(examples/SeriesDemo.exe, which loads the DLL it is given by its full path, as
the workbook module does), in the Wine prefix of the 64-bit build folder, which
runs 32-bit programs too.
"""
import calendar
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "packaging"))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import make_zip  # noqa: E402  (the packager itself, to make the zip a second time)

ZIP, WIN32_BUILD, WIN64_BUILD = (os.path.abspath(a) for a in sys.argv[1:4])
RUNNER = [os.path.join(SOURCE, "tests", "host", "run-under-wine"), os.path.join(WIN64_BUILD, "wineprefix")]


def _source(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


# The nine result names in their order, and the reference evaluation of the
# example series, from the headers the other tests read them from.
_FIELDS = _source("stats/ResultFields.h")
NAMES = re.findall(r'\{"(\w+)", "', _FIELDS[_FIELDS.index("kResultFields"):])
REFERENCE = [float(v) for v in re.search(r"kExampleResults\[9\] = \{([^}]*)\}",
                                         _source("tests/common/ReferenceResults.h")).group(1).split(",")]
assert len(NAMES) == 9 and len(REFERENCE) == 9, (NAMES, REFERENCE)

# Name in the package -> PE machine (None: no program), and the source file it
# is a copy of, byte for byte.
CONTENTS = {
    "README.txt": (None, None),
    "LIESMICH.txt": (None, None),
    "VandMod.dll": (0x14C, None),
    "win64/VandMod.dll": (0x8664, None),
    "VandMod.bas": (None, "excel/VandMod.bas"),
    "vandmod.exe": (0x14C, None),
    "example-series.csv": (None, "examples/example-series.csv"),
    "SHA256SUMS": (None, None),
}


def run(program, *args):
    return subprocess.run([*RUNNER, program, *map(str, args)], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=300)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.dir = cls.folder.name
        with zipfile.ZipFile(ZIP) as package:
            cls.entries = package.infolist()
            package.extractall(cls.dir)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, *name.split("/"))

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def assertReference(self, values, where):
        for name, value in zip(NAMES, REFERENCE):
            self.assertAlmostEqual(float(values[name]) / value, 1, delta=5e-6, msg=f"{where}: {name}")

    def test_contents(self):
        self.assertEqual(sorted(e.filename for e in self.entries), sorted(CONTENTS))
        for name, (machine, source) in CONTENTS.items():
            with self.subTest(name):
                data = self.read(name)
                if machine:
                    self.assertEqual(make_zip.pe_machine(data), machine)
                if source:
                    with open(os.path.join(SOURCE, source), "rb") as f:
                        self.assertEqual(data, f.read())
                if name.endswith((".txt", ".bas")):  # Notepad and the VBA editor want CRLF
                    self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "lines ending in LF alone")

    def test_sums_match(self):
        listed = [line.split("  ", 1)[1] for line in self.read("SHA256SUMS").decode("ascii").splitlines()]
        self.assertEqual(sorted(listed), sorted(set(CONTENTS) - {"SHA256SUMS"}))
        result = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=self.dir,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_same_files_give_the_same_zip(self):
        """One time for every entry and a fixed order: packing the unpacked files
        again gives the zip byte for byte."""
        times = {e.date_time for e in self.entries}
        self.assertEqual(len(times), 1, times)
        again = os.path.join(self.dir, "again.zip")
        names = [e.filename for e in self.entries if e.filename != "SHA256SUMS"]
        make_zip.make_zip(again, calendar.timegm((*times.pop(), 0, 0, 0)), [(n, self.path(n)) for n in names])
        with open(ZIP, "rb") as original, open(again, "rb") as repacked:
            self.assertTrue(original.read() == repacked.read(), "packing the same files gave another zip")

    def test_program_gives_the_reference_results(self):
        version = re.fullmatch(r"VandMod-(.+)-windows\.zip", os.path.basename(ZIP)).group(1)
        result = run(self.path("vandmod.exe"), "--version")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(f"vandmod {version}."), result.stdout)
        result = run(self.path("vandmod.exe"), "evaluate", self.path("example-series.csv"),
                     "--lower", 0, "--upper", 10, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertReference(json.loads(result.stdout), "vandmod.exe")

    def test_each_dll_loads_from_the_package(self):
        for dll, build in (("VandMod.dll", WIN32_BUILD), ("win64/VandMod.dll", WIN64_BUILD)):
            with self.subTest(dll):
                result = run(os.path.join(build, "examples", "SeriesDemo.exe"), self.path(dll),
                             self.path("example-series.csv"), 0, 10)
                self.assertEqual(result.returncode, 0, result.stderr)
                # The nine results come before the status; the table of bounds
                # after it repeats some names.
                rows = [line.split() for line in result.stdout.split("\nStatus:")[0].splitlines()]
                self.assertReference({row[0]: row[1] for row in rows if row and row[0] in NAMES}, dll)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
