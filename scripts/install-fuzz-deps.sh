#!/usr/bin/env bash
# Installs what the fuzz targets need beyond scripts/install-deps.sh, if any of it is missing: clang with its
# libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable stacks in a crash report.
set -euo pipefail

packages=(clang libclang-rt-14-dev llvm-14)

# shellcheck source=scripts/install-missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-missing.sh"
install_missing "${packages[@]}"
