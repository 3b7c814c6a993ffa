#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES.txt, which the Windows zip and installer ship beside LICENSE.txt: what
of other people's code the Windows binaries contain, linked in statically, and each part's
licence and copyright notices in full, as the part's own sources or Debian's package of it state
them. Lines end in CR LF, for Windows' editors.

  make_notices.py OUTPUT DEPS_DIR JUCE_MODULES_DIR

DEPS_DIR is the folder of the Windows libpng and libjpeg (tools/windows/build-deps.sh), which holds
their licence files under share/licences; the other texts come from the installed Debian packages
the cross build uses. Nothing varies but those inputs, so the file is reproducible. It prints
the files it read, one a line, so that the build can tell when to write it again.
"""

import os
import re
import subprocess
import sys


def upstream(debian_version):
    """1:2.1.5-2 -> 2.1.5, 1.2.13+dfsg-1 -> 1.2.13: the version its authors gave it."""
    return re.sub(r"\+(dfsg|ds).*$", "", re.sub(r"^\d+:", "", debian_version).rsplit("-", 1)[0])


def from_source(package, version):
    return f"{upstream(version)} (Debian's source package {package} {version})"


def from_package(package):
    run = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    if run.returncode != 0 or not run.stdout:
        sys.exit(f"make_notices.py: the Debian package {package} is not installed")
    return f"{upstream(run.stdout)} (Debian package {package} {run.stdout})"


def components(deps, modules):
    licences = os.path.join(deps, "share", "licences")
    versions = dict(line.split(" ", 1) for line in open(os.path.join(licences, "versions")).read().splitlines())
    doc = "/usr/share/doc"
    vst3_sdk = os.path.join(modules, "juce_audio_processors", "format_types", "VST3_SDK")
    vst3_types = open(os.path.join(vst3_sdk, "pluginterfaces", "vst", "vsttypes.h")).read()
    vst3_version = re.search(r'#define kVstVersionString\s+"VST ([0-9.]+)"', vst3_types)[1]
    return [
        ("libjpeg-turbo", from_source("libjpeg-turbo", versions["libjpeg-turbo"]),
         "reads and writes JPEG images for the framework. This software is based in part on the work of "
         "the Independent JPEG Group.",
         "the IJG licence and the Modified (3-clause) BSD licence",
         [os.path.join(licences, "libjpeg-turbo", "LICENSE.md"), os.path.join(licences, "libjpeg-turbo", "README.ijg")]),
        ("libpng", from_source("libpng1.6", versions["libpng"]), "reads and writes PNG images for the framework.",
         "the PNG Reference Library License version 2 and the libpng licence",
         [os.path.join(licences, "libpng", "LICENSE")]),
        ("zlib", from_package("libz-mingw-w64-dev"),
         "compresses and decompresses data for the framework and libpng.", "the zlib licence",
         [f"{doc}/libz-mingw-w64-dev/copyright"]),
        ("mingw-w64 runtime and winpthreads", from_package("mingw-w64-x86-64-dev"),
         "the C runtime's start-up code, maths functions and POSIX threads.",
         "the Zope Public License 2.1, the MIT licence and the others listed",
         [f"{doc}/mingw-w64-x86-64-dev/copyright"]),
        ("GCC runtime libraries libgcc and libstdc++", from_package("g++-mingw-w64-x86-64-posix"),
         "the C++ standard library and the compiler's support code.",
         "the GNU General Public License version 3 with the GCC Runtime Library Exception 3.1",
         [f"{doc}/gcc-mingw-w64-base/copyright"]),
        ("JUCE", from_package("juce-modules-source"),
         "the framework the plug-in and the app are built on.",
         "the GNU General Public License version 3 (the text is in LICENSE.txt); juce_core, juce_events, "
         "juce_audio_basics and juce_audio_devices the ISC licence",
         [f"{doc}/juce-modules-source/copyright"]),
        ("VST3 SDK", f"{vst3_version} (Steinberg Media Technologies GmbH, as JUCE carries it)",
         "the VST3 interfaces of the plug-in; VST is a trademark of Steinberg Media Technologies GmbH.",
         "the GNU General Public License version 3 (its base folder: the 3-clause BSD licence, quoted in "
         "JUCE's notices above)",
         [os.path.join(vst3_sdk, "LICENSE.txt")]),
    ]


def main(arguments):
    if len(arguments) != 3:
        sys.exit(__doc__)
    output, deps, modules = arguments
    parts = components(deps, modules)
    lines = [
        "Third-party code in Quenby for Windows",
        "======================================",
        "",
        "Quenby's own code is free software under the GNU General Public License, version 3 (LICENSE.txt).",
        "The plug-in and the app also contain the following code of others, linked into the binaries.",
        "Their licence and copyright notices follow in full.",
        "",
    ]
    for index, (name, version, role, licence, _) in enumerate(parts, 1):
        lines += [f"{index}. {name} {version}", f"   What it does here: {role}", f"   Licence: {licence}.", ""]
    for index, (name, version, _, _, texts) in enumerate(parts, 1):
        heading = f"{index}. {name} {version}"
        lines += ["", "=" * 100, heading, "=" * 100, ""]
        for text in texts:
            name = os.path.basename(text)
            if name == "copyright":
                name = f"the copyright file of the Debian package {os.path.basename(os.path.dirname(text))}"
            lines += [f"--- {name} ---", ""]
            lines += open(text, encoding="utf-8").read().rstrip("\n").splitlines()
            lines.append("")
    partial = output + ".partial"
    with open(partial, "w", encoding="utf-8", newline="\r\n") as notices:
        notices.write("\n".join(lines) + "\n")
    os.replace(partial, output)
    for _, _, _, _, texts in parts:
        print("\n".join(texts))


if __name__ == "__main__":
    main(sys.argv[1:])
