"""Writes the Windows package: the given files and SHA256SUMS in one zip.

Usage: make_zip.py OUTPUT.zip EPOCH NAME=PATH...

NAME is the file's name in the package (win64/VandMod.dll for one in a
folder), PATH where it is now; the files go in in the order given, SHA256SUMS
last. Every entry gets the time EPOCH (seconds since 1970, UTC) and the same
attributes, so the same files always give the same zip, byte for byte.

Read-me texts (*.txt) go in as Windows text: CRLF line ends and a UTF-8 byte
order mark, without which older Notepads show the umlauts as two characters
each. Converting a file that is already Windows text changes nothing.
"""
import hashlib
import sys
import time
import zipfile

# PE machine of each DLL and program, by the name in the package: a DLL of the
# wrong bitness loads in no Excel, so a swapped build folder stops here.
MACHINES = {"VandMod.dll": 0x14C, "win64/VandMod.dll": 0x8664, "vandmod.exe": 0x14C}


def windows_text(data):
    text = data.decode("utf-8").lstrip("\ufeff").replace("\r\n", "\n")
    return b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8")


def pe_machine(data):
    offset = int.from_bytes(data[0x3C:0x40], "little")
    if data[:2] != b"MZ" or data[offset:offset + 4] != b"PE\0\0":
        return None
    return int.from_bytes(data[offset + 4:offset + 6], "little")


def entry(name, date_time):
    info = zipfile.ZipInfo(name, date_time)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: no Unix owner or mode bits from this machine
    info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows itself writes
    return info


def make_zip(output, epoch, files):
    """files: [(name in the package, path)]."""
    # The zip format has no time zone and nothing before 1980.
    date_time = time.gmtime(max(epoch, 315532800))[:6]
    contents = []
    for name, path in files:
        with open(path, "rb") as f:
            data = f.read()
        if name.endswith(".txt"):
            data = windows_text(data)
        if name in MACHINES and pe_machine(data) != MACHINES[name]:
            raise SystemExit(f"make_zip: {path} is not the {'64' if MACHINES[name] == 0x8664 else '32'}-bit "
                             f"build that {name} must be")
        contents.append((name, data))
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in contents)
    contents.append(("SHA256SUMS", sums.encode("ascii")))
    with zipfile.ZipFile(output, "w") as package:
        for name, data in contents:
            package.writestr(entry(name, date_time), data, compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 4 or not all("=" in a for a in sys.argv[3:]):
        raise SystemExit(__doc__.split("\n\n")[1])
    make_zip(sys.argv[1], int(sys.argv[2]), [tuple(a.split("=", 1)) for a in sys.argv[3:]])
