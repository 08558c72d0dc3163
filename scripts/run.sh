#!/usr/bin/env bash
# Sets up, builds and runs the application against the demo service: zorvan-service is started on
# a loopback port, a settings override in the application's home points every host at it and
# trusts its CA only, and the service stops when the application ends. A home keeps its ports:
# the service is asked for the ports the home's settings name (a free one when one is taken,
# and the override is written again), so a service started again while the program runs is
# found where it was. The service starts a
# local mosquitto (TLS with its CA, client certificate required) as the chat broker and relays
# chat messages through it; its settings override names the broker.
#
#   --service-settings FILE   use another service instead: FILE is a settings override (JSON,
#                             every host https) laid over the bundle's settings
#
# Other arguments go to the program (see `zorvan --help`). ZORVAN_BUILD_DIR names a build tree of
# your own to run from instead of building the default preset.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

fail() {
    echo "run.sh: $*" >&2
    exit 2
}

service_settings=""
home="${ZORVAN_HOME:-${HOME:-/tmp}/.local/share/zorvan}"
program_args=()
while (($#)); do
    case "$1" in
    --service-settings)
        (($# >= 2)) || fail "--service-settings needs a file"
        service_settings="$2"
        shift 2
        ;;
    --service-settings=*)
        service_settings="${1#*=}"
        shift
        ;;
    --home)
        (($# >= 2)) || fail "--home needs a folder"
        home="$2"
        program_args+=("$1" "$2")
        shift 2
        ;;
    *)
        program_args+=("$1")
        shift
        ;;
    esac
done

# Refuses a settings override that is missing, not a JSON object, names no hosts, names a host
# that is not https, or names a CA file that does not exist.
check_settings() {
    local file="$1" what="$2" verdict
    [[ -f "$file" ]] || fail "$what $file does not exist"
    # One jq run for every check: each start of jq costs tens of milliseconds.
    verdict="$(jq -r -s '
        def bad_host: [.hosts | to_entries[] | .key as $role |
            if (.value | type) == "object" then (.value | to_entries[] | "\($role)/\(.key) \(.value)")
            else "\($role) \(.value)" end | select(test("^[^ ]+ https://[^ ]+$") | not)] | first;
        if length != 1 or (.[0] | type) != "object" then " is not a JSON object" else .[0] |
        if (.hosts | type) != "object" or (.hosts | length) == 0 then " names no hosts (a \"hosts\" object)"
        elif bad_host then bad_host | ": host \(sub(" .*"; "")) is \"\(sub("^[^ ]+ "; ""))\", not an https address"
        else "ca \((.tls | objects | .ca_file | strings) // "")" end end' "$file" 2>/dev/null ||
        echo " is not a JSON object")"
    [[ "$verdict" == ca\ * ]] || fail "$what $file$verdict"
    local ca="${verdict#ca }"
    # The program takes a relative CA file inside the bundle.
    [[ -z "$ca" || "$ca" == /* ]] || ca="$root/resources/$ca"
    [[ -z "$ca" || -f "$ca" ]] || fail "$what $file: the CA file $ca does not exist"
}

# Lays the override over the bundle's settings into the home and points the program at the result.
install_settings() {
    local file="$1" base="${ZORVAN_SETTINGS:-$root/resources/settings.json}"
    mkdir -p "$home"
    # Owner only: the demo's override carries the payment partners' key.
    (umask 077 && jq -s '.[0] * .[1]' "$base" "$file" >"$home/settings.json.partial")
    mv "$home/settings.json.partial" "$home/settings.json"
    export ZORVAN_SETTINGS="$home/settings.json"
}

command -v jq >/dev/null || bash "$root/scripts/setup.sh"
[[ -z "$service_settings" ]] || check_settings "$service_settings" "the service settings file"

if [[ -n "${ZORVAN_BUILD_DIR:-}" ]]; then
    build="$ZORVAN_BUILD_DIR"
else
    bash "$root/scripts/build.sh" default zorvan zorvan-service
    build="$root/build/default"
fi
program="$build/src/zorvan"
[[ -x "$program" ]] || fail "no program at $program"

# --headless reaches the program only when it knows the option (it is headless without it).
args=()
for arg in ${program_args[@]+"${program_args[@]}"}; do
    if [[ "$arg" == "--headless" ]] && ! "$program" --help 2>/dev/null | grep -q -- --headless; then
        continue
    fi
    args+=("$arg")
done

if [[ -n "$service_settings" ]]; then
    install_settings "$service_settings"
    exec "$program" ${args[@]+"${args[@]}"}
fi

service_dir="$(mktemp -d "${TMPDIR:-/tmp}/zorvan-service-run-XXXXXX")"
service_folder="${XDG_DATA_HOME:-${HOME:-/tmp}/.local/share}/zorvan-service"
# The ports the home's settings name from an earlier run of the demo service, else 0 (free ones).
ports_in_home() {
    local file="$home/settings.json" ports=()
    [[ ! -f "$file" ]] || read -r -a ports < <(jq -r '
        [((.hosts.api.normal // "" | tostring | capture("^https://127\\.0\\.0\\.1:(?<p>[0-9]+)(/.*)?$").p) // "0"),
         ((.chat_broker.port // "" | tostring | capture("^(?<p>[0-9]+)$").p) // "0")] | join(" ")' \
        "$file" 2>/dev/null) || true
    local port
    for port in "${ports[0]:-0}" "${ports[1]:-0}"; do
        [[ "$port" =~ ^[0-9]{1,5}$ ]] && ((port <= 65535)) && echo "$port" || echo 0
    done
}
{ read -r service_port && read -r broker_port; } < <(ports_in_home)
"$build/tools/service/zorvan-service" --port "$service_port" --broker-port "$broker_port" \
    --or-free-ports --port-file "$service_dir/port" \
    --settings-out "$service_dir/settings.json" --folder "$service_folder" &
service_pid=$!
stop_service() {
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    rm -rf "$service_dir"
}

trap stop_service EXIT
trap 'exit 130' INT TERM
for i in $(seq 500); do
    [[ -s "$service_dir/port" ]] && break
    kill -0 "$service_pid" 2>/dev/null || fail "the demo service did not start"
    ((i != 50)) || echo "run.sh: waiting for the demo service to start" >&2
    sleep 0.02
done
[[ -s "$service_dir/port" ]] || fail "the demo service did not start within 10 seconds"
check_settings "$service_dir/settings.json" "the demo service's settings"
install_settings "$service_dir/settings.json"
"$program" ${args[@]+"${args[@]}"}
