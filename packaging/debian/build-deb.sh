#!/usr/bin/env bash
# Builds the Debian package from a built tree, the way Debian's own tools do: the install rules
# put everything into a staging root under /usr, binaries are stripped, manual pages and the
# changelog compressed, Depends computed from the binaries by dpkg-shlibdeps and the control file
# written by dpkg-gencontrol; dpkg-deb packs it. Every time stamp is the source date and the
# members are sorted, so the package is the same byte for byte wherever it is built.
#
#   build-deb.sh BUILD_DIR WORK_DIR OUTPUT.deb
#
# WORK_DIR holds control, copyright, lintian-overrides and changelog.md (configured by CMake) and
# is where the staging root is made; SOURCE_DATE_EPOCH must be set.
set -euo pipefail

build=$1 work=$2 output=$3
here=$(cd "$(dirname "$0")" && pwd)
: "${SOURCE_DATE_EPOCH:?build-deb.sh needs SOURCE_DATE_EPOCH}"
export SOURCE_DATE_EPOCH LC_ALL=C.UTF-8 TZ=UTC
umask 022

fail() {
    echo "build-deb.sh: $*" >&2
    exit 1
}
for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol strip gzip; do
    command -v "$tool" > /dev/null || fail "$tool not found (Debian packages dpkg-dev, binutils, gzip)"
done

package=$(sed -n 's/^Package: //p' "$work/control")
root=$work/root
doc=$root/usr/share/doc/$package
rm -rf "$root" "$work/debian"
DESTDIR=$root cmake --install "$build" --prefix /usr > "$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# Stripped as dh_strip does: no symbol tables, no compiler notes, for executables and shared
# objects alike (the plug-ins are shared objects).
elves=()
while IFS= read -r -d '' file; do
    if [[ $(head -c 4 "$root/$file" | od -An -tx1 | tr -d ' ') == 7f454c46 ]]; then
        elves+=("$file")
    fi
done < <(cd "$root" && find . -type f -printf '%P\0' | sort -z)
((${#elves[@]} > 0)) || fail "no binaries were installed"
for elf in "${elves[@]}"; do
    if [[ $elf == *.so ]]; then
        strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/$elf"
    else
        strip --remove-section=.comment --remove-section=.note "$root/$elf"
    fi
done

mkdir -p "$doc"
cp "$work/copyright" "$doc/copyright"
gzip -9n < "$work/changelog" > "$doc/changelog.gz"
if grep -q '^[^#]' "$work/lintian-overrides"; then
    mkdir -p "$root/usr/share/lintian/overrides"
    cp "$work/lintian-overrides" "$root/usr/share/lintian/overrides/$package"
fi
find "$root/usr/share/man" -type f -name '*.[1-9]' -exec gzip -9n {} +

# Ownership and modes as a package has them, whatever the builder's umask or copies did.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# Depends from the binaries. dpkg-shlibdeps and dpkg-gencontrol read a source package's
# debian/control and debian/changelog, so a minimal one is set up beside the root.
mkdir -p "$work/debian" "$root/DEBIAN"
cp "$work/control" "$work/debian/control"
cp "$work/changelog" "$work/debian/changelog"
(cd "$work" && dpkg-shlibdeps -Tdebian/substvars "${elves[@]/#/root/}" 2> shlibdeps.log) ||
    { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
(cd "$work" && dpkg-gencontrol -p"$package" -Proot -Tdebian/substvars -ldebian/changelog -cdebian/control \
    -fdebian/files 2> gencontrol.log) || { cat "$work/gencontrol.log" >&2; fail "dpkg-gencontrol failed"; }
chmod 0644 "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)

# Every time the source date, so that nothing of the build's own time is left to clamp.
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$output"
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$output" > /dev/null
echo "built $output ($(du -k "$output" | cut -f1) KiB)"
