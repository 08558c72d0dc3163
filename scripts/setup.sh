#!/usr/bin/env bash
# Installs the Debian packages the project needs when any is missing (needs root or sudo).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/packages.sh"
# Nothing was installed or removed since every package was last found: no need to ask dpkg.
stamp="$here/../build/.packages-found"
status=/var/lib/dpkg/status
if [[ -f "$stamp" && "$stamp" -nt "$status" && "$stamp" -nt "$here/packages.sh" ]]; then
    exit 0
fi
# One dpkg query for the whole list: one per package takes seconds.
declare -A installed=()
while read -r name status; do
    [[ "$status" == "install ok installed" ]] && installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${ZORVAN_PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${ZORVAN_PACKAGES[@]}"; do
    [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    echo "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
mkdir -p "$(dirname "$stamp")" && touch "$stamp"
