#!/usr/bin/env python3
"""Checks the Debian package as a user's system receives it, without installing it:

- its control fields, and Depends naming the package of every library the binaries load (found
  here from each binary's NEEDED entries and dpkg's own records, not from dpkg-shlibdeps);
- every file where the formats and programs belong, with the plug-in bundles holding exactly what
  the build made, owned by root with a package's modes, the binaries stripped;
- the manual pages formatting without a warning, quenby-render's naming every option that its
  --help lists; the desktop entry and the AppStream metadata passing their validators and
  agreeing with each other; the machine-readable copyright file and the changelog readable by
  dpkg's own parser;
- the copyright file listing each part of others' code that the binaries link in statically
  (found by a string of its own that it puts into a binary), with a paragraph of its own for
  that part's files, and no library that Debian ships as a shared one linked in statically.

  check_deb.py PACKAGE.deb ICON_ART_DIR QUENBY_RENDER VST3_BUNDLE LV2_BUNDLE PRODUCT VERSION APP_ID
"""

import fnmatch
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from check_zip import check, report  # noqa: E402  (the checks' shared bookkeeping)


# Code of others that may be linked into the binaries: a string that only it puts into a binary,
# its copyright holder, and files of it (as the copyright file names JUCE's modules) that the
# copyright must give to that holder. None: a library Debian ships as a shared one, never to be
# linked in.
JUCE_FORMATS = "juce/modules/juce_audio_processors/format_types"
LINKED_IN = [
    ("JUCE", rb"JUCE v7\.[0-9]+\.[0-9]+", "Raw Material Software",
     ["juce/modules/juce_gui_basics/juce_gui_basics.cpp", "juce/modules/juce_core/juce_core.cpp"]),
    ("VST3 SDK", rb"N9Steinberg14IPluginFactoryE", "Steinberg Media Technologies",
     [f"{JUCE_FORMATS}/VST3_SDK/pluginterfaces/base/funknown.cpp", f"{JUCE_FORMATS}/VST3_SDK/base/source/fobject.cpp"]),
    ("LV2", rb"http://lv2plug\.in/ns/lv2core#", "Steve Harris", [f"{JUCE_FORMATS}/LV2_SDK/lv2/lv2/core/lv2.h"]),
    ("lilv", rb"lilv_state_restore", "David Robillard", [f"{JUCE_FORMATS}/LV2_SDK/lilv/src/state.c"]),
    ("libpng", rb"libpng version 1\.6\.[0-9]+ - ", None, None),
    ("libjpeg", rb"libjpeg-turbo version", None, None),
    ("zlib", rb"inflate 1\.[0-9.]+ Copyright", None, None),
]


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def bundle_files(bundle):
    found = set()
    for directory, _, files in os.walk(bundle):
        for name in files:
            found.add(os.path.relpath(os.path.join(directory, name), bundle))
    return found


def elf_files(root):
    for directory, _, files in os.walk(root):
        for name in files:
            path = os.path.join(directory, name)
            with open(path, "rb") as data:
                if data.read(4) == b"\x7fELF":
                    yield path


def package_of_library(soname, library_paths):
    path = library_paths.get(soname)
    if path is None:
        return None
    owner = run("dpkg", "-S", os.path.realpath(path))
    if owner.returncode != 0:
        owner = run("dpkg", "-S", path)
    if owner.returncode != 0:
        return None
    return owner.stdout.split(":")[0].strip()


def check_control(deb, version, root):
    fields = {}
    for line in run("dpkg-deb", "-f", deb).stdout.splitlines():
        if ":" in line and not line.startswith(" "):
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    check(fields.get("Version") == version, f"Version is {fields.get('Version')!r}, not {version}")
    check(fields.get("Architecture") == run("dpkg", "--print-architecture").stdout.strip(),
          f"Architecture is {fields.get('Architecture')!r}")
    check(re.fullmatch(r".+ <[^@ ]+@[^@ ]+>", fields.get("Maintainer", "")), "Maintainer has no name and address")
    check(fields.get("Section") == "sound", "Section is not sound")
    depends = {re.split(r"[ (]", item.strip())[0] for item in fields.get("Depends", "").split(",") if item.strip()}

    library_paths = {}
    for line in run("ldconfig", "-p").stdout.splitlines():
        match = re.match(r"\s*(\S+) \((libc6,x86-64|[^)]*x86-64[^)]*)\) => (\S+)", line)
        if match:
            library_paths.setdefault(match[1], match[3])
    needed = set()
    for binary in elf_files(root):
        for line in run("readelf", "-d", binary).stdout.splitlines():
            match = re.search(r"\(NEEDED\)\s+Shared library: \[(.+)\]", line)
            if match:
                needed.add(match[1])
    check(needed, "no binary loads any library: readelf found nothing")
    for soname in sorted(needed):
        package = package_of_library(soname, library_paths)
        if check(package, f"no installed package holds {soname}, which the binaries load"):
            check(package in depends, f"Depends lacks {package}, the package of {soname}: {fields.get('Depends')}")
    print(f"control: version {fields.get('Version')}, Depends {len(depends)} packages covering "
          f"{len(needed)} libraries loaded")


def check_files(deb, root, icons, vst3, lv2, product, app_id):
    package = product.lower()
    installed = set()
    for directory, _, files in os.walk(root):
        installed |= {os.path.relpath(os.path.join(directory, name), root) for name in files}
    expected = {
        "usr/bin/" + package, "usr/bin/quenby-render",
        f"usr/share/applications/{app_id}.desktop", f"usr/share/metainfo/{app_id}.metainfo.xml",
        f"usr/share/man/man1/{package}.1.gz", "usr/share/man/man1/quenby-render.1.gz",
        f"usr/share/doc/{package}/copyright", f"usr/share/doc/{package}/changelog.gz",
    }
    # lintian overrides, when the package needs any.
    installed.discard(f"usr/share/lintian/overrides/{package}")
    expected |= {f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in (16, 32, 48, 64, 128, 256)}
    expected |= {f"usr/lib/vst3/{product}.vst3/{name}" for name in bundle_files(vst3)}
    expected |= {f"usr/lib/lv2/{product}.lv2/{name}" for name in bundle_files(lv2)}
    check(installed == expected, f"files missing {sorted(expected - installed)}, unexpected {sorted(installed - expected)}")

    for name in bundle_files(lv2):
        if name.endswith(".ttl"):
            with open(os.path.join(lv2, name), "rb") as built, open(f"{root}/usr/lib/lv2/{product}.lv2/{name}", "rb") as packed:
                check(built.read() == packed.read(), f"the packaged {name} is not the built one")
    for size in (16, 32, 48, 64, 128, 256):
        with open(os.path.join(icons, f"quenby-{size}.png"), "rb") as art, \
                open(f"{root}/usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png", "rb") as packed:
            check(art.read() == packed.read(), f"the {size} pixel icon is not the art's")

    listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
    for line in listing:
        mode, owner, _, _, _, path = line.split(None, 5)
        path = path.split(" -> ")[0].lstrip(".")
        check(owner == "root/root", f"{path} is owned by {owner}")
        wanted = "drwxr-xr-x" if mode.startswith("d") else ("-rwxr-xr-x" if path.startswith("/usr/bin/") else "-rw-r--r--")
        check(mode == wanted, f"{path} has mode {mode}, not {wanted}")

    for binary in elf_files(root):
        sections = run("readelf", "-S", "-W", binary).stdout
        check(".symtab" not in sections and ".debug_" not in sections, f"{os.path.relpath(binary, root)} is not stripped")
    print(f"files: {len(installed)} in place, modes and owners right, binaries stripped")


def manual_text(page):
    formatted = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", page, env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0", LC_ALL="C.UTF-8"))
    check(formatted.returncode == 0, f"man cannot format {os.path.basename(page)}: {formatted.stderr.strip()}")
    check(not formatted.stderr.strip(), f"{os.path.basename(page)} formats with warnings: {formatted.stderr.strip()}")
    return re.sub(r".\x08", "", formatted.stdout)


def check_manuals(root, render, package):
    for page in (f"{package}.1.gz", "quenby-render.1.gz"):
        text = manual_text(f"{root}/usr/share/man/man1/{page}")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES", "SEE ALSO"):
            check(re.search(rf"^{section}$", text, re.M), f"{page} has no {section} section")
    text = manual_text(f"{root}/usr/share/man/man1/quenby-render.1.gz")
    usage = run(render, "--help").stdout
    options = sorted(set(re.findall(r"^\s+(--?[a-z][a-z-]*)", usage, re.M)))
    check(len(options) >= 8, f"quenby-render --help lists only {options}")
    for option in options:
        check(re.search(rf"^\s+{re.escape(option)}\b", text, re.M) or f", {option}" in text,
              f"quenby-render.1 does not describe {option}, which --help lists")
    print(f"manual pages: format cleanly; quenby-render.1 describes all {len(options)} options of --help")


def check_desktop_and_metadata(root, product, version, app_id):
    desktop = f"{root}/usr/share/applications/{app_id}.desktop"
    result = run("desktop-file-validate", desktop)
    check(result.returncode == 0 and not result.stdout.strip(), f"desktop-file-validate: {result.stdout.strip()}")
    entry = dict(line.split("=", 1) for line in open(desktop, encoding="utf-8").read().splitlines() if "=" in line)
    check(os.path.isfile(f"{root}/usr/bin/{entry.get('Exec', '').split()[0]}"), f"Exec={entry.get('Exec')} is not installed")
    check(entry.get("Icon") == app_id, f"Icon={entry.get('Icon')}, not {app_id}")

    metainfo = f"{root}/usr/share/metainfo/{app_id}.metainfo.xml"
    result = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
    check(result.returncode == 0, f"appstreamcli validate: {result.stdout.strip()} {result.stderr.strip()}")
    text = open(metainfo, encoding="utf-8").read()
    check(f"<id>{app_id}</id>" in text, "the metadata's id is not the app id")
    check(f'<launchable type="desktop-id">{app_id}.desktop</launchable>' in text, "the metadata launches another desktop entry")
    check(re.search(rf'<release version="{re.escape(version)}" date="\d{{4}}-\d\d-\d\d"', text), f"no release {version} in the metadata")
    check(f"<name>{product}</name>" in text, "the metadata names another product")
    print("desktop entry and AppStream metadata: valid and consistent")


def check_documents(root, package, version):
    copyright_text = open(f"{root}/usr/share/doc/{package}/copyright", encoding="utf-8").read()
    check(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
          "copyright is not in the machine-readable format")
    paragraphs = [paragraph for paragraph in copyright_text.split("\n\n") if paragraph.strip()]
    used = {re.search(r"^License: (\S+)", p, re.M)[1] for p in paragraphs if p.startswith("Files:")}
    texts = {re.match(r"License: (\S+)\n ", p)[1] for p in paragraphs if re.match(r"License: \S+\n ", p)}
    check(used and used <= texts, f"licences without their text: {sorted(used - texts)}")
    check(any(re.search(r"^Files: \*$", p, re.M) for p in paragraphs), "copyright has no Files: * paragraph")

    check_linked_in(root, copyright_text, paragraphs)

    with tempfile.TemporaryDirectory() as scratch:
        changelog = os.path.join(scratch, "changelog")
        with gzip.open(f"{root}/usr/share/doc/{package}/changelog.gz") as packed, open(changelog, "wb") as plain:
            shutil.copyfileobj(packed, plain)
        parsed = run("dpkg-parsechangelog", "-l", changelog)
        check(parsed.returncode == 0, f"dpkg-parsechangelog: {parsed.stderr.strip()}")
        check(f"\nVersion: {version}\n" in "\n" + parsed.stdout, f"the changelog's newest entry is not {version}")
        check(f"\nSource: {package}\n" in "\n" + parsed.stdout, f"the changelog is not of {package}")
    print(f"copyright: machine-readable, {len(used)} licences with their text; changelog: newest {version}")


def check_linked_in(root, copyright_text, paragraphs):
    files_paragraphs = []
    for paragraph in paragraphs:
        match = re.match(r"Files:((?:.*\n?)(?: .*\n?)*)", paragraph)
        if match:
            files_paragraphs.append((match[1].split(), paragraph))
    binaries = [open(binary, "rb").read() for binary in elf_files(root)]
    found = []
    for name, marker, holder, files in LINKED_IN:
        if not any(re.search(marker, binary) for binary in binaries):
            continue
        found.append(name)
        if not check(files, f"{name} is linked in statically, where Debian's shared library should be used"):
            continue
        check(name in copyright_text, f"the copyright does not name {name}, which the binaries link in")
        for path in files:
            check(os.path.exists("/usr/share/" + path), f"{path} is not in Debian's JUCE: the table is out of date")
            # As in the format, the last paragraph whose patterns match a file is the one for it.
            covering = [text for patterns, text in files_paragraphs if any(fnmatch.fnmatchcase(path, p) for p in patterns)]
            check(covering and holder in covering[-1], f"no copyright paragraph gives {path} to {holder} ({name})")
    check("JUCE" in found, "no binary contains JUCE: are the strings looked for out of date?")
    print(f"copyright: lists the code linked in statically ({', '.join(found)}), no shared library linked in")


def main():
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    deb, icons, render, vst3, lv2, product, version, app_id = sys.argv[1:]
    with tempfile.TemporaryDirectory() as root:
        extracted = run("dpkg-deb", "-x", deb, root)
        if not check(extracted.returncode == 0, f"dpkg-deb -x: {extracted.stderr.strip()}"):
            return report()
        check_control(deb, version, root)
        check_files(deb, root, icons, vst3, lv2, product, app_id)
        check_manuals(root, render, product.lower())
        check_desktop_and_metadata(root, product, version, app_id)
        check_documents(root, product.lower(), version)
    return report()


if __name__ == "__main__":
    sys.exit(main())
