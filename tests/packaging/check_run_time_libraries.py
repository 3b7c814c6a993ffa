#!/usr/bin/env python3
"""Checks that the Debian package declares what its binaries load at run time besides their NEEDED
entries (which dpkg-shlibdeps sees, and check_deb.py checks):

- every library the framework opens with dlopen, found as a soname in each shipped binary's
  read-only data, and mapped to its package with dpkg's own records of this system (a binary the
  package ships itself, such as the LV2 plug-in's, which its editor's binary opens, is its own);
- the fontconfig configuration the framework reads to find the font folders (its paths found in
  the binaries the same way: the first that exists here names the package), and a font with it.

Each such package must be in Depends, and every package in Depends must be called for by one of
these or by a NEEDED entry, so that the list can neither miss a library nor go stale.

  check_run_time_libraries.py PACKAGE.deb
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from check_deb import elf_files, package_of_library, run  # noqa: E402
from check_zip import check, report  # noqa: E402

SONAME = re.compile(rb"(?<![\w.+/-])(lib[\w+-]+\.so(?:\.\d+)*)\x00")
FONTS_CONF = re.compile(rb"(?<![\w.+/-])(/[\w./-]*/fonts\.conf)\x00")


def read_only_data(binary, scratch):
    out = os.path.join(scratch, "rodata")
    dumped = run("objcopy", "-O", "binary", "--only-section=.rodata", binary, out)
    if not check(dumped.returncode == 0, f"objcopy could not read {binary}: {dumped.stderr.strip()}"):
        return b""
    with open(out, "rb") as data:
        return data.read()


def needed(binary):
    found = set()
    for line in run("readelf", "-d", binary).stdout.splitlines():
        match = re.search(r"\(NEEDED\)\s+Shared library: \[(.+)\]", line)
        if match:
            found.add(match[1])
    return found


def depends_clauses(deb):
    """Depends as a list of clauses, each the set of its alternatives' names."""
    field = run("dpkg-deb", "-f", deb, "Depends").stdout
    return [{re.split(r"[ (:]", alternative.strip())[0] for alternative in clause.split("|")}
            for clause in field.replace("\n", " ").split(",") if clause.strip()]


def owner(path):
    result = run("dpkg", "-S", path)
    if result.returncode != 0 and os.path.realpath(path) != path:
        result = run("dpkg", "-S", os.path.realpath(path))
    return result.stdout.split(":")[0].strip() if result.returncode == 0 else None


def holds_a_font(package):
    files = run("dpkg-query", "-L", package).stdout.splitlines()
    return any(name.lower().endswith((".ttf", ".otf")) for name in files)


def dependencies_of(package):
    field = run("dpkg-query", "-W", "-f=${Depends}", package).stdout
    return {re.split(r"[ (:]", alternative.strip())[0]
            for clause in field.split(",") for alternative in clause.split("|") if alternative.strip()}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    deb = sys.argv[1]

    library_paths = {}
    for line in run("ldconfig", "-p").stdout.splitlines():
        match = re.match(r"\s*(\S+) \((libc6,x86-64|[^)]*x86-64[^)]*)\) => (\S+)", line)
        if match:
            library_paths.setdefault(match[1], match[3])

    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "root")
        extracted = run("dpkg-deb", "-x", deb, root)
        if not check(extracted.returncode == 0, f"dpkg-deb -x: {extracted.stderr.strip()}"):
            return report()

        linked, opened, configs = set(), {}, []
        shipped = {os.path.basename(binary) for binary in elf_files(root)}
        for binary in sorted(elf_files(root)):
            name = os.path.relpath(binary, root)
            data = read_only_data(binary, scratch)
            linked |= needed(binary)
            for soname in {match.decode() for match in SONAME.findall(data)} - needed(binary) - shipped:
                opened.setdefault(soname, []).append(os.path.basename(name))
            configs += [match.decode() for match in FONTS_CONF.findall(data) if match.decode() not in configs]

    clauses = depends_clauses(deb)
    declared = set().union(*clauses) if clauses else set()
    called_for = {}

    for soname in sorted(linked):
        package = package_of_library(soname, library_paths)
        if check(package, f"no installed package holds {soname}, which a binary is linked with"):
            called_for.setdefault(package, f"{soname} (linked)")

    check(opened, "no binary names a library it opens at run time: the search found nothing")
    for soname, binaries in sorted(opened.items()):
        package = package_of_library(soname, library_paths)
        if not check(package, f"no installed package holds {soname}, which {', '.join(binaries)} open at "
                              "run time (install it here to see its package)"):
            continue
        called_for.setdefault(package, f"{soname} (opened)")
        check(package in declared, f"Depends lacks {package}, the package of {soname}, which "
                                   f"{', '.join(binaries)} open at run time")
        print(f"{soname}: {package}, opened by {', '.join(binaries)}")

    present = [path for path in configs if os.path.exists(path)]
    if check(configs, "no binary names a fontconfig configuration file: the search found nothing") and \
            check(present, f"none of the font configurations the binaries read is on this system: {configs}"):
        package = owner(present[0])
        if check(package, f"no installed package holds {present[0]}"):
            called_for.setdefault(package, f"{present[0]} (read)")
            check(package in declared, f"Depends lacks {package}, the package of {present[0]}, where the "
                                       "framework finds the font folders")
            fonts = [name for name in sorted({package} | dependencies_of(package)) if holds_a_font(name)]
            check(fonts, f"neither {package} nor what it depends on brings a font")
            print(f"{present[0]}: {package}, which brings the font of {', '.join(fonts) or 'no package'}")

    for clause in clauses:
        check(clause & set(called_for), f"Depends names {' | '.join(sorted(clause))}, which no binary loads or reads")
    return report()


if __name__ == "__main__":
    sys.exit(main())
