#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VarloXfer need, if any are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev
    # fontconfig, started on a thread of its own while the program connects to the display
    libfontconfig-dev
    libgtest-dev libbenchmark-dev
    vsftpd python3-pyftpdlib curl
    xvfb xauth xdotool fonts-dejavu-core locales
    # checks of the installed tree and the Debian package
    desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin file dpkg-dev lintian
    # the start-up benchmarks (bench/startup): windows watched over X, peak memory measured by GNU time
    python3-xlib time
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
