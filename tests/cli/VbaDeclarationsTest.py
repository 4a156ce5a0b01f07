"""The Declare statements of the workbook module against the C prototypes.

Usage: VbaDeclarationsTest.py MODULE.bas VandMod.h

For each export in the header, both branches of the module's `#If VBA7`
block (PtrSafe for VBA7, none for the older hosts) must declare it from
"VandMod.dll" with the same parameters in the same order, under the same
names, with the VBA type and passing that matches the C type. Every call of an
export in the module must pass as many arguments as the prototype has. The
functions the module takes from kernel32 are declared in both branches too,
with the handle as LongPtr where VBA7 has it, and the error of a failed
LoadLibrary is read before any other Declare call can overwrite it.
"""
import re
import sys
import unittest

# C parameter type -> (passing, VBA type); C result type -> VBA type.
PARAMETER_TYPES = {
    "double*": ("ByRef", "Double"),
    "uint8_t*": ("ByRef", "Byte"),
    "int32_t*": ("ByRef", "Long"),
    "char*": ("ByVal", "String"),
}
RESULT_TYPES = {"double": "Double", "int32_t": "Long"}
# What the module takes from kernel32: name -> (alias, parameters, result by
# branch). LoadLibrary returns a module handle, pointer-sized on 64-bit.
KERNEL32 = {
    "LoadLibrary": ("LoadLibraryA", [("ByVal", "String")], {"VBA7": "LongPtr", "legacy": "Long"}),
    "GetFileAttributes": ("GetFileAttributesA", [("ByVal", "String")], {"VBA7": "Long", "legacy": "Long"}),
}


def c_prototypes(header):
    """{name: (result type, [(parameter type, name), ...])} of the exports."""
    exports = {}
    pattern = r"VANDMOD_API\s+(\w+)\s+VANDMOD_CALL\s+(\w+)\s*\(([^)]*)\)\s*;"
    for result, name, parameters in re.findall(pattern, header):
        params = []
        for parameter in parameters.split(","):
            words = parameter.replace("*", " * ").split()
            words = [w for w in words if w != "const"]
            stars = words.count("*")
            base = [w for w in words if w != "*"]
            params.append((base[0].replace("std::", "") + "*" * stars, base[1]))
        exports[name] = (result, params)
    return exports


def logical_lines(module):
    """The module's lines with continuations joined and comments dropped."""
    lines, pending = [], ""
    for raw in module.replace("\r\n", "\n").split("\n"):
        line = re.sub(r"'[^\"]*$", "", raw) if "'" in raw and raw.count('"') % 2 == 0 else raw
        line = line.rstrip()
        if line.endswith(" _"):
            pending += line[:-2] + " "
            continue
        lines.append((pending + line).strip())
        pending = ""
    return lines


DECLARE = re.compile(
    r'^(?:Private\s+|Public\s+)?Declare\s+(PtrSafe\s+)?(Function|Sub)\s+(\w+)\s+Lib\s+"([^"]+)"'
    r'(?:\s+Alias\s+"([^"]+)")?\s*\((.*)\)\s*(?:As\s+(\w+))?$', re.IGNORECASE)
VBA_PARAMETER = re.compile(r"^(ByRef\s+|ByVal\s+)?(\w+)\s+As\s+(\w+)$", re.IGNORECASE)


def vba_declarations(module):
    """{branch: {name: declaration}} for the branches "VBA7", "legacy" and
    "outside" (declarations outside the #If VBA7 block), and the other lines."""
    branches = {"VBA7": {}, "legacy": {}, "outside": {}}
    code = []
    branch = "outside"
    for line in logical_lines(module):
        directive = line.lower()
        if re.match(r"#if\s+vba7\s+then$", directive):
            branch = "VBA7"
        elif directive == "#else" and branch == "VBA7":
            branch = "legacy"
        elif directive == "#end if" and branch in ("VBA7", "legacy"):
            branch = "outside"
        m = DECLARE.match(line)
        if not m:
            code.append(line)
            continue
        ptrsafe, kind, name, lib, alias, parameters, result = m.groups()
        params = []
        for parameter in filter(None, (p.strip() for p in parameters.split(","))):
            pm = VBA_PARAMETER.match(parameter)
            passing = (pm.group(1) or "ByRef").strip() if pm else "?"
            params.append((passing, pm.group(3), pm.group(2)) if pm else ("?", parameter, "?"))
        branches[branch][name] = dict(ptrsafe=bool(ptrsafe), kind=kind, lib=lib, alias=alias,
                                      params=params, result=result)
    return branches, code


def call_arguments(line, name):
    """Argument counts of each call of name in one line of code."""
    counts = []
    for m in re.finditer(r"\b%s\b" % name, line):
        rest = line[m.end():].lstrip()
        if rest.startswith("("):  # function form: up to the matching parenthesis
            depth, end = 0, len(rest)
            for i, c in enumerate(rest):
                depth += c == "("
                depth -= c == ")"
                if depth == 0:
                    end = i
                    break
            rest = rest[1:end]
        depth, count, quoted = 0, 1 if rest.strip() else 0, False
        for c in rest:
            quoted ^= c == '"'
            if not quoted:
                depth += (c == "(") - (c == ")")
                count += c == "," and depth == 0
        counts.append(count)
    return counts


def problems(module, header):
    """Everything in which the module disagrees with the header, as text."""
    found = []
    exports = c_prototypes(header)
    if sorted(exports) != ["BerechneBelastung", "BerechneBelastungNachMethode", "BerechneErgebnis", "BerechneKalibrierteGrenzen",
                           "BerechneLikelihoodGrenzen", "ShowInfo"]:
        found.append(f"header: unexpected exports {sorted(exports)}")
    branches, code = vba_declarations(module)
    if branches["outside"]:
        found.append(f"declared outside #If VBA7: {sorted(branches['outside'])}")
    for branch in ("VBA7", "legacy"):
        declared = branches[branch]
        for name, (c_result, c_params) in exports.items():
            d = declared.get(name)
            where = f"{branch} {name}"
            if d is None:
                found.append(f"{where}: not declared")
                continue
            if d["ptrsafe"] != (branch == "VBA7"):
                found.append(f"{where}: PtrSafe {'missing' if branch == 'VBA7' else 'in a legacy declaration'}")
            if d["kind"].lower() != "function" or d["result"] != RESULT_TYPES[c_result]:
                found.append(f"{where}: returns {d['result']}, the export {c_result}")
            if d["lib"] != "VandMod.dll" or d["alias"]:
                found.append(f"{where}: Lib \"{d['lib']}\" Alias {d['alias']}")
            if len(d["params"]) != len(c_params):
                found.append(f"{where}: {len(d['params'])} parameters, the export {len(c_params)}")
            for i, ((passing, vba_type, vba_name), (c_type, c_name)) in enumerate(zip(d["params"], c_params)):
                expected = PARAMETER_TYPES[c_type]
                if vba_name.lower() != c_name.lower():
                    found.append(f"{where}: parameter {i + 1} is {vba_name}, the export's {c_name}")
                if (passing, vba_type) != expected:
                    found.append(f"{where}: {vba_name} is {passing} As {vba_type}, "
                                 f"{c_type} wants {expected[0]} As {expected[1]}")
        for name, (alias, params, results) in KERNEL32.items():
            d = declared.get(name)
            if not d:
                found.append(f"{branch} {name}: not declared")
            elif (d["lib"].lower(), d["alias"], d["ptrsafe"], d["kind"].lower(), d["result"],
                  [(p, t) for p, t, _ in d["params"]]) != \
                    ("kernel32", alias, branch == "VBA7", "function", results[branch], params):
                found.append(f"{branch} {name}: {d}")
        extra = set(declared) - set(exports) - set(KERNEL32)
        if extra:
            found.append(f"{branch}: further declarations {sorted(extra)}")

    # Calls through the declarations pass every argument.
    calls = 0
    for line in code:
        for name, (_, c_params) in exports.items():
            for count in call_arguments(line, name):
                calls += 1
                if count != len(c_params):
                    found.append(f"call of {name} with {count} arguments, not {len(c_params)}: {line}")
    if calls < len(exports):
        found.append(f"only {calls} calls of the exports found")

    # The DLL of the host's bitness, by full path beside the workbook.
    source = "\n".join(code)
    path = re.search(r'#If Win64 Then\s+(\w+) = ThisWorkbook\.Path & "\\win64\\VandMod\.dll"\s+#Else\s+'
                     r'\1 = ThisWorkbook\.Path & "\\VandMod\.dll"\s+#End If', source)
    load = path and re.search(r"\bLoadLibrary\(%s(?:\(\))?\)" % path.group(1), source)
    if not load:
        found.append("no LoadLibrary of win64\\VandMod.dll or VandMod.dll beside the workbook by #If Win64")
    else:
        # VBA keeps the last error of a Declare call only until the next one.
        after = re.search(r"\bErr\.LastDllError\b|\b(%s)\b" % "|".join([*exports, *KERNEL32]),
                          source[load.end():])
        if not after or after.group(1):
            found.append(f"the error of LoadLibrary is not read before the next call: {after and after.group(0)}")
    return found


class VbaDeclarations(unittest.TestCase):
    module = open(sys.argv[1], newline="").read()
    header = open(sys.argv[2]).read()

    def test_module_matches_header(self):
        self.assertEqual(problems(self.module, self.header), [])

    def test_module_imports_into_the_vba_editor(self):
        # The editor reads ANSI text with CRLF line ends; bare LF lines turn the
        # Attribute line into code.
        self.assertTrue(self.module.isascii())
        self.assertNotIn("\n", self.module.replace("\r\n", ""))
        self.assertTrue(self.module.startswith('Attribute VB_Name = "VandMod"\r\n'))

    def test_each_kind_of_mismatch_is_found(self):
        erg = "ByRef quantileUpper As Double, ByRef quantileLower As Double"
        mutations = [  # what is changed, old, new, count (0: all), expected problem
            ("limits swapped", "ByRef upperLimit As Double, ByRef lowerLimit As Double, ByRef polarity",
             "ByRef lowerLimit As Double, ByRef upperLimit As Double, ByRef polarity", 1,
             "parameter 4 is lowerLimit"),
            ("outcomes as Long", "ByRef outcomes As Byte", "ByRef outcomes As Long", 1, "outcomes is ByRef As Long"),
            ("count ByVal", "ByRef count As Long", "ByVal count As Long", 1, "count is ByVal As Long"),
            ("text ByRef", "ByVal folderPath As String) As Long", "ByRef folderPath As String) As Long", 1,
             "folderPath is ByRef As String"),
            ("one output short", erg, "ByRef quantileUpper As Double", 1, "18 parameters, the export 19"),
            ("PtrSafe missing", "Private Declare PtrSafe Function ShowInfo", "Private Declare Function ShowInfo", 1,
             "VBA7 ShowInfo: PtrSafe missing"),
            ("PtrSafe in the legacy branch", "Private Declare Function BerechneErgebnis",
             "Private Declare PtrSafe Function BerechneErgebnis", 1, "legacy BerechneErgebnis: PtrSafe in"),
            ("result Long", ", ByVal folderPath As String) As Double", ", ByVal folderPath As String) As Long", 1,
             "returns Long, the export double"),
            ("other library", 'Lib "VandMod.dll"', 'Lib "VandMod32.dll"', 1, 'Lib "VandMod32.dll"'),
            ("loader returns Long on VBA7", "ByVal lpLibFileName As String) As LongPtr",
             "ByVal lpLibFileName As String) As Long", 1, "VBA7 LoadLibrary"),
            ("call one argument short", "r(8), r(9), _", "r(8), _", 1, "call of BerechneErgebnis with 18 arguments"),
            ("wrong DLL for 64-bit", '"\\win64\\VandMod.dll"', '"\\VandMod.dll"', 1, "no LoadLibrary of win64"),
            ("file test only for VBA7",
             'Private Declare Function GetFileAttributes Lib "kernel32" Alias "GetFileAttributesA" ( _\r\n'
             '    ByVal lpFileName As String) As Long\r\n', "", 1, "legacy GetFileAttributes: not declared"),
            ("file test of the wide-character API", 'Alias "GetFileAttributesA"', 'Alias "GetFileAttributesW"', 0,
             "VBA7 GetFileAttributes"),
            ("a further kernel32 function", "#End If\r\n",
             '#End If\r\nPrivate Declare Function GetLastError Lib "kernel32" () As Long\r\n', 1,
             "declared outside #If VBA7: ['GetLastError']"),
            ("load error read too late", "        loadError = Err.LastDllError\r\n", "", 1,
             "the error of LoadLibrary is not read before the next call: GetFileAttributes"),
        ]
        for name, old, new, count, expected in mutations:
            with self.subTest(name):
                self.assertIn(old, self.module)
                found = problems(self.module.replace(old, new, count or -1), self.header)
                self.assertTrue(any(expected in p for p in found), found)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
