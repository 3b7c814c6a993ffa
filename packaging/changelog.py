#!/usr/bin/env python3
"""Turns CHANGELOG.md, the one record of what changed, into the forms packages carry: a Debian
changelog or the <releases> element of the AppStream metadata.

  changelog.py debian CHANGELOG.md VERSION EPOCH PACKAGE MAINTAINER
  changelog.py appstream CHANGELOG.md VERSION EPOCH

CHANGELOG.md has a "## [X.Y.Z]" heading per release, newest first, optionally followed by
" - YYYY-MM-DD"; under it "### Kind" headings and "- " items, continued on indented lines.
"[Unreleased]" is skipped. VERSION must be the newest release; when it has no date of its own, it
gets the day of EPOCH (the source date, seconds since 1970). Every older release needs its date.
"""

import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## \[(?P<version>[^\]]+)\](?:\s+-\s+(?P<date>\d{4}-\d{2}-\d{2}))?\s*$")


class ChangelogError(Exception):
    pass


def plain(text):
    """Markdown's inline marks dropped: backticks, emphasis, links as their text."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    return text.replace("`", "").replace("**", "")


def parse(path):
    releases = []
    release = None
    kind = None
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        heading = HEADING.match(line)
        if heading:
            release = None
            if heading["version"].lower() != "unreleased":
                release = {"version": heading["version"], "date": heading["date"], "groups": []}
                releases.append(release)
            kind = None
        elif release is None:
            continue
        elif line.startswith("### "):
            kind = line[4:].strip()
            release["groups"].append((kind, []))
        elif line.startswith("- "):
            if kind is None:
                raise ChangelogError(f"{path}:{number}: an item before any '### Kind' heading")
            release["groups"][-1][1].append(line[2:].strip())
        elif line.startswith("  ") and line.strip() and release["groups"] and release["groups"][-1][1]:
            release["groups"][-1][1][-1] += " " + line.strip()
        elif line.strip():
            raise ChangelogError(f"{path}:{number}: cannot read '{line.strip()}'")
    return releases


def dated(releases, version, epoch):
    if not releases or releases[0]["version"] != version:
        newest = releases[0]["version"] if releases else "none"
        raise ChangelogError(f"the newest release in CHANGELOG.md is {newest}, but the build is version {version}")
    source_day = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    for index, release in enumerate(releases):
        if release["date"]:
            day = datetime.datetime.strptime(release["date"], "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
            release["time"] = source_day if index == 0 and day.date() == source_day.date() else day
        elif index == 0:
            release["time"] = source_day
        else:
            raise ChangelogError(f"release {release['version']} has no date: write '## [{release['version']}] - YYYY-MM-DD'")
    return releases


def debian(releases, package, maintainer):
    entries = []
    for release in releases:
        lines = [f"{package} ({release['version']}) unstable; urgency=medium", ""]
        for kind, items in release["groups"]:
            for item in items:
                lines += textwrap.wrap(f"{kind}: {plain(item)}", 78, initial_indent="  * ",
                                       subsequent_indent="    ", break_on_hyphens=False)
        stamp = release["time"].strftime("%a, %d %b %Y %H:%M:%S +0000")
        lines += ["", f" -- {maintainer}  {stamp}"]
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def appstream(releases):
    out = ["<releases>"]
    for release in releases:
        out.append(f'    <release version="{escape(release["version"])}" date="{release["time"]:%Y-%m-%d}">')
        out.append("      <description>")
        for kind, items in release["groups"]:
            out.append(f"        <p>{escape(kind)}:</p>")
            out.append("        <ul>")
            out += [f"          <li>{escape(plain(item))}</li>" for item in items]
            out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    out.append("  </releases>")
    return "\n".join(out)


def main(arguments):
    if len(arguments) < 4 or arguments[0] not in ("debian", "appstream"):
        sys.exit(__doc__)
    form, path, version, epoch = arguments[:4]
    try:
        releases = dated(parse(path), version, epoch)
        if form == "debian":
            if len(arguments) != 6:
                sys.exit(__doc__)
            sys.stdout.write(debian(releases, arguments[4], arguments[5]))
        else:
            print(appstream(releases))
    except (ChangelogError, OSError, ValueError) as error:
        sys.exit(f"changelog.py: {error}")


if __name__ == "__main__":
    main(sys.argv[1:])
