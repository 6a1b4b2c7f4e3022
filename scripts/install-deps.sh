#!/usr/bin/env bash
# Installs what building, running and testing need, when it is missing.
# Debian or Ubuntu; uses sudo when not run as root. With --fuzz it also installs
# clang and its libFuzzer runtime, which only scripts/fuzz.sh needs.
set -euo pipefail

# lintian, desktop-file-utils and appstream: check-install.sh checks the package,
# its desktop entries and metadata with them; x11-utils (xprop): the window tests.
# dpkg-dev and file: scripts/package.sh names the package's dependencies with
# dpkg-shlibdeps. clang-format and clang-tidy: scripts/check-style.sh.
packages=(build-essential cmake pkg-config liballegro4-dev libx11-dev libx11-xcb-dev libxext-dev libpng-dev libgtest-dev
          xvfb xauth xdotool imagemagick valgrind dpkg-dev file clang-format clang-tidy
          lintian desktop-file-utils appstream x11-utils)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
