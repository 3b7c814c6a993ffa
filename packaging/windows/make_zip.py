#!/usr/bin/env python3
"""Packs a folder into a zip that is the same byte for byte wherever it is made: members sorted
by name, every time stamp the source date (SOURCE_DATE_EPOCH, in UTC), modes 0755 for folders and
programs and 0644 for other files, and none of the owner or extra time fields archivers add.

  make_zip.py OUTPUT.zip FOLDER

The zip holds FOLDER itself (its name first in every member's path). OUTPUT.zip is replaced only
once it is complete.
"""

import os
import sys
import time
import zipfile


def members(folder):
    parent = os.path.dirname(os.path.abspath(folder))
    found = []
    for directory, subdirectories, files in os.walk(folder):
        subdirectories.sort()
        found.append((os.path.relpath(directory, parent).replace(os.sep, "/") + "/", directory))
        for name in sorted(files):
            path = os.path.join(directory, name)
            found.append((os.path.relpath(path, parent).replace(os.sep, "/"), path))
    return sorted(found)


def main(arguments):
    if len(arguments) != 2 or not os.path.isdir(arguments[1]):
        sys.exit(__doc__)
    output, folder = arguments
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        sys.exit("make_zip.py: SOURCE_DATE_EPOCH must be set to the source date in seconds since 1970")
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]  # zip dates start in 1980

    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, path in members(folder):
            entry = zipfile.ZipInfo(name, stamp)
            entry.create_system = 3  # modes in the Unix form
            if name.endswith("/"):
                entry.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(entry, b"")
            else:
                executable = os.access(path, os.X_OK)
                entry.external_attr = (0o100755 if executable else 0o100644) << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as data:
                    archive.writestr(entry, data.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv[1:])
