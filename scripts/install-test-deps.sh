#!/usr/bin/env bash
# Installs what building and testing tav_lst needs on Debian 12 (run as root, or with sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev            # terminfo, for the screen
  libcups2-dev cups-daemon cups-client  # the print spooler and a private server for tests
  libvterm-dev tmux         # terminals for the screen tests
  faketime                  # a fixed clock for golden listings
  clang-14 libclang-rt-14-dev  # the fuzz target, sanitizers and the second compiler
  clang-format-14           # the format check
  cups-filters poppler-utils  # the text filter and PDF tools of the printing tests
  cups-ipp-utils dbus-daemon  # a driverless IPP Everywhere printer (ippeveprinter) for tests
  libcairo2-dev libpango1.0-dev libpaper-dev  # the pages drawn as PDF: surface, fonts, paper
  fonts-dejavu-core fonts-noto-cjk  # the listing's monospaced font, and CJK for the tests
  groff-base man-db dpkg-dev file  # the manual page and the package
  time                      # peak memory in the benchmark
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  echo "install-test-deps: everything is installed"
  exit 0
fi
SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
