#!/usr/bin/env bash
# Sets up, builds and runs the application. Arguments go to the program (see `zorvan --help`).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" default zorvan
exec "$root/build/default/src/zorvan" "$@"
