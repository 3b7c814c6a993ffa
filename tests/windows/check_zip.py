#!/usr/bin/env python3
"""Checks the Windows zip as a user receives it: one folder holding VST3/<product>.vst3 (its module
the very file the Wine tests ran), Standalone/<product>.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt
and INSTALL.txt; both binaries carry the version resource with the maker's identity and the two
32-bit icon groups, and import no compiler or third-party DLL (the runtime is linked in); and for
each part of others' code found in the binaries (by a string of its own that it puts there), the
notices hold its licence texts in full, as its sources or Debian's package of it give them.

  check_zip.py WINDOWS_ARTEFACTS.txt COMPANY PRODUCT VERSION LICENSE

Resources are read with wrestool (Debian package icoutils), imports with mingw-w64's objdump.
"""

import filecmp
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

failures = []

# The code of others that the Windows binaries link in: a string that only that code puts into a
# binary, and the licence texts that must then ship (the Windows libraries' folder's own files,
# or the Debian package's copyright file).
LINKED_IN = [
    ("libjpeg-turbo", rb"libjpeg-turbo version [0-9.]+ \(build [0-9]{8}\)",
     ["{deps}/share/licences/libjpeg-turbo/LICENSE.md", "{deps}/share/licences/libjpeg-turbo/README.ijg"]),
    ("libpng", rb"libpng version 1\.6\.[0-9]+ - ", ["{deps}/share/licences/libpng/LICENSE"]),
    ("zlib", rb"inflate 1\.[0-9.]+ Copyright [0-9-]+ Mark Adler", ["/usr/share/doc/libz-mingw-w64-dev/copyright"]),
    ("mingw-w64 runtime", rb"Mingw-w64 runtime failure", ["/usr/share/doc/mingw-w64-x86-64-dev/copyright"]),
    ("winpthreads", rb"mingw-w64-libraries/winpthreads/", ["/usr/share/doc/mingw-w64-x86-64-dev/copyright"]),
    ("libstdc++", rb"basic_string::_M_create", ["/usr/share/doc/gcc-mingw-w64-base/copyright"]),
    ("JUCE", rb"JUCE v7\.[0-9]+\.[0-9]+", ["/usr/share/doc/juce-modules-source/copyright"]),
    ("VST3 SDK", rb"N9Steinberg14IPluginFactoryE",
     ["{juce_modules}/juce_audio_processors/format_types/VST3_SDK/LICENSE.txt"]),
]


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def resource(binary, kind, name):
    run = subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", f"--name={name}", binary],
                         capture_output=True)
    return run.stdout if run.returncode == 0 else b""


def version_blocks(data, offset=0):
    """Parses one VS_VERSIONINFO-style block: returns (key, value, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end_of_key = offset + 6
    while data[end_of_key : end_of_key + 2] != b"\0\0":
        end_of_key += 2
    key = data[offset + 6 : end_of_key].decode("utf-16-le")
    position = (end_of_key + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = data[position : position + size]
    if kind == 1:
        value = value.decode("utf-16-le").rstrip("\0")
    position = (position + size + 3) & ~3
    children = []
    while position < offset + length:
        child = version_blocks(data, position)
        children.append(child)
        position = (position + struct.unpack_from("<H", data, position)[0] + 3) & ~3
    return key, value, children


def strings_of(block):
    key, value, children = block
    found = {key: value} if isinstance(value, str) and value else {}
    for child in children:
        found.update(strings_of(child))
    return found


def check_binary(binary, label, file_type, company, product, version):
    listing = subprocess.run(["wrestool", "-l", binary], capture_output=True, text=True).stdout
    for group in ("IDI_ICON1", "IDI_ICON2"):
        if check(f"--name='{group}'" in listing, f"{label}: no icon group {group}"):
            directory = resource(binary, 14, group)
            count = struct.unpack_from("<H", directory, 4)[0]
            entries = [struct.unpack_from("<BBBBHHIH", directory, 6 + 14 * i) for i in range(count)]
            sizes = sorted(entry[0] or 256 for entry in entries)
            check(sizes == [16, 32, 48, 256], f"{label}: {group} has the sizes {sizes}")
            check(all(entry[5] == 32 for entry in entries), f"{label}: {group} is not all 32-bit")

    info = resource(binary, 16, 1)
    if not check(info, f"{label}: no version resource"):
        return
    root = version_blocks(info)
    fixed = root[1]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed)
    kind = struct.unpack_from("<I", fixed, 36)[0]
    numbers = [int(part) for part in version.split(".")] + [0]
    expected_ms, expected_ls = numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]
    check(signature == 0xFEEF04BD, f"{label}: no fixed file information")
    check((file_ms, file_ls, product_ms, product_ls) == (expected_ms, expected_ls) * 2,
          f"{label}: numeric versions {file_ms:#x}.{file_ls:#x} / {product_ms:#x}.{product_ls:#x}")
    check(kind == file_type, f"{label}: file type {kind}, expected {file_type}")
    strings = strings_of(root)
    for key, expected in (("CompanyName", company), ("FileDescription", product), ("ProductName", product),
                          ("FileVersion", version), ("ProductVersion", version)):
        check(strings.get(key) == expected, f"{label}: {key} is {strings.get(key)!r}, expected {expected!r}")

    imports = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", binary], capture_output=True,
                             text=True).stdout
    dlls = re.findall(r"DLL Name: (\S+)", imports)
    check(dlls, f"{label}: objdump found no imports")
    shipped_separately = [dll for dll in dlls if dll.lower().startswith("lib") or dll.lower() == "zlib1.dll"]
    check(not shipped_separately, f"{label}: imports {shipped_separately}, which Windows does not have")
    print(f"{label}: version {strings.get('FileVersion')} by {strings.get('CompanyName')}, "
          f"icon groups {listing.count('type=group_icon')}, imports only {len(dlls)} system DLLs")


def check_notices(notices_file, binaries, artefacts):
    raw = open(notices_file, "rb").read()
    check(raw.count(b"\n") == raw.count(b"\r\n"), "THIRD-PARTY-NOTICES.txt does not end its lines in CR LF")
    notices = raw.decode("utf-8").replace("\r\n", "\n")
    contents = [open(binary, "rb").read() for binary in binaries]
    for name, marker, texts in LINKED_IN:
        if not check(any(re.search(marker, content) for content in contents),
                     f"no binary contains {name} (its string {marker!r}): is the table of linked code out of date?"):
            continue
        for text in texts:
            path = text.format(**artefacts)
            licence = open(path, encoding="utf-8").read().rstrip("\n")
            check(licence in notices, f"THIRD-PARTY-NOTICES.txt lacks {path}, the licence of {name}")
    check("based in part on the work of the Independent JPEG Group" in notices,
          "THIRD-PARTY-NOTICES.txt does not give the credit the IJG licence asks for")
    print(f"THIRD-PARTY-NOTICES.txt: the licence texts of all {len(LINKED_IN)} parts of others' code in the binaries")


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    artefacts_file, company, product, version, licence = sys.argv[1:]
    artefacts = dict(line.split("=", 1) for line in open(artefacts_file).read().splitlines() if "=" in line)

    with tempfile.TemporaryDirectory() as scratch:
        with zipfile.ZipFile(artefacts["zip"]) as archive:
            archive.extractall(scratch)
        folders = os.listdir(scratch)
        if not check(len(folders) == 1, f"the zip holds {folders}, not one folder"):
            return report()
        root = os.path.join(scratch, folders[0])
        module = os.path.join(root, "VST3", f"{product}.vst3", "Contents", "x86_64-win", f"{product}.vst3")
        app = os.path.join(root, "Standalone", f"{product}.exe")
        tested_module = os.path.join(artefacts["vst3"], "Contents", "x86_64-win", f"{product}.vst3")
        notices = os.path.join(root, "THIRD-PARTY-NOTICES.txt")
        for path in (module, app, os.path.join(root, "LICENSE.txt"), notices, os.path.join(root, "INSTALL.txt")):
            check(os.path.isfile(path), f"the zip has no {os.path.relpath(path, scratch)}")
        if failures:
            return report()

        check(filecmp.cmp(module, tested_module, shallow=False), "the zipped VST3 module is not the tested one")
        check(filecmp.cmp(app, artefacts["standalone"], shallow=False), "the zipped app is not the tested one")
        check(filecmp.cmp(os.path.join(root, "LICENSE.txt"), licence, shallow=False), "LICENSE.txt is not LICENSE")
        note = open(os.path.join(root, "INSTALL.txt"), encoding="utf-8").read()
        check("Common Files\\VST3" in note, "INSTALL.txt does not say where the VST3 goes")
        check("THIRD-PARTY-NOTICES.txt" in note, "INSTALL.txt does not point to the third-party notices")
        check_notices(notices, (module, app), artefacts)
        check_binary(module, "VST3", 2, company, product, version)
        check_binary(app, "Standalone", 1, company, product, version)
    return report()


def report():
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
