#!/usr/bin/env bash
# Configures and builds one preset (default: "default"). Usage: scripts/build.sh [preset] [targets...]
# ZORVAN_WERROR=ON (CI) makes warnings errors; unset, a new build tree shows them only and an
# existing one keeps what it was configured with.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
shift || true
cd "$root"
bash scripts/setup.sh
# Configuring again takes seconds, and the build reconfigures by itself when a CMake file
# changes, so configure only a missing tree, changed presets or a changed option.
tree="build/$preset"
cached="$(sed -n 's/^ZORVAN_WERROR:[A-Z]*=//p' "$tree/CMakeCache.txt" 2>/dev/null || true)"
werror="${ZORVAN_WERROR:-${cached:-OFF}}"
if [[ ! -f "$tree/CMakeCache.txt" || ! -f "$tree/build.ninja" || CMakePresets.json -nt "$tree/CMakeCache.txt" ||
    "$cached" != "$werror" ]]; then
    echo "build.sh: configuring $tree"
    cmake --preset "$preset" -DZORVAN_WERROR="$werror" >/dev/null
fi
if (($#)); then
    cmake --build --preset "$preset" --target "$@"
else
    cmake --build --preset "$preset"
fi
