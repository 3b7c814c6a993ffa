#!/usr/bin/env bash
# lintian, Debian's package checker, finds no error and no warning in the package, and every
# override the package carries still matches a tag (a stale one would hide nothing and mislead).
#
#   lintian_clean.sh PACKAGE.deb
set -euo pipefail

command -v lintian > /dev/null || { echo "FAILED: lintian not found (Debian package lintian)" >&2; exit 1; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
lintian --info --display-level ">=pedantic" --show-overrides --fail-on error,warning "$1" > "$report" 2>&1 || status=$?
grep -v "^running with root privileges" "$report" || true
((status == 0)) || { echo "FAILED: lintian reports an error or a warning" >&2; exit 1; }
if grep -qE "^[IWE]: .*(unused-override|mismatched-override)" "$report"; then
    echo "FAILED: an override in the package no longer matches what lintian reports" >&2
    exit 1
fi
echo "lintian: no error, no warning ($(grep -c '^O: ' "$report" || true) overridden, $(grep -c '^[IP]: ' "$report" || true) notes)"
