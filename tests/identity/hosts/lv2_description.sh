#!/usr/bin/env bash
# Installs the LV2 bundle into a scratch HOME and checks what lilv, the library LV2 hosts read
# plug-ins with, makes of it: the plug-in's name, its maker and its two parameters.
#
#   lv2_description.sh BUNDLE URI PLUGIN_NAME COMPANY PARAMETER_ID...
set -euo pipefail

bundle=$1 uri=$2 plugin_name=$3 company=$4
shift 4

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

command -v lv2info > /dev/null || fail "lv2info not found (Debian package lilv-utils)"
[[ -d $bundle ]] || fail "no bundle at $bundle: build the plug-in first"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-lv2.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home
mkdir -p "$HOME/.lv2"
cp -rp "$bundle" "$HOME/.lv2/"
export LV2_PATH=$HOME/.lv2

lv2info "$uri" > "$scratch/info.txt" 2>&1 || { cat "$scratch/info.txt"; fail "lv2info does not know $uri"; }
lv2info -p "$scratch/description.ttl" "$uri" > /dev/null 2>&1 || fail "lv2info wrote no description"

# A field of the plug-in itself, indented once (its ports' fields are indented twice).
field() {
    sed -n "s/^\t$1:[[:space:]]*//p" "$scratch/info.txt"
}
[[ $(field Name) == "$plugin_name" ]] || { cat "$scratch/info.txt"; fail "the name is not $plugin_name"; }
[[ $(field Author) == "$company" ]] || { cat "$scratch/info.txt"; fail "the maker is not $company"; }
[[ $(field Binary) == file://$HOME/.lv2/* ]] || fail "the binary is not the installed bundle's"

# The parameters are patch properties that a host can both read and write; no control port
# stands for them. Flatten the description so that each property list is on one line.
flat=$(tr -s '\n\t' '  ' < "$scratch/description.ttl")
for access in writable readable; do
    list=$(grep -o "<http://lv2plug.in/ns/ext/patch#$access>[^;]*" <<< "$flat") ||
        { cat "$scratch/description.ttl"; fail "no $access parameters"; }
    count=$(grep -o "<$uri:[a-z]*>" <<< "$list" | sort -u | wc -l)
    ((count == $#)) || fail "$count $access parameters instead of $#: $list"
    for id in "$@"; do
        grep -qF "<$uri:$id>" <<< "$list" || fail "parameter $id is not $access: $list"
    done
done
echo "passed: $plugin_name by $company with the parameters $*"
