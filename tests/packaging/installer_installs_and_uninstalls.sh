#!/usr/bin/env bash
# The Windows installer under Wine, run silently as an administrator's deployment would run it:
# over an older version it installs in place (one entry, the newer version, no file of the older
# left inside the bundle); every file lands where Windows users and hosts expect it, identical to
# the tested build, with the licence and the third-party notices beside the app; the
# installed-programs entry has its name, publisher, version, icon and size; the installed VST3,
# hosted by the Windows quenby-vst3-host, renders what the Linux quenby-render renders, bit for
# bit; and a silent uninstall removes every file and the entry.
#
#   installer_installs_and_uninstalls.sh WINDOWS_BUILD_DIR QUENBY_RENDER PRODUCT COMPANY VERSION APP_ID
#
# It works in a copy of the build's Wine prefix, so the prefix the other tests use never holds an
# installation.
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
windows_build=$1 render=$2 product=$3 company=$4 version=$5 app_id=$6
wavtools=$here/../windows/wavtools.py
[[ -x $render ]] || fail "no quenby-render at $render"
[[ -f $windows_build/windows-installer.txt ]] || fail "no installer was built in $windows_build (is nsis installed?)"
while IFS='=' read -r key value; do
    case $key in
    installer) installer=$value ;;
    script) script=$value ;;
    defines) defines=$value ;;
    notices) notices=$value ;;
    esac
done < "$windows_build/windows-installer.txt"
[[ -f $installer ]] || fail "no installer at $installer"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-installer.XXXXXX")
[[ -f $windows_build/wine-prefix/system.reg ]] || fail "no Wine prefix in $windows_build/wine-prefix"
cp -a "$windows_build/wine-prefix" "$scratch/prefix"
export QUENBY_WINE_PREFIX=$scratch/prefix
source "$here/../windows/wine.sh" "$windows_build"
trap 'wine_stop; rm -rf "$scratch"' EXIT
# Wine would put the Start-menu shortcut into the Linux desktop's menu as well.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" HOME=$scratch/home
mkdir -p "$HOME"

drive=$WINEPREFIX/drive_c
bundle="$drive/Program Files/Common Files/VST3/$product.vst3"
app_folder="$drive/Program Files/$company/$product"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"

# Prints the uninstall entry as NAME=VALUE lines; fails when there is none.
entry() {
    run_windows reg query "$key" > /dev/null 2>&1 || return 1
    tr -d '\r' < "$wine_log" | sed -n 's/^ *\([A-Za-z]*\) *REG_[A-Z_]* *\(.*\)$/\1=\2/p'
}
value() { entry | sed -n "s/^$1=//p"; }

# An older version first, built from the same files under another version number, with a file
# in its bundle that the current version does not have.
makensis -V1 -INPUTCHARSET UTF8 -DDEFINES="$defines" -DVERSION=0.0.1 -DVERSION_NUMBERS=0.0.1.0 \
    -DOUTFILE="$scratch/older-setup.exe" "$script" > "$scratch/makensis.log" 2>&1 ||
    { cat "$scratch/makensis.log"; fail "makensis could not build the older installer"; }
run_windows "$scratch/older-setup.exe" /S || fail "the older installer failed"
[[ $(value DisplayVersion) == 0.0.1 ]] || fail "the older installer registered no version 0.0.1"
mkdir -p "$bundle/Contents/Resources"
echo "left by an older version" > "$bundle/Contents/Resources/older.txt"

run_windows "$installer" /S || fail "the silent install failed"
echo "installed $(basename "$installer") silently over version 0.0.1"

# Every file in place, each the one the tests ran.
failures=0
same() {
    if ! cmp -s "$1" "$2"; then
        echo "FAILED: $2 is not $1" >&2
        failures=$((failures + 1))
    fi
}
expected=$( (cd "$windows_vst3" && find . -type f | sort))
installed=$( (cd "$bundle" && find . -type f | sort))
[[ $installed == "$expected" ]] || fail "the installed bundle holds $(echo $installed), not $(echo $expected)"
while read -r file; do same "$windows_vst3/$file" "$bundle/$file"; done <<< "$expected"
same "$windows_standalone" "$app_folder/$product.exe"
same "$(dirname "$script")/../../LICENSE" "$app_folder/LICENSE.txt"
same "$notices" "$app_folder/THIRD-PARTY-NOTICES.txt"
[[ $(cd "$app_folder" && ls | LC_ALL=C sort | tr '\n' ' ') == "LICENSE.txt $product.exe THIRD-PARTY-NOTICES.txt Uninstall.exe " ]] ||
    fail "the app folder holds $(ls "$app_folder" | tr '\n' ' ')"
[[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
((failures == 0)) || fail "$failures installed files differ from the build"
echo "the VST3 bundle is in Common Files\\VST3, the app in Program Files\\$company\\$product, the shortcut in the Start menu"

# The entry in Windows' list of installed programs.
entry > "$scratch/entry.txt" || fail "no uninstall entry $key"
cat "$scratch/entry.txt"
windows_app="C:\\Program Files\\$company\\$product"
for wanted in "DisplayName=$product" "Publisher=$company" "DisplayVersion=$version" \
    "DisplayIcon=$windows_app\\$product.exe,0" "InstallLocation=$windows_app" \
    "UninstallString=\"$windows_app\\Uninstall.exe\"" "QuietUninstallString=\"$windows_app\\Uninstall.exe\" /S"; do
    grep -qxF "$wanted" "$scratch/entry.txt" || fail "the uninstall entry lacks $wanted"
done
size=$(sed -n 's/^EstimatedSize=0x//p' "$scratch/entry.txt")
actual=$(find "$bundle" "$app_folder" -type f -printf '%s\n' | awk '{ total += $1 } END { print int(total / 1024) }')
[[ -n $size ]] && (($((16#$size)) >= actual - 16 && $((16#$size)) <= actual + 16)) ||
    fail "EstimatedSize is ${size:-missing} (hex KiB), the files take $actual KiB"
echo "the uninstall entry names $product $version by $company, its icon and $actual KiB"

for exe in "$installer" "$app_folder/Uninstall.exe"; do
    python3 "$here/check_installer_exe.py" "$exe" "$(basename "$exe")" "$company" "$product" "$version" ||
        fail "$(basename "$exe") lacks its version resource or icon"
done

# The installed VST3 renders what the Linux quenby-render renders.
python3 "$wavtools" signal "$scratch/dry.wav"
cases=("--rate 7.5" "--rate 0 --block 441 --at 0.4:rate=10 --at 1.1:off --at 1.5:on")
for index in "${!cases[@]}"; do
    read -r -a options <<< "${cases[$index]}"
    "$render" --quiet "${options[@]}" "$scratch/dry.wav" "$scratch/linux-$index.wav"
    run_windows "$windows_host" "${options[@]}" "C:\\Program Files\\Common Files\\VST3\\$product.vst3" \
        "$(winpath "$scratch/dry.wav")" "$(winpath "$scratch/windows-$index.wav")" ||
        fail "the Windows host failed on the installed VST3: ${cases[$index]}"
    python3 "$wavtools" compare "${cases[$index]}" "$scratch/linux-$index.wav" "$scratch/windows-$index.wav" ||
        fail "the installed VST3 renders otherwise than the Linux quenby-render"
done
echo "the installed VST3 in the Windows quenby-vst3-host renders bit for bit what Linux quenby-render renders"

# The uninstaller runs a copy of itself from the temporary folder and returns at once: wait for
# that copy to finish.
run_windows "$app_folder/Uninstall.exe" /S || fail "the silent uninstall failed to start"
for _ in $(seq 120); do
    entry > /dev/null || break
    sleep 0.5
done
for _ in $(seq 20); do
    [[ -e $bundle || -e $app_folder ]] || break
    sleep 0.5
done
! entry > /dev/null || fail "the uninstall entry is still there"
for path in "$bundle" "$app_folder" "$(dirname "$app_folder")" "$shortcut"; do
    [[ ! -e $path ]] || fail "the uninstaller left $path"
done
echo "the silent uninstall removed the bundle, the app folder, the shortcut and the entry"
echo "passed"
