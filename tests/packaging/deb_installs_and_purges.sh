#!/usr/bin/env bash
# Installs the Debian package on this system as a user would (apt-get install ./quenby_...deb),
# checks that hosts and the shell find what it installed where they look, and purges it again,
# which must leave none of its files behind.
#
#   deb_installs_and_purges.sh PACKAGE.deb QUENBY_VST3_HOST LV2_URI PRODUCT COMPANY APP_ID
#
# It changes the system, so it runs only as root (as in CI) and skips otherwise. It also skips,
# touching nothing, when the package is installed already or any of its files exist: those are
# someone's own copy. Whatever happens, a package it installed is purged before it exits. Hosts
# run in a scratch HOME; nothing is written to the real one.
set -euo pipefail

deb=$(realpath "$1") host=$2 uri=$3 product=$4 company=$5 app_id=$6
here=$(cd "$(dirname "$0")" && pwd)
wavtools=$here/../windows/wavtools.py
package=$(dpkg-deb -f "$deb" Package)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
skip() {
    echo "SKIPPED: $*"
    exit 77
}

[[ $(id -u) == 0 ]] || skip "installing a system package needs root (CI runs this as root)"
command -v apt-get > /dev/null || skip "no apt-get on this system"
if [[ $(dpkg-query -W -f='${Status}' "$package" 2> /dev/null) == *" installed" ]]; then
    skip "$package is installed on this system already; this test leaves that copy alone"
fi
mapfile -t packaged < <(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||' | grep -v '^$')
for path in "${packaged[@]}"; do
    if [[ ! -d $path && -e $path ]]; then
        skip "$path exists already (an install by hand?); this test leaves it alone"
    fi
done
existed=()
for path in "${packaged[@]}"; do
    [[ -e $path ]] && existed+=("$path")
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-deb.XXXXXX")
installed=0
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2> /dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
    if ((installed)); then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package" > /dev/null 2>&1 || dpkg --purge "$package" > /dev/null 2>&1
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
mkdir -p "$HOME"
unset LV2_PATH VST3_PATH

echo "installing $deb with apt-get"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" > "$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "apt-get install failed"; }
[[ $(dpkg-query -W -f='${Status}' "$package") == "install ok installed" ]] || fail "dpkg does not list $package as installed"

# LV2: found by URI in the system folder, with no LV2_PATH and no ~/.lv2.
lv2ls > "$scratch/lv2ls.txt" || fail "lv2ls failed"
grep -qxF "$uri" "$scratch/lv2ls.txt" || { cat "$scratch/lv2ls.txt"; fail "lv2ls does not list $uri"; }
lv2info "$uri" > "$scratch/lv2info.txt" 2>&1 || { cat "$scratch/lv2info.txt"; fail "lv2info $uri failed"; }
grep -q "file:///usr/lib/lv2/$product.lv2/" "$scratch/lv2info.txt" ||
    { cat "$scratch/lv2info.txt"; fail "lilv found $uri somewhere else than /usr/lib/lv2"; }
echo "lv2ls lists $uri from /usr/lib/lv2/$product.lv2"

# VST3: Ardour's scanner indexes the system bundle, and Ardour's own search of its VST3 folders
# then lists the plug-in from /usr/lib/vst3.
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[[ -x $scanner ]] || fail "$scanner not found (Debian package ardour)"
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" "/usr/lib/vst3/$product.vst3" > "$scratch/scan.log" 2>&1 ||
    { cat "$scratch/scan.log"; fail "Ardour's VST3 scanner rejected /usr/lib/vst3/$product.vst3"; }
cache=$(grep -l "<VST3Info" "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2> /dev/null) || fail "the scanner wrote no cache"
grep -q "name=\"$product\"" "$cache" && grep -q "vendor=\"$company\"" "$cache" ||
    { cat "$cache"; fail "the scanner's entry is not $product by $company"; }
ardour7-lua "$here/list_vst3.lua" "$scratch/session" > "$scratch/ardour.log" 2>&1 ||
    { cat "$scratch/ardour.log"; fail "ardour7-lua failed"; }
grep -qF "vst3 $product | $company | /usr/lib/vst3/$product.vst3/" "$scratch/ardour.log" ||
    { cat "$scratch/ardour.log"; fail "Ardour does not list $product from /usr/lib/vst3"; }
echo "Ardour's scanner indexes /usr/lib/vst3/$product.vst3 and Ardour lists it"

# The programs from the PATH, with their manual pages.
[[ $(command -v quenby-render) == /usr/bin/quenby-render ]] || fail "quenby-render on the PATH is $(command -v quenby-render)"
quenby-render --help > "$scratch/help.txt" || fail "quenby-render --help failed"
grep -q "^Usage: quenby-render" "$scratch/help.txt" || fail "quenby-render --help prints no usage"
for page in quenby-render "${product,,}"; do
    [[ $(man -w "$page") == "/usr/share/man/man1/$page.1.gz" ]] || fail "man finds $page at $(man -w "$page" 2>&1)"
    MANWIDTH=80 man -P cat "$page" > "$scratch/$page.txt" 2> "$scratch/man.log" || { cat "$scratch/man.log"; fail "man $page failed"; }
    grep -q "^EXIT STATUS" "$scratch/$page.txt" || fail "man $page shows no EXIT STATUS"
done
echo "quenby-render --help and man quenby-render work from the PATH"

desktop=/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" > "$scratch/desktop.log" 2>&1 || { cat "$scratch/desktop.log"; fail "desktop-file-validate $desktop"; }
[[ ! -s $scratch/desktop.log ]] || { cat "$scratch/desktop.log"; fail "desktop-file-validate warns about $desktop"; }
echo "$desktop passes desktop-file-validate"

# The installed VST3 in a host renders what the installed quenby-render renders, bit for bit.
python3 "$wavtools" signal "$scratch/dry.wav"
cases=("--rate 7.5" "--rate 0 --block 441 --at 0.4:rate=10 --at 1.1:off --at 1.5:on" "--rate 4.2 --block 64 --bypass")
for index in "${!cases[@]}"; do
    read -r -a options <<< "${cases[$index]}"
    quenby-render --quiet "${options[@]}" "$scratch/dry.wav" "$scratch/render-$index.wav"
    "$host" "${options[@]}" "/usr/lib/vst3/$product.vst3" "$scratch/dry.wav" "$scratch/host-$index.wav" \
        > "$scratch/host.log" 2>&1 || { cat "$scratch/host.log"; fail "the host failed on the installed VST3: ${cases[$index]}"; }
    python3 "$wavtools" compare "${cases[$index]}" "$scratch/render-$index.wav" "$scratch/host-$index.wav" ||
        fail "the installed VST3 renders otherwise than quenby-render: ${cases[$index]}"
done
echo "the installed VST3 in quenby-vst3-host renders bit for bit what quenby-render renders"

# The installed app opens its window.
display=$(( (BASHPID % 400) + 600 ))
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
sleep 1
DISPLAY=:$display "/usr/bin/${product,,}" > "$scratch/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 60); do
    DISPLAY=:$display xdotool search --name "^$product\$" > /dev/null 2>&1 && break
    kill -0 "$app_pid" 2> /dev/null || { cat "$scratch/app.log"; fail "/usr/bin/${product,,} exited at start"; }
    sleep 0.5
done
DISPLAY=:$display xdotool search --name "^$product\$" > /dev/null 2>&1 || fail "/usr/bin/${product,,} opened no window"
kill "$app_pid"
wait "$app_pid" 2> /dev/null || true
app_pid=
echo "/usr/bin/${product,,} opens its window"

# Purged, nothing of it is left.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package" > "$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "apt-get purge failed"; }
installed=0
[[ $(dpkg-query -W -f='${Status}' "$package" 2> /dev/null) != *" installed" ]] || fail "$package is still installed"
left=()
for path in "${packaged[@]}"; do
    if [[ -e $path ]] && ! printf '%s\n' "${existed[@]}" | grep -qxF "$path"; then
        left+=("$path")
    fi
done
((${#left[@]} == 0)) || fail "apt-get purge left ${left[*]}"
echo "apt-get purge removed all $((${#packaged[@]} - ${#existed[@]})) paths the package had added"
echo "passed"
