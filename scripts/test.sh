#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [preset] [ctest args...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
shift || true
# Everything but the benchmarks, which no test runs (scripts/build.sh builds them too).
bash "$root/scripts/build.sh" "$preset" platform/all src/all tools/all fuzz/all tests/all
cd "$root"
ctest --preset "$preset" "$@"
