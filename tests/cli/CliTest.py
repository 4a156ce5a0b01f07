"""vandmod end to end: its numbers against the exports of libVandMod.so, bad
series files, usage faults, the plot, and the runaway prompt.

Run by CTest as `CliTest.py GROUP` with VANDMOD_CLI (the program),
VANDMOD_LIBRARY (the shared library) and VANDMOD_SOURCE_DIR in the environment.
Without VANDMOD_LIBRARY (a sanitizer build, whose library no plain Python can
load) the comparisons with the exports are skipped and the rest runs. The
group WindowsBuild runs the Windows program through VANDMOD_RUN_UNDER_WINE
(the command and its prefix).
"""
import ctypes
import json
import math
import os
import pty
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

CLI = os.environ["VANDMOD_CLI"]
SOURCE = os.environ["VANDMOD_SOURCE_DIR"]
EXAMPLE = os.path.join(SOURCE, "examples", "example-series.csv")


def _header(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as header:
        return header.read()


# The nine result names in their order, from the one header that holds them.
_FIELDS = _header("stats/ResultFields.h")
NAMES = re.findall(r'\{"(\w+)", "', _FIELDS[_FIELDS.index("kResultFields"):])
# The reference evaluation of the bundled series, from the tests' common header.
_REFERENCE = _header("tests/common/ReferenceResults.h")
REFERENCE = [float(v) for v in re.search(r"kExampleResults\[9\] = \{([^}]*)\}", _REFERENCE).group(1).split(",")]
assert len(NAMES) == 9 and len(REFERENCE) == 9, (NAMES, REFERENCE)
SVG = "{http://www.w3.org/2000/svg}"
STATUS_WORDS = {0: "ok", 1: "empty", 2: "no-overlap", 3: "sigma-not-positive", 4: "stopped", 5: "not-finite"}
# The likelihood-ratio ends in the order of the nine results: upper before lower for Mue, lower before upper for Sigma.
LR_NAMES = ["mueUpper", "mueLower", "sigmaLower", "sigmaUpper", "quantileUpper", "quantileLower"]
LR_TEXT = ["lrMueUpper", "lrMueLower", "lrSigmaLower", "lrSigmaUpper", "lrQuantileUpper", "lrQuantileLower"]

# The bundled series as the tests know it independently of the file.
EXAMPLE_LEVELS = [4, 6, 5, 7, 6, 5, 4, 6]
EXAMPLE_OUTCOMES = [0, 1, 0, 1, 1, 1, 0, 0]
# A fit whose Newton steps never settle.
RUNAWAY = "5,1\n6,0\n4,0\n5,1\n"
# How many passes --answer yes grants before it answers No.
MAX_PASSES = int(re.search(r"kMaxUnaskedPasses = (\d+);", _header("cli/Prompt.h")).group(1))


def german_excel(levels, outcomes):
    """A series as a German Excel saves it as CSV: a header, ';', decimal commas,
    CRLF and, from cells once used, rows of separators only at the end."""
    rows = ["Stufe;Ergebnis"] + [f"{l:.2f};{o}".replace(".", ",") for l, o in zip(levels, outcomes)]
    return ("\r\n".join(rows) + "\r\n;\r\n;\r\n").encode("cp1252")


def unicode_text(levels, outcomes):
    """The same as Excel's "Unicode text": UTF-16 LE with byte-order mark, tabs."""
    return b"\xff\xfe" + german_excel(levels, outcomes).decode("cp1252").replace(";", "\t").encode("utf-16-le")


class Library:
    """The exports, called through ctypes as a host calls them."""

    @staticmethod
    def for_test(test):
        if "VANDMOD_LIBRARY" not in os.environ:
            test.skipTest("no library to compare with in this build")
        return Library()

    def __init__(self):
        lib = ctypes.CDLL(os.environ["VANDMOD_LIBRARY"])
        D, I, B, S = (ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_int32),
                      ctypes.POINTER(ctypes.c_uint8), ctypes.c_char_p)
        self.next = lib.BerechneBelastung
        self.next.argtypes = [D, B, I, D, D, I, S, S]
        self.next.restype = ctypes.c_double
        self.evaluate = lib.BerechneErgebnis
        self.evaluate.argtypes = [D, B, I, D, D, D, D] + [D] * 9 + [I, S, S]
        self.evaluate.restype = ctypes.c_double
        self.bounds = lib.BerechneLikelihoodGrenzen
        self.bounds.argtypes = [D, B, I, D, D, D, D, I] + [D] * 6 + [I, S, S]
        self.bounds.restype = ctypes.c_double

    @staticmethod
    def _series(levels, outcomes):
        n = len(levels)
        return ((ctypes.c_double * max(n, 1))(*levels), (ctypes.c_uint8 * max(n, 1))(*outcomes),
                ctypes.byref(ctypes.c_int32(n)))

    def next_level(self, levels, outcomes, lower, upper, polarity=1):
        d = lambda v: ctypes.byref(ctypes.c_double(v))
        return self.next(*self._series(levels, outcomes), d(upper), d(lower),
                         ctypes.byref(ctypes.c_int32(polarity)), b"English", b"")

    def results(self, levels, outcomes, lower, upper, confidence=90, probability=90, polarity=1):
        d = lambda v: ctypes.byref(ctypes.c_double(v))
        out = [ctypes.c_double() for _ in NAMES]
        self.evaluate(*self._series(levels, outcomes), d(upper), d(lower), d(confidence), d(probability),
                      *[ctypes.byref(o) for o in out], ctypes.byref(ctypes.c_int32(polarity)), b"English", b"")
        return [o.value for o in out]

    def likelihood_ratio(self, levels, outcomes, lower, upper, confidence=90, probability=90, polarity=1):
        """The status as a word and the six ends, in the order of the CLI's JSON."""
        d = lambda v: ctypes.byref(ctypes.c_double(v))
        status = ctypes.c_int32(-7)
        out = [ctypes.c_double() for _ in range(6)]  # in the export's order, that of LR_NAMES
        self.bounds(*self._series(levels, outcomes), d(upper), d(lower), d(confidence), d(probability),
                    ctypes.byref(status), *[ctypes.byref(o) for o in out], ctypes.byref(ctypes.c_int32(polarity)),
                    b"English", b"")
        return STATUS_WORDS[status.value], dict(zip(LR_NAMES, [o.value for o in out]))


RUNNER = os.environ.get("VANDMOD_RUN_UNDER_WINE", "").split()


def run(*args, stdin=subprocess.DEVNULL, program=CLI, cwd=None):
    return subprocess.run([*RUNNER, program, *map(str, args)], stdin=stdin, capture_output=True, text=True,
                          timeout=120, cwd=cwd)


class TempFiles(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.addCleanup(self._dir.cleanup)

    def path(self, name):
        return os.path.join(self._dir.name, name)

    def write(self, name, content, mode="w"):
        path = self.path(name)
        with open(path, mode) as f:
            f.write(content)
        return path

    def assertSucceeds(self, result, status="ok"):
        """Exit 0 and nothing on standard error but the warning for a status other than ok."""
        self.assertEqual(result.returncode, 0, result.stderr)
        if not RUNNER:  # Wine may have its own say on standard error
            if status == "ok":
                self.assertEqual(result.stderr, "")
            else:
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertTrue(result.stderr.startswith(f"vandmod: status {status}: "), result.stderr)
        return result.stdout


def check_reference(test):
    """The reference evaluation of the bundled series, to six digits."""
    fields = json.loads(test.assertSucceeds(run("evaluate", EXAMPLE, "--lower", 0, "--upper", 10, "--json")))
    for name, value in zip(NAMES, REFERENCE):
        test.assertAlmostEqual(fields[name] / value, 1, delta=5e-6, msg=name)


def assert_shortest_numbers(test, document):
    """Every number of a JSON document reads back as a double and takes no more
    characters than the shortest form that does (Python's repr gives one, but
    writes 90 as 90.0)."""
    for token in re.findall(r'"(?:[^"\\]|\\.)*"|(-?\d[-+.\deE]*)', document):
        if token:
            shortest = repr(float(token)).replace(".0e", "e").removesuffix(".0")
            test.assertLessEqual(len(token), len(shortest), token)


def text_results(stdout):
    lines = [line.split() for line in stdout.splitlines()]
    return [name for name, _ in lines], [value for _, value in lines]


class EndToEnd(TempFiles):
    def test_evaluate_prints_what_the_export_gives(self):
        lib = Library.for_test(self)
        first5 = (EXAMPLE_LEVELS[:5], EXAMPLE_OUTCOMES[:5])
        cases = [  # name, (levels, outcomes), options
            ("bundled example", (EXAMPLE_LEVELS, EXAMPLE_OUTCOMES), dict()),
            ("other percent levels", (EXAMPLE_LEVELS, EXAMPLE_OUTCOMES), dict(confidence=95, probability=99.9)),
            ("polarity 0", (EXAMPLE_LEVELS, EXAMPLE_OUTCOMES), dict(polarity=0)),
            ("five shots: no Sigma bounds", first5, dict()),
            ("separated outcomes", ([4, 6, 5, 7], [0, 1, 0, 1]), dict()),
        ]
        for name, (levels, outcomes), options in cases:
            with self.subTest(name):
                series = self.write("series.csv", "".join(f"{l!r},{o}\n" for l, o in zip(levels, outcomes)))
                args = ["evaluate", series, "--lower", 0, "--upper", 10]
                for key, value in options.items():
                    args += [f"--{key}", value]
                expected = lib.results(levels, outcomes, 0, 10, **options)
                status, ends = lib.likelihood_ratio(levels, outcomes, 0, 10, **options)
                text = lambda v: "NaN" if math.isnan(v) else "%.15g" % v

                names, values = text_results(self.assertSucceeds(run(*args), status))
                self.assertEqual(names, NAMES + ["status"] + LR_TEXT)
                self.assertEqual(values, [text(v) for v in expected] + [status] + [text(ends[n]) for n in LR_NAMES])

                document = self.assertSucceeds(run(*args, "--json"), status)
                assert_shortest_numbers(self, document)
                fields = json.loads(document)
                self.assertEqual(list(fields), NAMES + ["status", "likelihoodRatio"])
                self.assertEqual([fields[n] for n in NAMES], [None if math.isnan(v) else v for v in expected])
                self.assertEqual(fields["status"], status)
                self.assertEqual(list(fields["likelihoodRatio"]), LR_NAMES)
                self.assertEqual([fields["likelihoodRatio"][n] for n in LR_NAMES],
                                 [None if math.isnan(v) else "inf" if v == math.inf else "-inf" if v == -math.inf
                                  else v for v in (ends[n] for n in LR_NAMES)])

    def test_bundled_series_gives_the_reference_evaluation(self):
        check_reference(self)
        names, values = text_results(self.assertSucceeds(run("evaluate", EXAMPLE, "--lower", 0, "--upper", 10)))
        fields = json.loads(run("evaluate", EXAMPLE, "--lower", 0, "--upper", 10, "--json").stdout)
        self.assertEqual(values[:9], ["%.15g" % fields[n] for n in names[:9]])
        self.assertEqual(values[9:], ["ok"] + ["%.15g" % fields["likelihoodRatio"][n] for n in LR_NAMES])

    def test_status_and_likelihood_ratio_ends(self):
        """One series per status the program can meet, with the warning for each but ok and the
        ends that do not exist."""
        cases = [  # name, content, status, JSON ends in the order of LR_NAMES (None: a finite number)
            ("bundled example", "".join(f"{l},{o}\n" for l, o in zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)), "ok",
             [None] * 6),
            ("separated", "4,0\n6,1\n5,0\n7,1\n", "no-overlap", [None, None, 0, None, None, None]),
            ("responses only", "4,1\n6,1\n", "no-overlap", [None, "-inf", 0, "inf", "inf", "-inf"]),
            ("responses below non-responses", "4,1\n5,1\n6,0\n7,0\n4,1\n5,0\n6,1\n7,0\n",
             "sigma-not-positive", ["inf", "-inf", None, "inf", "inf", "-inf"]),
            ("runaway, stopped", RUNAWAY, "stopped", ["inf", "-inf", None, "inf", "inf", "-inf"]),
        ]
        for name, content, status, ends in cases:
            with self.subTest(name):
                series = self.write("series.csv", content)
                result = run("evaluate", series, "--lower", 0, "--upper", 10, "--json")
                if status == "stopped":  # standard error also says that nobody was asked
                    self.assertEqual(result.returncode, 0)
                    self.assertIn("vandmod: status stopped: ", result.stderr)
                    fields = json.loads(result.stdout)
                else:
                    fields = json.loads(self.assertSucceeds(result, status))
                self.assertEqual(fields["status"], status)
                got = fields["likelihoodRatio"]
                for n, want in zip(LR_NAMES, ends):
                    if want is None:
                        self.assertIsInstance(got[n], float, n)
                    else:
                        self.assertEqual(got[n], want, n)

    def test_calibrated_bounds_beside_the_likelihood_ratio_ones(self):
        """Text and JSON give the same calibrated ends in the form of the likelihood-ratio ones; a series
        without an estimate has no replays and keeps its likelihood-ratio ends beside its status."""
        stair = "".join(f"{l!r},{o}\n" for l, o in Plot.staircase(30, 5, 0.5))
        cases = [  # name, content, status, options, replays the cut-offs rest on
            ("30 shots", stair, "ok", ["--replays", 200, "--seed", 3], 200),
            ("separated", "4,0\n6,1\n5,0\n7,1\n", "no-overlap", [], 0),
        ]
        form = lambda v: v if isinstance(v, str) else "NaN" if v is None else "%.15g" % v
        for name, content, status, options, replays in cases:
            with self.subTest(name):
                args = ["evaluate", self.write("series.csv", content), "--lower", 0, "--upper", 10, "--calibrated",
                        *options]
                document = self.assertSucceeds(run(*args, "--json"), status)
                assert_shortest_numbers(self, document)
                fields = json.loads(document)
                self.assertEqual(list(fields), NAMES + ["status", "likelihoodRatio", "calibrated",
                                                        "calibratedErrors", "replays", "seed"])
                self.assertEqual((fields["replays"], fields["seed"]), (replays, 3 if options else 0))
                ends, errors = fields["calibrated"], fields["calibratedErrors"]
                self.assertEqual((list(ends), list(errors)), (LR_NAMES, LR_NAMES))
                for n in LR_NAMES:
                    self.assertTrue(ends[n] in ("inf", "-inf") or isinstance(ends[n], (int, float)), n)
                    self.assertTrue(errors[n] is None or errors[n] >= 0, n)
                if replays:
                    self.assertNotEqual(ends, fields["likelihoodRatio"])
                    self.assertTrue(all(isinstance(errors[n], float) for n in LR_NAMES if isinstance(ends[n], float)))
                else:
                    self.assertEqual(ends, fields["likelihoodRatio"])
                    self.assertEqual(set(errors.values()), {None})

                lines = [line.split() for line in self.assertSucceeds(run(*args), status).splitlines()]
                self.assertEqual([line[0] for line in lines],
                                 NAMES + ["status"] + LR_TEXT + ["replays", "seed"] + [f"cal{n[0].upper()}{n[1:]}"
                                                                                        for n in LR_NAMES])
                self.assertEqual(lines[-8:-6], [["replays", str(replays)], ["seed", str(fields["seed"])]])
                self.assertEqual(lines[-6:], [[f"cal{n[0].upper()}{n[1:]}", form(ends[n]), "+-", form(errors[n])]
                                              for n in LR_NAMES])

    def test_calibrated_bounds_follow_the_seed(self):
        stair = self.write("series.csv", "".join(f"{l!r},{o}\n" for l, o in Plot.staircase(30, 5, 0.5)))
        output = lambda seed: self.assertSucceeds(run("evaluate", stair, "--lower", 0, "--upper", 10, "--json",
                                                      "--calibrated", "--replays", 100, "--seed", seed))
        self.assertEqual(output(11), output(11))
        self.assertNotEqual(json.loads(output(11))["calibrated"], json.loads(output(12))["calibrated"])

    def test_next_prints_what_the_export_gives_after_every_shot(self):
        lib = Library.for_test(self)
        for n in range(1, len(EXAMPLE_LEVELS) + 1):
            for polarity in (1, 0):
                with self.subTest(shots=n, polarity=polarity):
                    series = self.write("series.csv", "".join(
                        f"{l},{o}\n" for l, o in zip(EXAMPLE_LEVELS[:n], EXAMPLE_OUTCOMES[:n])))
                    expected = lib.next_level(EXAMPLE_LEVELS[:n], EXAMPLE_OUTCOMES[:n], 0, 10, polarity)
                    out = self.assertSucceeds(run("next", series, "--lower", 0, "--upper", 10,
                                                  "--polarity", polarity))
                    self.assertEqual(out, "%.15g\n" % expected)
        # Options before the file, and "--name=value"; "--" ends the options, for a file named like one.
        self.assertEqual(run("next", "--upper=10", "--lower=0", EXAMPLE).stdout, "6\n")
        with open(EXAMPLE) as example:
            self.write("-s.csv", example.read())
        self.assertEqual(run("next", "--lower", 0, "--upper", 10, "--", "-s.csv", cwd=self._dir.name).stdout, "6\n")

    def test_next_by_method_and_resolution(self):
        series = self.write("series.csv", "".join(f"{l};{o}\n" for l, o in zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)))
        base = ["next", series, "--lower", 0, "--upper", 10]
        cases = [  # options, the next level as printed
            ([], "6"),
            (["--method", "langlie"], "6"),
            (["--method", "bruceton", "--step", 0.5], "6.5"),  # last shot 6, no response: a step up
            (["--method", "bruceton", "--step", 0.5, "--polarity", 0], "5.5"),
            (["--method", "bruceton", "--step", 0.1, "--resolution", 0.1], "6.1"),
            (["--resolution", 4], "8"),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                self.assertEqual(self.assertSucceeds(run(*base, *options)), expected + "\n")

    def test_log_levels(self):
        # Doubling levels: on the log scale the next level is the geometric middle.
        series = self.write("drop.csv", "height;fired\n10;1\n5;0\n")
        base = [series, "--lower", 1, "--upper", 100, "--log-levels"]
        self.assertAlmostEqual(float(self.assertSucceeds(run("next", *base))), math.sqrt(50), places=12)
        self.assertEqual(self.assertSucceeds(run("next", *base, "--resolution", 1)), "7\n")
        # The evaluation of the logarithms, with Mue's values back in levels and Sigma's in ln units.
        levels = [4, 6, 5, 7, 6, 5, 4, 6]
        logs = self.write("logs.csv", "".join(f"{math.log(l)!r};{o}\n" for l, o in zip(levels, EXAMPLE_OUTCOMES)))
        plain = self.write("levels.csv", "".join(f"{l};{o}\n" for l, o in zip(levels, EXAMPLE_OUTCOMES)))
        on_logs = json.loads(self.assertSucceeds(run("evaluate", logs, "--lower", 0, "--upper", math.log(10),
                                                     "--json")))
        in_levels = json.loads(self.assertSucceeds(run("evaluate", plain, "--lower", 1, "--upper", 10,
                                                       "--log-levels", "--json")))
        for name in ("mue", "mueUpper", "mueLower", "quantileUpper", "quantileLower"):
            self.assertAlmostEqual(in_levels[name], math.exp(on_logs[name]), places=9, msg=name)
        for name in ("sigma", "sigmaCorrected", "sigmaLower", "sigmaUpper"):
            self.assertAlmostEqual(in_levels[name], on_logs[name], places=12, msg=name)
        self.assertAlmostEqual(in_levels["likelihoodRatio"]["mueUpper"],
                               math.exp(on_logs["likelihoodRatio"]["mueUpper"]), places=9)
        faults = [  # args, message
            (["next", *base[:-1], "--lower", 0, "--log-levels"], "--log-levels needs --lower and --upper above 0"),
            (["simulate", "--mue", 0, "--sigma", 1, "--lower", 1, "--upper", 10, "--shots", 5, "--log-levels"],
             "--mue is a level: with --log-levels it must lie above 0"),
        ]
        for args, message in faults:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
        zero = self.write("zero.csv", "0;1\n2;0\n")
        result = run("evaluate", zero, "--lower", 1, "--upper", 10, "--log-levels")
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertIn("--log-levels needs levels above 0, and shot 1 is at 0", result.stderr)

    def test_every_accepted_spelling_reads_the_bundled_series(self):
        rows = [f"{l},{o}" for l, o in zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)]
        variants = {
            "no header": "\n".join(rows) + "\n",
            "no final line end": "\n".join(rows),
            "CRLF and a byte-order mark": "\ufefflevel,outcome\r\n" + "\r\n".join(rows) + "\r\n",
            "blanks, blank lines, comments": "# shots\n\n  Stufe , Ergebnis  \n" +
                "\n".join(f" {r.replace(',', ' ,  ')}\t# shot {i + 1}\n\n" for i, r in enumerate(rows)),
            "other spellings of the levels": "\n".join(
                f"{l:.1f},{o}" if i % 2 else f"{l * 10}e-1,{o}"
                for i, (l, o) in enumerate(zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES))),
            "German Excel CSV": german_excel(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES),
            "Excel's Unicode text": unicode_text(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES),
            "CR line ends": "Stufe,Ergebnis\r" + "\r".join(rows) + "\r",
            "quoted, outcome words": '"Stufe";"Ergebnis"\n' + "".join(
                f'"{l}";"{"WAHR" if o else "falsch"}"\n' for l, o in zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)),
        }
        for command in ("next", "evaluate"):
            expected = self.assertSucceeds(run(command, EXAMPLE, "--lower", 0, "--upper", 10))
            for name, content in variants.items():
                with self.subTest(command=command, variant=name):
                    series = self.write("series.csv", content if isinstance(content, bytes) else
                                        content.encode("utf-8"), "wb")
                    self.assertEqual(run(command, series, "--lower", 0, "--upper", 10).stdout, expected)

    def test_decimal_comma_in_text_not_in_json(self):
        series = self.write("series.csv", german_excel([l + 0.25 for l in EXAMPLE_LEVELS], EXAMPLE_OUTCOMES), "wb")
        for command, extra in (("next", []), ("evaluate", []), ("evaluate", ["--json"])):
            with self.subTest(command=command, extra=extra):
                args = [command, series, "--lower", 0, "--upper", 10, *extra]
                plain = self.assertSucceeds(run(*args))
                comma = self.assertSucceeds(run(*args, "--decimal-comma"))
                if extra:
                    self.assertEqual(comma, plain)
                else:
                    self.assertIn(".", plain)
                    self.assertEqual(comma, plain.replace(".", ","))

    def test_plot_to_standard_output_keeps_the_results_apart(self):
        svg = self.path("plot.svg")
        for extra in ([], ["--json"]):
            with self.subTest(extra=extra):
                args = ["evaluate", EXAMPLE, "--lower", 0, "--upper", 10, *extra]
                results = self.assertSucceeds(run(*args, "--plot", svg))
                piped = run(*args, "--plot", "-")
                self.assertEqual((piped.returncode, piped.stderr), (0, results))
                with open(svg) as f:
                    self.assertEqual(piped.stdout, f.read())


class BadSeries(TempFiles):
    def test_each_fault_names_file_and_line_and_prints_nothing_else(self):
        shots = lambda n: "level,outcome\n" + "5,1\n" * n
        cases = [  # name, content, command, line, message
            ("one field", "4,0\n4\n", "evaluate", 2, "expected two fields"),
            ("three fields", "4,0,1\n", "evaluate", 1, "expected two fields"),
            ("semicolons, three fields", "level;outcome\n4;0;1\n", "evaluate", 2, "expected two fields"),
            ("level missing", ",1\n", "evaluate", 1, "the level is missing"),
            ("level not a number", "4,0\n\n4x,1\n", "next", 3, 'level "4x" is not a number'),
            ("decimal comma beside commas", "4,0\n4,5,1\n", "evaluate", 2, '"4,5" is a level with a decimal comma'),
            ("German Excel, bad outcome", "Stufe;Ergebnis\r\n4,5;1\r\n5;x\r\n", "next", 3, 'outcome "x" is neither'),
            ("level infinite", "1e999,1\n", "evaluate", 1, 'level "1e999" is not a finite number'),
            ("level NaN", "nan,1\n", "next", 1, 'level "nan" is not a finite number'),
            ("outcome missing", "4,\n", "evaluate", 1, "the outcome is missing"),
            ("outcome 2", "# c\n4,2\n", "evaluate", 2, 'outcome "2" is neither 0 nor 1'),
            ("outcome a word of no meaning", "4,maybe\n", "next", 1, 'outcome "maybe" is neither 0 nor 1'),
            ("header after a shot", "4,0\nlevel,outcome\n", "evaluate", 2, 'level "level" is not a number'),
            ("501 shots", shots(501), "evaluate", 502, "more than 500 shots"),
            ("500 shots for next", shots(500), "next", 501, "more than 499 shots"),
        ]
        for name, content, command, line, message in cases:
            with self.subTest(name):
                series = self.write("bad.csv", content)
                plot = self.path("plot.svg")
                extra = ["--plot", plot] if command == "evaluate" else []
                result = run(command, series, "--lower", 0, "--upper", 10, *extra)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertTrue(result.stderr.startswith(f"{series}:{line}: "), result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(plot))

        # The largest series each command takes is no fault.
        self.assertSucceeds(run("evaluate", self.write("s.csv", shots(500)), "--lower", 0, "--upper", 10),
                            "no-overlap")
        self.assertSucceeds(run("next", self.write("s.csv", shots(499)), "--lower", 0, "--upper", 10))

    def test_a_series_without_shots_is_refused(self):
        for name, content in [("empty file", b""), ("header only", b"Stufe;Ergebnis\r\n"),
                              ("Excel's empty rows", b";\r\n;\r\n")]:
            for command in ("next", "evaluate"):
                with self.subTest(name, command=command):
                    series = self.write("empty.csv", content, "wb")
                    plot = self.path("plot.svg")
                    extra = ["--plot", plot] if command == "evaluate" else []
                    result = run(command, series, "--lower", 0, "--upper", 10, *extra)
                    self.assertEqual((result.returncode, result.stdout), (1, ""))
                    self.assertEqual(result.stderr,
                                     f"{series}: no shots: the file has no row with a level and an outcome\n")
                    self.assertFalse(os.path.exists(plot))

    def test_unreadable_file_and_plot(self):
        missing = self.path("missing.csv")
        for args, message in [
            (["evaluate", missing], f"{missing}: cannot open"),
            (["next", self._dir.name], f"{self._dir.name}: cannot read"),
            (["evaluate", EXAMPLE, "--plot", self.path("no/such/folder.svg")], "cannot write"),
        ]:
            with self.subTest(args=args):
                result = run(*args, "--lower", 0, "--upper", 10)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertIn(message, result.stderr)


class Usage(TempFiles):
    def test_usage_faults_exit_2_and_say_what(self):
        base = [EXAMPLE, "--lower", 0, "--upper", 10]
        cases = [  # args, message
            ([], "no command"),
            (["fit", *base], "unknown command 'fit'"),
            (["next", "--lower", 0, "--upper", 10], "no series file"),
            (["next", EXAMPLE, "--upper", 10], "--lower is required"),
            (["evaluate", EXAMPLE, "--lower", 0], "--upper is required"),
            (["next", *base, "--lower"], "--lower needs a value"),
            (["next", EXAMPLE, "--lower", "zero", "--upper", 10], "--lower needs a finite number"),
            (["next", EXAMPLE, "--lower", "inf", "--upper", 10], "--lower needs a finite number"),
            (["next", EXAMPLE, "--lower", 10, "--upper", 0], "--lower (10) must lie below --upper (0)"),
            (["evaluate", EXAMPLE, "--lower", 5, "--upper", 5], "--lower (5) must lie below --upper (5)"),
            (["next", *base, "--polarity", 2], "--polarity is 1 or 0"),
            (["next", *base, "--json"], "--json is an option of evaluate"),
            (["next", *base, "--plot", "p.svg"], "--plot is an option of evaluate"),
            (["evaluate", *base, "--confidence", 0.9], "--confidence is a percentage"),
            (["evaluate", *base, "--probability", 100], "--probability is a percentage"),
            (["evaluate", *base, "--confidence", 50], "--confidence is a percentage"),
            (["evaluate", *base, "--json=yes"], "--json takes no value"),
            (["next", *base, "--decimal-comma=yes"], "--decimal-comma takes no value"),
            (["evaluate", *base, "--answer", "maybe"], "--answer is ask, no or yes, not 'maybe'"),
            (["next", *base, "--answer", "no"], "--answer is an option of evaluate"),
            (["evaluate", *base, "--verbose"], "unknown option '--verbose'"),
            (["evaluate", *base, "--shots", 5], "--shots is an option of simulate"),
            (["evaluate", *base, "other.csv"], "one series file only"),
            (["evaluate", *base, "--replays", 50], "--replays needs --calibrated"),
            (["evaluate", *base, "--seed", 3], "--seed needs --calibrated"),
            (["evaluate", *base, "--calibrated", "--replays", 0], "--replays is 1 to 100000, not 0"),
            (["evaluate", *base, "--calibrated", "--replays", 100001], "--replays is 1 to 100000, not 100001"),
            (["evaluate", *base, "--calibrated", "--replays", "-5"], "--replays needs a whole number, not '-5'"),
            (["evaluate", *base, "--calibrated", "--replays", "1e3"], "--replays needs a whole number, not '1e3'"),
            (["evaluate", *base, "--calibrated=yes"], "--calibrated takes no value"),
            (["next", *base, "--calibrated"], "--calibrated is an option of evaluate and simulate"),
            (["next", *base, "--method", "updown"], "--method is langlie, bruceton, neyer or 3pod, not 'updown'"),
            (["next", *base, "--method", "bruceton"], "--method bruceton needs --step"),
            (["next", *base, "--method", "NEYER"], "--method neyer needs --sigma-guess"),
            (["next", *base, "--step", 0.5], "--step is for --method bruceton, not langlie"),
            (["evaluate", *base, "--method", "bruceton", "--step", 1, "--sigma-guess", 1],
             "--sigma-guess is for --method neyer or 3pod, not bruceton"),
            (["next", *base, "--method", "3pod", "--sigma-guess", 1, "--start", 5],
             "--start is for --method bruceton, not 3pod"),
            (["next", *base, "--method", "bruceton", "--step", 0], "--step must be positive"),
            (["next", *base, "--resolution", -1], "--resolution must not be negative"),
            (["next", *base, "--probability", 100], "--probability is a percentage strictly between 0 and 100"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn(message, result.stderr)
                self.assertIn("vandmod --help", result.stderr)

    def test_plot_naming_the_series_is_refused_and_writes_nothing(self):
        content = german_excel(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)
        series = self.write("s.csv", content, "wb")
        os.symlink("s.csv", self.path("link.csv"))
        os.link(series, self.path("hard.csv"))
        folder = self._dir.name
        for plot in ["s.csv", "./s.csv", series, os.path.join(folder, "..", os.path.basename(folder), "s.csv"),
                     "link.csv", "hard.csv"]:
            with self.subTest(plot=plot):
                result = run("evaluate", "s.csv", "--lower", 0, "--upper", 10, "--plot", plot, cwd=folder)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn("--plot names the series file 's.csv'", result.stderr)
                with open(series, "rb") as f:
                    self.assertEqual(f.read(), content)

    def test_help_documents_every_option_and_exit_status(self):
        program = ["next", "evaluate", "--lower", "--upper", "--polarity", "--confidence", "--probability", "--json",
                   "--plot", "--decimal-comma", "--answer", "console", str(MAX_PASSES), "FILE:LINE", "500", "499",
                   "terminal", "Exit status", "--calibrated", "--replays", "--seed", "100000", *NAMES,
                   "--method", "bruceton", "neyer", "3pod", "--step", "--start", "--sigma-guess", "--resolution",
                   "--log-levels"]
        simulate = ["--mue", "--sigma", "--from", "--lower", "--upper", "--shots", "1 to 500", "--runs", "--seed",
                    "--threads", "--confidence", "--probability", "--polarity", "--json", "--plot", "Ctrl-C",
                    "--calibrated", "--replays", "--method", "--resolution", "--log-levels"]
        for args, words in ((["--help"], program), (["-h"], program), (["evaluate", "--help"], program),
                            (["simulate", "--help"], simulate), (["simulate", "--mue", 5, "-h"], simulate)):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                for word in words:
                    self.assertIn(word, result.stdout)

    def test_version_is_the_project_version(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as cmake:
            major, minor, patch = re.search(r"project\(VandMod VERSION (\d+)\.(\d+)\.(\d+)", cmake.read()).groups()
        result = run("--version")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout, f"vandmod {major}.{minor}.{patch}.0 (Vandrix v{major}.{int(minor):02d})\n")


class Plot(TempFiles):
    # The digits of the power of ten an axis title names, as in "level (× 10⁻⁷)".
    SUPERSCRIPT = str.maketrans("⁻⁰¹²³⁴⁵⁶⁷⁸⁹", "-0123456789")

    def plot(self, content, *options, status="ok", lower=0, upper=10):
        series = self.write("series.csv", content)
        svg = self.path("plot.svg")
        self.assertSucceeds(run("evaluate", series, "--lower", lower, "--upper", upper, "--plot", svg, *options),
                            status)
        return ElementTree.parse(svg).getroot()

    @staticmethod
    def staircase(count, middle, step):
        """An up-and-down series: a step down after a response, up after none, so
        that shots repeat levels; the items' thresholds scatter about the middle
        by a fixed sequence, the same on every run."""
        rows, k = [], 0
        for i in range(count):
            level = middle + k * step
            outcome = int(level >= middle + 3 * step * math.sin(i))
            rows.append((level, outcome))
            k += -1 if outcome else 1
        return rows

    @staticmethod
    def shots(panel):
        """(element, centre x, centre y) of every shot marker, in document order."""
        for e in panel.iter():
            if "shot" in e.get("class", "").split():
                if e.tag == SVG + "circle":
                    yield e, float(e.get("cx")), float(e.get("cy"))
                else:
                    yield e, float(e.get("x")) + float(e.get("width")) / 2, float(e.get("y")) + float(e.get("height")) / 2

    @staticmethod
    def text_boxes(root):
        """Every text with the box it covers on the page, estimated from its font
        size: 0.6 em a character, 0.75 em above the baseline, 0.2 em below."""
        def walk(e, size):
            size = float(e.get("font-size", size))
            if e.tag == SVG + "text":
                text = "".join(e.itertext())
                width = 0.6 * size * len(text)
                before = {"start": 0, "middle": width / 2, "end": width}[e.get("text-anchor", "start")]
                turned = re.fullmatch(r"translate\(([-\d.]+),([-\d.]+)\) rotate\(-90\)", e.get("transform", ""))
                if turned:  # reads upward from its anchor
                    x, y = map(float, turned.groups())
                    yield text, (x - 0.75 * size, y - width + before, x + 0.2 * size, y + before)
                else:
                    x, y = float(e.get("x")), float(e.get("y"))
                    yield text, (x - before, y - 0.75 * size, x - before + width, y + 0.2 * size)
            for child in e:
                yield from walk(child, size)
        return list(walk(root, 12))

    def assertFiniteCoordinates(self, root):
        for e in root.iter():
            for name in ("x", "y", "cx", "cy", "x1", "y1", "x2", "y2", "width", "height", "r"):
                if name in e.attrib:
                    self.assertTrue(math.isfinite(float(e.get(name))), (e.tag, e.attrib))
            for number in re.findall(r"[-\w.]+", e.get("d", "") + " " + e.get("points", "") + " " +
                                     e.get("transform", "").replace("translate", "").replace("rotate", "")):
                if number not in ("M", "L"):
                    self.assertTrue(math.isfinite(float(number.strip("ML"))), e.attrib)

    def level_axis(self, panel, vertical):
        """Value to pixel along a panel's level axis, read from its tick labels
        (written out in full, in the power of ten the axis title names) and
        checked to be linear."""
        title = next("".join(e.itertext()) for e in panel.iter(SVG + "text")
                     if e.get("class") == "axis-title" and e.text.startswith("level"))
        unit = re.search(r"\(× 10(\S+)\)", title)
        scale = 10.0 ** int(unit.group(1).translate(self.SUPERSCRIPT)) if unit else 1
        ticks = []
        for e in panel.iter(SVG + "text"):
            if e.get("class") == "tick" and (e.get("text-anchor") == "end") == vertical:
                self.assertRegex(e.text, r"^-?\d+(\.\d+)?$")
                ticks.append((float(e.text) * scale, float(e.get("y" if vertical else "x"))))
        self.assertGreaterEqual(len(ticks), 2, title)
        (v0, p0), (v1, p1) = ticks[0], ticks[-1]
        slope = (p1 - p0) / (v1 - v0)
        for v, p in ticks:
            self.assertAlmostEqual(p, p0 + slope * (v - v0), delta=0.02, msg=title)
        return title, lambda v: p0 + slope * (v - v0)

    def test_both_panels_with_one_marker_per_shot(self):
        cases = [  # name, levels, outcomes, polarity, status (a curve is drawn for ok only)
            ("bundled example", EXAMPLE_LEVELS, EXAMPLE_OUTCOMES, 1, "ok"),
            ("inverted codes, polarity 0", EXAMPLE_LEVELS, [1 - o for o in EXAMPLE_OUTCOMES], 0, "ok"),
            ("separated: Sigma negative, no curve", EXAMPLE_LEVELS[:5], EXAMPLE_OUTCOMES[:5], 1, "no-overlap"),
            ("fit without a value, no curve", EXAMPLE_LEVELS[:5], EXAMPLE_OUTCOMES[:5], 0, "not-finite"),
        ]
        for name, levels, outcomes, polarity, status in cases:
            has_curve = status == "ok"
            with self.subTest(name):
                root = self.plot("".join(f"{l},{o}\n" for l, o in zip(levels, outcomes)),
                                 "--polarity", polarity, status=status)
                self.assertEqual(root.tag, SVG + "svg")
                panels = {g.get("id"): g for g in root.iter(SVG + "g")}
                responses = [o == polarity for o in outcomes]
                for panel in ("history", "response-curve"):
                    shots = [e for e, _, _ in self.shots(panels[panel])]
                    self.assertEqual([("response" in e.get("class").split()) for e in shots], responses, panel)
                    self.assertEqual([e.findtext(SVG + "title").split(":")[0] for e in shots],
                                     [f"shot {i + 1}" for i in range(len(levels))], panel)
                curves = [e for e in panels["response-curve"].iter(SVG + "path") if e.get("class") == "curve"]
                self.assertEqual(len(curves), 1 if has_curve else 0)
                # Without an estimate nothing of the fit is drawn, nor named in
                # the legend, and words say why.
                fit_marks = [e for e in panels["response-curve"].iter()
                             if e.get("class") in ("mue-bounds", "lr-mue-bounds", "curve-corrected")]
                self.assertEqual(bool(fit_marks), has_curve)
                fit_words = [text for panel in ("response-curve", "legend") for e in panels[panel].iter(SVG + "text")
                             for text in ["".join(e.itertext())]
                             if re.search(r"(Mue|Sigma),? -?\d|quantile|likelihood|\d %", text) and e.get("class") != "tick"]
                self.assertEqual(bool(fit_words), has_curve, fit_words)
                reason = [e.text for e in panels["response-curve"].iter(SVG + "text")
                          if e.get("class") == "no-estimate"]
                self.assertEqual(reason, [] if has_curve else [f"No fitted curve (status {status}):"])
                self.assertFiniteCoordinates(root)

    def test_calibrated_bounds_beside_the_others(self):
        """Drawn as a bar of their own with a legend entry and listed with their errors where there is an
        estimate; without one nothing is drawn and the list says why."""
        # Fired by the next-level rule between 0 and 10, as the replays are, so
        # that every calibrated end is finite.
        fired = open(os.path.join(os.path.dirname(__file__), "rule-fired-series.csv")).read()
        for content, status in ((fired, "ok"), ("4,0\n6,1\n5,0\n7,1\n", "no-overlap")):
            with self.subTest(status):
                root = self.plot(content, "--calibrated", "--replays", 200, status=status)
                groups = {g.get("id"): g for g in root.iter(SVG + "g")}
                bars = [g for g in groups["response-curve"].iter(SVG + "g") if g.get("class") == "cal-mue-bounds"]
                legend = ["".join(e.itertext()) for e in groups["legend"].iter(SVG + "text")]
                results = ["".join(e.itertext()) for e in groups["results"].iter(SVG + "text")]
                self.assertEqual(len(bars), 1 if status == "ok" else 0)
                self.assertEqual("calibrated bounds of both" in legend, status == "ok")
                self.assertIn("Calibrated bounds" if status == "ok" else f"Calibrated: none, status {status}",
                              results)
                self.assertEqual(sum("±" in text for text in results), 6 if status == "ok" else 0)
                self.assertFiniteCoordinates(root)

    def test_markers_sit_where_the_data_put_them(self):
        with open(EXAMPLE) as f:
            root = self.plot(f.read())
        panels = {g.get("id"): g for g in root.iter(SVG + "g")}

        history = [(x, y) for _, x, y in self.shots(panels["history"])]
        xs = [x for x, _ in history]
        self.assertEqual(xs, sorted(xs))  # shot order from left to right
        # Level is linear in y: higher levels higher up (smaller y).
        ys = [y for _, y in history]
        slope = (ys[3] - ys[0]) / (EXAMPLE_LEVELS[3] - EXAMPLE_LEVELS[0])
        self.assertLess(slope, 0)
        for (_, y), level in zip(history, EXAMPLE_LEVELS):
            self.assertAlmostEqual(y, ys[0] + slope * (level - EXAMPLE_LEVELS[0]), delta=0.02)

        # Responses above the non-responses, at the same x as their level.
        curve = [(x, y) for _, x, y in self.shots(panels["response-curve"])]
        top = max(y for (x, y), o in zip(curve, EXAMPLE_OUTCOMES) if o == 1)
        bottom = min(y for (x, y), o in zip(curve, EXAMPLE_OUTCOMES) if o == 0)
        self.assertLess(top, bottom)
        slope = (curve[3][0] - curve[0][0]) / (EXAMPLE_LEVELS[3] - EXAMPLE_LEVELS[0])
        for (x, _), level in zip(curve, EXAMPLE_LEVELS):
            self.assertAlmostEqual(x, curve[0][0] + slope * (level - EXAMPLE_LEVELS[0]), delta=0.02)

    def test_hard_series_read_clearly(self):
        """Large, tiny and huge units, limits far from the shots, hundreds of
        shots on a few levels: tick labels written out in full and on the
        scale, no label on another or off the page, a count where shots share
        a marker, limits off the scale named."""
        stair = self.staircase
        cases = [  # name, rows, lower, upper, options, status, title of the history's level axis, limits off the scale
            ("bundled example", list(zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)), 0, 10, [], "ok", "level", set()),
            ("units of 100000", stair(30, 125000, 5000), 100000, 150000, [], "ok", "level", set()),
            ("limits far from the shots", stair(30, 125000, 5000), 0, 1e7, [], "ok", "level", {"upper", "lower"}),
            ("500 shots", stair(500, 5, 0.2), 0, 10, [], "ok", "level", {"upper", "lower"}),
            ("tiny units", stair(30, 5e-7, 2e-8), 0, 1e-6, [], "ok", "level (× 10⁻⁷)", {"upper", "lower"}),
            ("huge units, no finite fit", stair(30, 5e300, 2e299), 0, 1e301, [], "not-finite", "level (× 10³⁰⁰)",
             {"upper", "lower"}),
            ("fit stopped", [(5, 1), (6, 0), (4, 0), (5, 1)], 0, 10, ["--answer", "no"], "stopped", "level",
             {"upper", "lower"}),
            ("calibrated bounds", stair(30, 5, 0.5), 0, 10, ["--calibrated", "--replays", 200], "ok", "level",
             {"upper", "lower"}),
        ]
        for name, rows, lower, upper, options, status, title, off_scale in cases:
            with self.subTest(name):
                root = self.plot("".join(f"{l!r},{o}\n" for l, o in rows), *options, status=status,
                                 lower=lower, upper=upper)
                panels = {g.get("id"): g for g in root.iter(SVG + "g")}
                self.assertFiniteCoordinates(root)
                boxes = self.text_boxes(root)
                for text, _ in boxes:
                    self.assertNotRegex(text, r"\d[eE][-+]?\d")
                for i, (text, (left, top, right, bottom)) in enumerate(boxes):
                    self.assertTrue(0 <= left and right <= float(root.get("width")) and
                                    0 <= top and bottom <= float(root.get("height")), text)
                    for other, (left2, top2, right2, bottom2) in boxes[i + 1:]:
                        self.assertFalse(left < right2 and left2 < right and top < bottom2 and top2 < bottom,
                                         (text, other))

                # Every shot where the tick labels put its level; in the curve
                # panel the shots at one level share one marker with their count.
                for panel, vertical in (("history", True), ("response-curve", False)):
                    axis_title, axis = self.level_axis(panels[panel], vertical)
                    if panel == "history":
                        self.assertEqual(axis_title, title)
                    offsets = [axis(level) - (y if vertical else x)
                               for (level, _), (_, x, y) in zip(rows, self.shots(panels[panel]))]
                    self.assertLess(max(offsets) - min(offsets), 0.05, panel)
                    self.assertLess(abs(offsets[0]), 6, panel)  # the label's baseline sits a little below its value
                groups = {}
                for (level, outcome), (_, x, y) in zip(rows, self.shots(panels["response-curve"])):
                    groups.setdefault((level, outcome), []).append((x, y))
                self.assertEqual(len({y for (_, outcome), at in groups.items() for _, y in at if outcome}), 1)
                self.assertEqual(len({y for (_, outcome), at in groups.items() for _, y in at if not outcome}), 1)
                counts = sorted((round(float(e.get("x")), 1), e.text) for e in panels["response-curve"].iter(SVG + "text")
                                if e.get("class") == "count")
                self.assertEqual(counts, sorted((round(at[0][0], 1), f"×{len(at)}") for at in groups.values()
                                                if len(at) > 1))

                # A limit on the scale is a line where its value lies, one off
                # it is named at the edge; with both off, the shots fill the panel.
                history = panels["history"]
                frame = [e for e in history.iter(SVG + "rect") if e.get("fill") == "none"][-1]
                frame_top, frame_bottom = float(frame.get("y")), float(frame.get("y")) + float(frame.get("height"))
                _, axis = self.level_axis(history, True)
                offset = axis(rows[0][0]) - next(self.shots(history))[2]
                lines = [float(e.get("y1")) for e in history.iter(SVG + "line") if e.get("class") == "limit"]
                notes = ["".join(g.itertext()).strip() for g in history.iter(SVG + "g") if g.get("class") == "limit off-scale"]
                for limit, value in (("upper", upper), ("lower", lower)):
                    if limit in off_scale:
                        self.assertEqual(len([n for n in notes if n.startswith(f"{limit} limit")]), 1, notes)
                    else:
                        self.assertIn(round(axis(value) - offset, 2), [round(y, 2) for y in lines], limit)
                self.assertEqual(len(lines) + len(notes), 2)
                if off_scale == {"upper", "lower"}:
                    ys = [y for _, _, y in self.shots(history)]
                    self.assertGreater(max(ys) - min(ys), 0.8 * (frame_bottom - frame_top))


class RunawayPrompt(TempFiles):
    def evaluate(self, stdin, *options):
        series = self.write("runaway.csv", RUNAWAY)
        return run("evaluate", series, "--lower", 0, "--upper", 10, "--json", *options, stdin=stdin)

    def test_without_a_terminal_the_answer_is_no(self):
        result = self.evaluate(subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0)
        self.assertIn("no terminal", result.stderr)
        fields = json.loads(result.stdout)
        self.assertEqual(fields["quantileLower"], -1)
        # The library itself answers No when nobody is asked: the same numbers.
        expected = Library.for_test(self).results([5, 6, 4, 5], [1, 0, 0, 1], 0, 10)
        self.assertEqual([fields[n] for n in NAMES], expected)

    def test_on_a_terminal_the_user_answers(self):
        master, slave = pty.openpty()
        try:
            os.write(master, b"y\nn\n")  # typed ahead: one more pass, then stop
            result = self.evaluate(slave)
        finally:
            os.close(slave)
            os.close(master)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.count("Endlos-Schleife entdeckt"), 2)
        self.assertIn("Iteration: 1002\n", result.stderr)
        self.assertIn("Iteration: 1003\n", result.stderr)
        self.assertNotIn("no terminal", result.stderr)
        fields = json.loads(result.stdout)
        self.assertEqual(fields["quantileLower"], -1)
        # One pass more than after an immediate No.
        stopped_at_once = json.loads(self.evaluate(subprocess.DEVNULL).stdout)
        self.assertNotEqual(fields["sigma"], stopped_at_once["sigma"])

    def test_answer_option_chooses_who_answers(self):
        """Nobody is asked but by --answer ask on a terminal; yes goes on only so far."""
        stopped_at_once = json.loads(self.evaluate(subprocess.DEVNULL).stdout)
        bounded = f"after {1002 + MAX_PASSES} passes, {MAX_PASSES} of them granted by --answer yes"
        cases = [  # --answer, on a terminal, what standard error says, same numbers as an immediate No
            ("no", False, None, True),
            ("no", True, None, True),
            ("ask", False, "no terminal", True),
            ("yes", False, bounded, False),
            ("yes", True, bounded, False),
        ]
        for answer, terminal, message, same in cases:
            with self.subTest(answer=answer, terminal=terminal):
                master, slave = pty.openpty() if terminal else (None, None)
                try:
                    if terminal:
                        os.write(master, b"n\n")  # typed ahead: a wrong question must not wait
                    result = self.evaluate(slave if terminal else subprocess.DEVNULL, "--answer", answer)
                finally:
                    if terminal:
                        os.close(slave)
                        os.close(master)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn("Endlos-Schleife", result.stderr)
                if message:
                    self.assertIn(message, result.stderr)
                else:
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn("vandmod: status stopped: ", result.stderr)
                fields = json.loads(result.stdout)
                self.assertEqual((fields["status"], fields["quantileLower"]), ("stopped", -1))
                self.assertEqual(fields["sigma"] == stopped_at_once["sigma"], same)


class WindowsBuild(TempFiles):
    """The same program built for Windows: reads the bundled series, gives the
    reference results, the next level and the plot, and reports a bad line."""

    def test_windows_program(self):
        check_reference(self)
        self.assertEqual(self.assertSucceeds(run("next", EXAMPLE, "--lower", 0, "--upper", 10)).split(), ["6"])
        svg = self.path("plot.svg")
        self.assertSucceeds(run("evaluate", EXAMPLE, "--lower", 0, "--upper", 10, "--plot", svg))
        root = ElementTree.parse(svg).getroot()
        panels = {g.get("id"): g for g in root.iter(SVG + "g")}
        for panel in ("history", "response-curve"):
            self.assertEqual(sum("shot" in e.get("class", "").split() for e in panels[panel].iter()), 8)
        bad = self.write("bad.csv", "4,0\n4,7\n")
        result = run("evaluate", bad, "--lower", 0, "--upper", 10)
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertIn(f"{bad}:2: outcome", result.stderr)

    def test_windows_program_never_waits_and_reads_excel_files(self):
        """Without a console on standard input the runaway question is answered
        No, and standard error says so; the files Excel saves are read and never
        overwritten by the plot."""
        result = run("evaluate", self.write("runaway.csv", RUNAWAY), "--lower", 0, "--upper", 10, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("no terminal (or console) on standard input", result.stderr)
        fields = json.loads(result.stdout)
        self.assertEqual((fields["status"], fields["quantileLower"]), ("stopped", -1))

        levels = [l + 0.25 for l in EXAMPLE_LEVELS]
        for content in (german_excel(levels, EXAMPLE_OUTCOMES), unicode_text(levels, EXAMPLE_OUTCOMES)):
            series = self.write("excel.csv", content, "wb")
            out = self.assertSucceeds(run("next", series, "--lower", 0, "--upper", 10, "--decimal-comma"))
            self.assertEqual(out.split(), ["6,25"])
            result = run("evaluate", "./excel.csv", "--lower", 0, "--upper", 10, "--plot", series, cwd=self._dir.name)
            self.assertEqual((result.returncode, result.stdout), (2, ""))
            with open(series, "rb") as f:
                self.assertEqual(f.read(), content)

    def test_demo_host_reads_series_as_vandmod_does(self):
        """The demo host shares the program's reader: the bundled series gives the
        reference results, and a bad line is refused with its cause."""
        demo = lambda *args: run(os.environ["VANDMOD_DLL"], *args, program=os.environ["VANDMOD_SERIES_DEMO"])
        excel = self.write("excel.txt", unicode_text(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES), "wb")
        for series in (EXAMPLE, excel):
            out = self.assertSucceeds(demo(series, 0, 10))
            values = dict(line.split()[:2] for line in out.splitlines()
                          if line.split()[:1] and line.split()[0] in NAMES)
            for name, value in zip(NAMES, REFERENCE):
                self.assertAlmostEqual(float(values[name]) / value, 1, delta=5e-6, msg=name)
        cases = [  # content, message
            ("4,0\n4,7\n", ':2: outcome "7" is neither 0 nor 1'),
            ("4,0\nx,1\n5,1\n", ':2: level "x" is not a number'),
            ("Stufe;Ergebnis\r\n;\r\n", ": no shots"),
        ]
        for content, message in cases:
            with self.subTest(content=content):
                bad = self.write("bad.csv", content)
                result = demo(bad, 0, 10)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertIn(bad + message, result.stderr)


class Simulate(TempFiles):
    """vandmod simulate: reproducible for any number of threads, a pinned small
    case, and plans that must always or never end without an estimate."""

    PLAN = ["--mue", 5, "--sigma", 1, "--lower", 0, "--upper", 10]

    def simulate(self, *args):
        document = self.assertSucceeds(run("simulate", *self.PLAN, *args, "--json"))
        assert_shortest_numbers(self, document)
        return json.loads(document)

    def test_the_same_output_for_any_number_of_threads(self):
        outputs = [run("simulate", *self.PLAN, "--shots", 20, "--runs", 400, "--threads", t, *extra)
                   for t in (1, 2, 4) for extra in ([], ["--json"])]
        for result in outputs:
            self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(outputs[0].stdout, outputs[2].stdout)
        self.assertEqual(outputs[0].stdout, outputs[4].stdout)
        self.assertEqual(outputs[1].stdout, outputs[3].stdout)
        self.assertEqual(outputs[1].stdout, outputs[5].stdout)
        self.assertIn("seed 20261212", outputs[0].stdout)

    def test_small_case_is_pinned(self):
        fields = self.simulate("--shots", 12, "--runs", 40, "--seed", 7)
        self.assertEqual((fields["runs"], fields["shots"], fields["seed"]), (40, 12, 7))
        self.assertEqual(fields["status"], {"ok": 34, "empty": 0, "no-overlap": 6, "sigma-not-positive": 0,
                                            "stopped": 0, "not-finite": 0})
        hits = {kind: [round(fields["coverage"][kind][b] * 34) for b in ("mue", "sigma", "quantileUpper",
                                                                         "quantileLower")]
                for kind in ("asymptotic", "likelihoodRatio")}
        self.assertEqual(hits, {"asymptotic": [27, 31, 29, 23], "likelihoodRatio": [27, 29, 29, 27]})
        for kind in ("asymptotic", "likelihoodRatio"):
            for bound, share in fields["coverage"][kind].items():
                self.assertAlmostEqual(fields["coverageAllRuns"][kind][bound], share * 34 / 40)
                self.assertAlmostEqual(fields["standardError"][kind][bound], math.sqrt(share * (1 - share) / 34))
        spread = fields["estimates"]["mue"]
        self.assertLessEqual(spread["q25"], spread["median"])
        self.assertLessEqual(spread["median"], spread["q75"])

    def test_calibrated_kind_as_a_third_column(self):
        """The same bits for one and two threads; the third kind in text, JSON and the plot, summarised as
        the others are."""
        svg = self.path("plan.svg")
        args = [*self.PLAN, "--shots", 20, "--runs", 20, "--calibrated", "--replays", 50]
        outputs = {(t, json_): self.assertSucceeds(run("simulate", *args, "--threads", t, *json_))
                   for t in (1, 2) for json_ in ((), ("--json",))}
        self.assertEqual(outputs[1, ()], outputs[2, ()])
        self.assertEqual(outputs[1, ("--json",)], outputs[2, ("--json",)])
        text = outputs[1, ()]
        self.assertIn("each calibrated with 50 replays", text)
        self.assertRegex(text, r"\nbound +nominal +asymptotic +likelihood-ratio +calibrated *\n")
        for bound in ("mue", "sigma", "quantileUpper", "quantileLower"):
            self.assertEqual(re.search(rf"\n{bound} .*", text[text.index("coverage:"):]).group(0).count("+-"), 3)

        fields = json.loads(outputs[1, ("--json",)])
        self.assertEqual(fields["replays"], 50)
        ok = fields["status"]["ok"]
        for bound, share in fields["coverage"]["calibrated"].items():
            self.assertAlmostEqual(fields["coverageAllRuns"]["calibrated"][bound], share * ok / 20)
            self.assertAlmostEqual(fields["standardError"]["calibrated"][bound], math.sqrt(share * (1 - share) / ok))
        for table in ("coverage", "coverageAllRuns", "standardError"):
            self.assertEqual(list(fields[table]), ["asymptotic", "likelihoodRatio", "calibrated"])
        self.assertNotIn("replays", self.simulate("--shots", 20, "--runs", 20))

        self.assertSucceeds(run("simulate", *args, "--plot", svg))
        circles = [e.get("class") for e in ElementTree.parse(svg).getroot().iter(SVG + "circle")
                   if "coverage" in e.get("class", "").split()]
        self.assertEqual(circles.count("coverage calibrated"), 4)
        self.assertEqual(len(circles), 12)

    def test_plans_that_always_or_never_end_without_an_estimate(self):
        # Sigma tiny against the spacing of the levels: every response lies
        # above every non-response.
        always = json.loads(self.assertSucceeds(run(
            "simulate", "--mue", 5.3, "--sigma", 1e-6, "--lower", 0, "--upper", 10, "--shots", 10, "--runs", 200,
            "--json")))
        self.assertEqual(always["status"]["no-overlap"], 200)
        self.assertIsNone(always["estimates"]["mue"]["median"])
        self.assertIsNone(always["coverage"]["likelihoodRatio"]["mue"])
        self.assertEqual(always["coverageAllRuns"]["likelihoodRatio"]["mue"], 0)
        # Sigma wide and many shots: the outcomes always mix.
        never = self.simulate("--sigma", 2, "--shots", 100, "--runs", 200)
        self.assertEqual(never["status"]["no-overlap"], 0)
        self.assertGreater(never["status"]["ok"], 190)

    def test_truth_from_a_series_and_the_plot(self):
        series = self.write("series.csv", "".join(f"{l},{o}\n" for l, o in zip(EXAMPLE_LEVELS, EXAMPLE_OUTCOMES)))
        svg = self.path("plan.svg")
        out = self.assertSucceeds(run("simulate", "--from", series, "--lower", 0, "--upper", 10, "--shots", 15,
                                      "--runs", 100, "--plot", svg))
        self.assertIn("truth Mue 5.40442, Sigma 1.29932", out)
        root = ElementTree.parse(svg).getroot()
        groups = {g.get("id"): g for g in root.iter(SVG + "g")}
        for name in ("mue-histogram", "sigma-histogram", "coverage"):
            self.assertIn(name, groups)
        self.assertEqual(len([e for e in groups["coverage"].iter(SVG + "circle")
                              if "coverage" in e.get("class", "").split()]), 8)
        for e in root.iter():
            for name in ("x", "y", "cx", "cy", "x1", "y1", "x2", "y2", "width", "height"):
                if name in e.attrib:
                    self.assertTrue(math.isfinite(float(e.get(name))), (e.tag, e.attrib))

    def test_ctrl_c_stops_cleanly(self):
        # Far more work than two seconds hold: the interrupt comes mid-way, after
        # the program has surely started (a sanitizer's runtime takes its time).
        # A calibrated 500-shot run with the most replays takes about a minute:
        # the program must not wait for the runs under way.
        for extra in ([], ["--calibrated", "--replays", 100000]):
            with self.subTest(extra=extra):
                p = subprocess.Popen([*RUNNER, CLI, "simulate", *map(str, self.PLAN), "--shots", "500", "--runs",
                                      "1000000", *map(str, extra)],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)
                time.sleep(2)
                p.send_signal(signal.SIGINT)
                interrupted = time.monotonic()
                out, err = p.communicate(timeout=60)
                self.assertLess(time.monotonic() - interrupted, 5)
                self.assertEqual((p.returncode, out), (130, ""))
                self.assertIn("interrupted after", err)

    def test_usage_faults(self):
        cases = [  # args, message
            ([*self.PLAN], "--shots is required"),
            (["--mue", 5, "--lower", 0, "--upper", 10, "--shots", 5], "the truth is needed"),
            ([*self.PLAN, "--shots", 501], "--shots is 1 to 500"),
            ([*self.PLAN, "--shots", 5, "--sigma", 0], "--sigma must be positive"),
            (["--mue", 5, "--sigma", 1, "--lower", 10, "--upper", 0, "--shots", 5], "--lower (10) must lie below --upper (0)"),
            ([*self.PLAN, "--shots", 5, "--from", "x.csv"], "not both"),
            ([*self.PLAN, "--shots", 5, "--threads", 0], "--threads is 1 to 256"),
            ([*self.PLAN, "--shots", 5, "--replays", 50], "--replays needs --calibrated"),
            ([*self.PLAN, "--shots", 5, "--calibrated", "--replays", 0], "--replays is 1 to 100000"),
            ([*self.PLAN, "--shots", 5, "--method", "bruceton"], "--method bruceton needs --step"),
            ([*self.PLAN, "--shots", 5, "--step", 1], "--step is for --method bruceton, not langlie"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run("simulate", *args)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn(message, result.stderr)


class Plan(TempFiles):
    """vandmod plan: the JSON's shape and its recommendation, the same output
    for any number of threads, a Sigma range as the worst of its Sigmas, the
    plot, the usage faults and the help."""

    PLAN = ["--mue", 5, "--lower", 0, "--upper", 10, "--all-fire-below", 8.5, "--no-fire-above", 1.5,
            "--probability", 95, "--runs", 50, "--replays", 20]
    BOUNDS = ["mue", "sigma", "quantileUpper", "quantileLower"]

    def plan(self, *args):
        document = self.assertSucceeds(run("plan", *self.PLAN, *args, "--json"))
        assert_shortest_numbers(self, document)
        return json.loads(document)

    def test_small_plan_in_text_and_json_for_any_number_of_threads(self):
        args = [*self.PLAN, "--sigma", 1, "--methods", "langlie,bruceton", "--shots", "30,20", "--wanted", 20]
        outputs = {(t, json_): self.assertSucceeds(run("plan", *args, "--threads", t, *json_))
                   for t in (1, 2) for json_ in ((), ("--json",))}
        self.assertEqual(outputs[1, ()], outputs[2, ()])
        self.assertEqual(outputs[1, ("--json",)], outputs[2, ("--json",)])
        document = json.loads(outputs[1, ("--json",)])
        self.assertEqual(list(document), ["methods"])
        self.assertEqual([m["method"] for m in document["methods"]], ["langlie", "bruceton"])
        for method in document["methods"]:
            self.assertEqual(list(method), ["method", "shots", "recommendedShots"])
            self.assertEqual([row["shots"] for row in method["shots"]], [20, 30])
            for row in method["shots"]:
                self.assertEqual(list(row), ["shots", "probabilityOfMeeting", "medianWidth", "withoutEstimate"])
                self.assertEqual(list(row["medianWidth"]), self.BOUNDS)
                for share in (row["probabilityOfMeeting"], row["withoutEstimate"]):
                    self.assertTrue(0 <= share <= 1 and abs(share * 50 - round(share * 50)) < 1e-9, share)
                self.assertLessEqual(row["probabilityOfMeeting"], 1 - row["withoutEstimate"])
            meeting = [row["shots"] for row in method["shots"] if round(row["probabilityOfMeeting"] * 50) >= 10]
            self.assertEqual(method["recommendedShots"], meeting[0] if meeting else None)
            # Each method's rows in the text, and its recommendation.
            for row in method["shots"]:
                self.assertRegex(outputs[1, ()], rf"\n{method['method']} +{row['shots']} +"
                                                 rf"{100 * row['probabilityOfMeeting']:.1f} % \+- ")
            recommended = method["recommendedShots"]
            self.assertRegex(outputs[1, ()].split("fewest shots")[1],
                             rf"\n{method['method']} +{recommended if recommended else 'none'}")
        self.assertTrue(any(m["recommendedShots"] for m in document["methods"]))

    def test_sigma_range_is_the_worst_of_its_sigmas(self):
        # langlie takes no parameter from Sigma, and the Sigmas of a range share
        # their random numbers: each row is the worst of the rows at each Sigma.
        args = ["--methods", "langlie", "--shots", "15,25"]
        rows = [self.plan("--sigma", sigma, *args)["methods"][0]["shots"] for sigma in (0.5, 1, 2)]
        worst = self.plan("--sigma", "0.5:2", *args)["methods"][0]["shots"]
        for k, row in enumerate(worst):
            at = [r[k] for r in rows]
            self.assertEqual(row["probabilityOfMeeting"], min(r["probabilityOfMeeting"] for r in at))
            self.assertEqual(row["withoutEstimate"], max(r["withoutEstimate"] for r in at))
            # null stands for an unbounded median: +inf for a width or quantileUpper, -inf for quantileLower.
            for bound, pick, unbounded in zip(self.BOUNDS, (max, max, max, min), (1, 1, 1, -1)):
                value = lambda v: unbounded * math.inf if v is None else v
                self.assertEqual(value(row["medianWidth"][bound]),
                                 pick(value(r["medianWidth"][bound]) for r in at), bound)
        text = self.assertSucceeds(run("plan", *self.PLAN, "--sigma", "0.5:2", *args))
        self.assertIn("Sigma 0.5 to 2 (each row the worst of Sigma 0.5, 1 and 2", text)

    def test_every_method_and_the_plot(self):
        svg = self.path("plan.svg")
        document = self.plan("--sigma", 1, "--shots", "12,16", "--runs", 6, "--replays", 4, "--plot", svg)
        self.assertEqual([m["method"] for m in document["methods"]], ["langlie", "bruceton", "neyer", "3pod"])
        root = ElementTree.parse(svg).getroot()
        curves = [e.get("class") for e in root.iter(SVG + "polyline")]
        self.assertEqual(curves, ["curve langlie", "curve bruceton", "curve neyer", "curve 3pod"])
        points = [e for e in root.iter(SVG + "circle") if e.get("class", "").startswith("point ")]
        self.assertEqual(len(points), 8)
        self.assertEqual(len([e for e in root.iter(SVG + "line") if e.get("class") == "wanted"]), 1)

    def test_usage_faults(self):
        base = ["--mue", 5, "--sigma", 1, "--lower", 0, "--upper", 10]
        cases = [  # args, message
            (base, "--shots is required"),
            (["--sigma", 1, "--lower", 0, "--upper", 10, "--shots", 20], "--mue is required"),
            (["--mue", 5, "--lower", 0, "--upper", 10, "--shots", 20], "--sigma is required"),
            ([*base, "--shots", "20,,30"], "--shots needs shot counts separated by commas, not '20,,30'"),
            ([*base, "--shots", "20,"], "--shots needs shot counts separated by commas"),
            ([*base, "--shots", "20,x"], "--shots needs a whole number, not 'x'"),
            ([*base, "--shots", "20,501"], "--shots is 1 to 500, not 501"),
            ([*base, "--shots", "20,30,20"], "--shots names 20 twice"),
            ([*base, "--shots", 20, "--methods", "neyer,probit"],
             "--methods are langlie, bruceton, neyer or 3pod, not 'probit'"),
            ([*base, "--shots", 20, "--methods", "neyer,NEYER"], "--methods names neyer twice"),
            ([*base, "--shots", 20, "--methods", ""], "--methods needs method names separated by commas"),
            ([*base, "--shots", 20, "--all-fire-below", "inf"], "--all-fire-below needs a finite number, not 'inf'"),
            ([*base, "--shots", 20, "--no-fire-above", "nan"], "--no-fire-above needs a finite number, not 'nan'"),
            ([*base, "--shots", 20, "--all-fire-below", 3, "--no-fire-above", 3],
             "--all-fire-below (3) must lie above --no-fire-above (3)"),
            ([*base, "--shots", 20, "--sigma", "2:1"], "--sigma LOW:HIGH needs LOW below HIGH, not '2:1'"),
            ([*base, "--shots", 20, "--sigma", "1:1"], "--sigma LOW:HIGH needs LOW below HIGH"),
            ([*base, "--shots", 20, "--sigma", "0:1"], "--sigma needs a positive number or a range LOW:HIGH"),
            ([*base, "--shots", 20, "--sigma", "-1"], "--sigma needs a positive number"),
            ([*base, "--shots", 20, "--wanted", 0], "--wanted is a percentage above 0 and at most 100, not '0'"),
            ([*base, "--shots", 20, "--wanted", 101], "--wanted is a percentage above 0 and at most 100"),
            ([*base, "--shots", 20, "--probability", 100], "--probability is a percentage"),
            ([*base, "--shots", 20, "--runs", 0], "--runs is 1 to 100000000, not 0"),
            ([*base, "--shots", 20, "--replays", 0], "--replays is 1 to 100000, not 0"),
            ([*base, "--shots", 20, "--threads", 0], "--threads is 1 to 256"),
            ([*base, "--shots", 20, "--plot", "-"], "--plot needs a file name"),
            ([*base, "--shots", 20, "--calibrated"], "--calibrated is an option of evaluate and simulate"),
            ([*base, "--shots", 20, "--method", "neyer"], "--method is an option of next, evaluate and simulate"),
            ([*base, "--lower", 10, "--upper", 0, "--shots", 20], "--lower (10) must lie below --upper (0)"),
            ([*base, "--shots", 20, "extra"], "no file argument, but 'extra'"),
            ([*base, "--shots", 20, "--log-levels"], "--log-levels needs --lower and --upper above 0"),
            (["--mue", 0, "--sigma", 1, "--lower", 1, "--upper", 10, "--shots", 20, "--log-levels"],
             "--mue is a level: with --log-levels it must lie above 0"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run("plan", *args)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn(message, result.stderr)
                self.assertIn("vandmod plan --help", result.stderr)

    def test_log_levels_meet_the_requirement_in_levels(self):
        # The same tests on the log scale: a requirement in levels is met exactly where its logarithm is
        # met on the scale of the logarithms.
        args = ["--sigma", 0.2, "--shots", 20, "--methods", "langlie", "--runs", 40, "--replays", 20, "--json"]
        levels = json.loads(self.assertSucceeds(run("plan", "--mue", 10, "--lower", 5, "--upper", 20,
                                                    "--all-fire-below", 14, "--no-fire-above", 7, "--log-levels",
                                                    *args)))
        logs = json.loads(self.assertSucceeds(run("plan", "--mue", math.log(10), "--lower", math.log(5), "--upper",
                                                  math.log(20), "--all-fire-below", math.log(14),
                                                  "--no-fire-above", math.log(7), *args)))
        a, b = levels["methods"][0]["shots"][0], logs["methods"][0]["shots"][0]
        self.assertEqual(a["probabilityOfMeeting"], b["probabilityOfMeeting"])
        self.assertEqual(a["withoutEstimate"], b["withoutEstimate"])
        self.assertAlmostEqual(a["medianWidth"]["sigma"], b["medianWidth"]["sigma"], places=9)

    def test_help_documents_every_option(self):
        words = ["--mue", "--sigma", "LOW:HIGH", "--lower", "--upper", "--shots", "--all-fire-below",
                 "--no-fire-above", "--confidence", "--probability", "--methods", "--wanted", "--runs", "--replays",
                 "--seed", "--threads", "--json", "--plot", "Ctrl-C", "worst", "median", "recommendedShots",
                 "probabilityOfMeeting", "withoutEstimate", "--log-levels"]
        for args in (["plan", "--help"], ["plan", "--mue", 5, "-h"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                for word in words:
                    self.assertIn(word, result.stdout)
        self.assertIn("vandmod plan --help", run("--help").stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
