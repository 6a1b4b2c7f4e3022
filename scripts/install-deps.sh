#!/usr/bin/env bash
# Installs what building, running and testing need, when it is missing.
# Debian or Ubuntu; uses sudo when not run as root.
set -euo pipefail

packages=(build-essential cmake pkg-config liballegro4-dev libpng-dev libgtest-dev
          xvfb xauth xdotool imagemagick)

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
