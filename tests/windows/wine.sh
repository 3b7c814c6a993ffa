# Sourced by the Windows tests: reads where the cross build put its artefacts and runs Windows
# programs under Wine in the build's own prefix. Wine's server is kept up for the whole test and
# ended with it; the tests hold a CTest lock on the prefix, so ending it stops nobody else's run.
#
#   source wine.sh WINDOWS_BUILD_DIR
#   run_windows PROGRAM.exe ARGS...   (Linux paths among ARGS go through winpath first)
#   wine_stop                         (in the test's exit trap)

windows_build=$1
[[ -f $windows_build/windows-artefacts.txt ]] ||
    fail "no Windows build in $windows_build: run tools/windows/build-windows.sh --for-tests $windows_build"
while IFS='=' read -r key value; do
    case $key in
    vst3) windows_vst3=$value ;;
    standalone) windows_standalone=$value ;;
    host) windows_host=$value ;;
    zip) windows_zip=$value ;;
    esac
done < "$windows_build/windows-artefacts.txt"

command -v wine > /dev/null || fail "wine not found (Debian packages wine and wine64)"
# QUENBY_WINE_PREFIX: another prefix made from the build's, for a test that changes its system.
export WINEPREFIX=${QUENBY_WINE_PREFIX:-$windows_build/wine-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[[ -f $WINEPREFIX/system.reg ]] || fail "no Wine prefix in $WINEPREFIX: run the build script with --for-tests"

# Wine maps drive Z: to the root of the Linux file system.
winpath() {
    printf 'Z:%s' "$(realpath -m "$1")"
}

# Output goes to files, never a pipe: the Wine server started by the first call would inherit the
# pipe and keep it open.
wine_log=$(mktemp "${TMPDIR:-/tmp}/quenby-wine.XXXXXX")
run_windows() {
    if ! wine "$@" < /dev/null > "$wine_log" 2>&1; then
        cat "$wine_log" >&2
        return 1
    fi
}

wine_stop() {
    wineserver -k 2> /dev/null || true
    rm -f "$wine_log"
}

wineserver -p 2> /dev/null || true # an error here means a server is up already
