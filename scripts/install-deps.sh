#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VarloXfer need, if any are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev
    # fontconfig, started on a thread of its own while the program connects to the display
    libfontconfig-dev
    # SHA-256 for the journal's chain
    nettle-dev
    libgtest-dev libbenchmark-dev
    vsftpd python3-pyftpdlib curl
    xvfb xauth xdotool fonts-dejavu-core locales
    # checks of the installed tree and the Debian package
    desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin file dpkg-dev lintian
    # the start-up benchmarks (bench/startup): windows watched over X, peak memory measured by GNU time
    python3-xlib time
)

# shellcheck source=scripts/install-missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-missing.sh"
install_missing "${packages[@]}"
