#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [preset] [ctest args...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
shift || true
bash "$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset" "$@"
