#!/usr/bin/env bash
# Installs what building tav_lst needs on Debian 12: a C++20 compiler, CMake, the terminfo
# library, the CUPS headers (the CUPS library itself is loaded only to print), and cairo,
# pango, libpaper and the monospaced font of the PDF module (loaded only to make a PDF).
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev libcups2-dev
  libcairo2-dev libpango1.0-dev libpaper-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0
SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
