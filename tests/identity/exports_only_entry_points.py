#!/usr/bin/env python3
"""Checks that a shipped plug-in binary exports exactly its format's entry points: every symbol a
host or another library could bind to is listed, and anything else (the framework's, a bundled
library's, the art's, the C++ library's templates) fails the check, as does a missing entry point.

  exports_only_entry_points.py [--no-code-of REGEX] BINARY ENTRY_POINT...

An ELF binary's exports are read with `nm -D --defined-only`, a Windows DLL's export table with
mingw-w64's objdump. With --no-code-of, the unstripped ELF binary's symbol table must also hold no
function or data whose demangled name matches REGEX (code a version script would hide, not drop).
"""

import re
import subprocess
import sys


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed on the binary: {result.stderr.strip()}")
    return result.stdout


def exports_of(binary):
    with open(binary, "rb") as file:
        magic = file.read(4)
    if magic == b"\x7fELF":
        listing = run("nm", "-D", "--defined-only", "--format=posix", binary)
        return {line.split()[0].split("@")[0] for line in listing.splitlines() if line.strip()}
    if magic[:2] == b"MZ":
        listing = run("x86_64-w64-mingw32-objdump", "-p", binary)
        table = listing.partition("[Ordinal/Name Pointer] Table")[2]
        names = set()
        for line in table.splitlines()[1:]:
            entry = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if not entry:
                break
            names.add(entry.group(1))
        return names
    sys.exit(f"{binary} is neither an ELF nor a Windows binary")


def code_matching(binary, pattern):
    listing = run("nm", "-C", "--defined-only", binary)
    if not listing.strip():
        sys.exit(f"{binary} has no symbol table to look for code in")
    names = (line.split(" ", 2)[-1] for line in listing.splitlines() if line.strip())
    return sorted({name for name in names if re.search(pattern, name)})


def main():
    arguments = sys.argv[1:]
    forbidden = None
    if arguments[:1] == ["--no-code-of"]:
        forbidden, arguments = arguments[1], arguments[2:]
    if len(arguments) < 2:
        sys.exit(__doc__)
    binary, expected = arguments[0], set(arguments[1:])
    exported = exports_of(binary)
    extra, missing = sorted(exported - expected), sorted(expected - exported)
    for name in extra:
        print("exported but not an entry point:", name)
    for name in missing:
        print("entry point not exported:", name)
    print(f"{binary}: {len(exported)} exported symbols, {len(extra)} beyond the entry points, "
          f"{len(missing)} entry points missing")
    unwanted = code_matching(binary, forbidden) if forbidden else []
    for name in unwanted[:20]:
        print("carries:", name)
    if forbidden:
        print(f"{len(unwanted)} functions or data matching {forbidden!r}")
    return 1 if extra or missing or unwanted else 0


if __name__ == "__main__":
    sys.exit(main())
