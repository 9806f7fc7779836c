#!/usr/bin/env bash
# Installs what the fuzz targets need beyond scripts/install-deps.sh, if any of it is missing: clang with its
# libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable stacks in a crash report.
set -euo pipefail

packages=(clang libclang-rt-14-dev llvm-14)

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
