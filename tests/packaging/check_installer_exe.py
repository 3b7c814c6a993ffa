#!/usr/bin/env python3
"""Checks that a Windows installer or uninstaller made with NSIS carries what Windows shows of a
program: the version resource with the maker's identity and the numeric version, an icon group
with the icon art's four sizes, all 32-bit, and a manifest asking for administrator rights; and
that it is a 64-bit program, as it installs into the 64-bit folders.

  check_installer_exe.py EXE LABEL COMPANY PRODUCT VERSION

Resources are read with wrestool (Debian package icoutils), parsed as tests/windows/check_zip.py
parses the plug-in's.
"""

import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from check_zip import check, failures, report, resource, strings_of, version_blocks  # noqa: E402


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    binary, label, company, product, version = sys.argv[1:]
    listing = subprocess.run(["wrestool", "-l", binary], capture_output=True, text=True).stdout
    groups = re.findall(r"--type=14 --name=(\S+)", listing)
    if check(groups, f"{label}: no icon group"):
        directory = resource(binary, 14, groups[0].strip("'"))
        count = struct.unpack_from("<H", directory, 4)[0]
        entries = [struct.unpack_from("<BBBBHHIH", directory, 6 + 14 * i) for i in range(count)]
        sizes = sorted(entry[0] or 256 for entry in entries)
        check(sizes == [16, 32, 48, 256], f"{label}: the icon has the sizes {sizes}")
        check(all(entry[5] == 32 for entry in entries), f"{label}: the icon is not all 32-bit")

    manifest = resource(binary, 24, 1).decode("utf-8", "replace")
    check('requestedExecutionLevel level="requireAdministrator"' in manifest,
          f"{label}: its manifest does not ask for administrator rights")
    header = subprocess.run(["x86_64-w64-mingw32-objdump", "-f", binary], capture_output=True, text=True).stdout
    check("file format pei-x86-64" in header, f"{label}: not a 64-bit Windows program")

    info = resource(binary, 16, 1)
    if check(info, f"{label}: no version resource"):
        root = version_blocks(info)
        _, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", root[1])
        numbers = [int(part) for part in version.split(".")] + [0]
        expected = (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])
        check((file_ms, file_ls) == expected and (product_ms, product_ls) == expected,
              f"{label}: numeric versions {file_ms:#x}.{file_ls:#x} / {product_ms:#x}.{product_ls:#x}")
        strings = strings_of(root)
        for key, wanted in (("CompanyName", company), ("ProductName", product), ("FileVersion", version),
                            ("ProductVersion", version)):
            check(strings.get(key) == wanted, f"{label}: {key} is {strings.get(key)!r}, expected {wanted!r}")
        print(f"{label}: version {strings.get('FileVersion')} of {strings.get('ProductName')} by "
              f"{strings.get('CompanyName')}, icon sizes {sizes if groups else []}, 64-bit, asks for administrator rights")
    return report()


if __name__ == "__main__":
    sys.exit(main())
