#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the program.
# Idempotent and quiet when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    clang libclang-rt-14-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libmpfr-dev libgmp-dev
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6 libgl-dev
    fonts-liberation2 fonts-comic-neue fontconfig
    xvfb xauth
    qt6-translations-l10n
    dbus-daemon at-spi2-core python3-pyatspi
    qt6-gtk-platformtheme gnome-themes-extra
    # The print tests' own scheduler (scripts/print-service.sh): cupsd, its
    # filters, the admin commands and pdftotext. No PDF printer driver: on a
    # running CUPS it would add a system queue.
    cups cups-client poppler-utils
    # The Debian package and its checks
    dpkg-dev lintian desktop-file-utils appstream x11-utils
)
# libcups's headers: the print service is asked within a bound before printing
# (the library itself is loaded then, see report/printservice.cpp).
packages+=(libcups2-dev)

# No recommends (scripts/ensure-packages.sh): keeps printer discovery
# daemons (network broadcasts) off the machine.
exec "$(dirname "$0")/ensure-packages.sh" "${packages[@]}"
