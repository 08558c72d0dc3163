#!/usr/bin/env bash
# Configures and builds one preset (default: "default"). Usage: scripts/build.sh [preset] [targets...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
shift || true
cd "$root"
bash scripts/setup.sh
# ZORVAN_WERROR=ON (CI) makes warnings errors; unset, a build shows them only.
cmake --preset "$preset" -DZORVAN_WERROR="${ZORVAN_WERROR:-OFF}" >/dev/null
if (($#)); then
    cmake --build --preset "$preset" --target "$@"
else
    cmake --build --preset "$preset"
fi
