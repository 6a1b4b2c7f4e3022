#!/usr/bin/env bash
# Builds the Debian package of ostrel in build-package/ and prints its file
# name. The tree is configured for the /usr prefix and Debian's layout for
# games (the programs in /usr/games, the data in /usr/share/games/ostrel),
# with the distribution's hardening flags; the installed tree then gets what
# Debian ships with every package: stripped programs, manual pages and
# changelogs compressed with gzip -9n, the copyright file, md5sums.
set -euo pipefail
umask 022
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
tree="$top/build-package"

# Fortified functions, stack protector, read-only relocations bound at start
# (relro, bindnow) and position-independent programs.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DOSTREL_GAMES_LAYOUT=ON -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$tree" -j"$jobs" --target ostrel ostrel-tool assets >/dev/null

root="$tree/root"
rm -rf "$root"
DESTDIR="$root" cmake --install "$tree" >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root"/usr/games/*
gzip -9n "$root"/usr/share/man/man*/*
doc="$root/usr/share/doc/ostrel"
rm "$doc/LICENSE"  # the copyright file holds it
install -m 644 "$top/debian/copyright" "$doc/copyright"
gzip -9nc "$top/debian/changelog" > "$doc/changelog.Debian.gz"
gzip -9nc "$top/CHANGELOG" > "$doc/changelog.gz"
install -D -m 644 "$top/debian/ostrel.lintian-overrides" "$root/usr/share/lintian/overrides/ostrel"

# The version: the project's, with the package's revision from debian/changelog.
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
project=$(sed -n 's/^project(ostrel VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
[ "${version%-*}" = "$project" ] ||
  { echo "debian/changelog's $version is not the project's $project" >&2; exit 1; }
arch=$(dpkg --print-architecture)
# The run-time dependencies, from the programs' libraries.
shlibs="$tree/shlibs"
mkdir -p "$shlibs/debian"
printf 'Source: ostrel\n\nPackage: ostrel\nArchitecture: any\n' > "$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "$root"/usr/games/* 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --apparent-size "$root" | cut -f1)
mkdir "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$top/debian/control.in" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
deb="$tree/ostrel_${version}_${arch}.deb"
rm -f "$tree"/ostrel_*.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
