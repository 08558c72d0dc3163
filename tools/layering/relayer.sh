#!/usr/bin/env bash
# Re-arranges src/ into layers: run in the root of a checkout (clean tree).
#   bash tools/layering/relayer.sh
# Moves folders and files listed in moves.txt (beside this script) with git mv, rewrites every
# quoted include of a moved file in src/, tests/, tools/, bench/ and platform/, re-sorts the include
# blocks it touched, and adds the layer list to README's Layout section. CMake needs no change:
# src/CMakeLists.txt globs every .cpp under src/ recursively.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test -f src/CMakeLists.txt || { echo "relayer: run in the root of a checkout" >&2; exit 1; }
python3 "$here/relayer.py" "$here/moves.txt"
# README: the layers go after the first paragraph of the Layout section, once.
if ! grep -q '^Inside `src/`, includes run one way' README.md; then
    python3 - "$here/layout.md" <<'PY'
import sys
text = open('README.md').read().split('\n')
layers = open(sys.argv[1]).read().rstrip('\n').split('\n')
start = text.index('## Layout')
i = start + 2
while i < len(text) and text[i].strip():
    i += 1
text[i:i] = [''] + layers
open('README.md', 'w').write('\n'.join(text))
PY
fi
git add -A src README.md tests tools bench platform
echo "relayer: done; review with git status, then commit"
