#!/usr/bin/env bash
# The run command refuses another service's settings that are missing, not JSON or not https,
# before the application starts; good settings are laid over the bundle's in the home; the demo
# service refuses a non-loopback address, and a service killed outright leaves no chat broker.
# Usage: run_script_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
root="$1"
build="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/zorvan-run-test-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail_case() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_refusal NAME MESSAGE ARGS...: run.sh stops with status 2 and the message, and the
# program never starts (it would leave its home behind).
expect_refusal() {
    local name="$1" message="$2"
    shift 2
    local home="$work/home-$name" out status
    out="$(ZORVAN_BUILD_DIR="$build" bash "$root/scripts/run.sh" --home "$home" "$@" 2>&1)"
    status=$?
    [[ $status -eq 2 ]] || fail_case "$name: status $status, not 2 ($out)"
    [[ "$out" == *"$message"* ]] || fail_case "$name: no \"$message\" in: $out"
    [[ ! -e "$home" ]] || fail_case "$name: the application started"
}

printf '{"hosts": {"api": {"normal": "https://127.0.0.1:9"' >"$work/truncated.json"
echo '["https://127.0.0.1:9"]' >"$work/array.json"
echo '{"hosts": {"api": {"normal": "https://a.example", "wifi": "http://b.example"}}}' >"$work/http.json"
echo '{"hosts": {"web": "ftp://c.example"}}' >"$work/ftp.json"
echo '{"protocol": {}}' >"$work/nohosts.json"
echo '{"hosts": {"api": {"normal": "https://a.example"}}, "tls": {"ca_file": "/nonexistent/ca.pem"}}' >"$work/noca.json"
echo '{"hosts": {"api": {"normal": "https://a.example"}}, "tls": {"ca_file": "no-such-ca.pem"}}' >"$work/norelca.json"

expect_refusal missing "$work/none.json does not exist" --service-settings "$work/none.json"
expect_refusal truncated "is not a JSON object" --service-settings "$work/truncated.json"
expect_refusal array "is not a JSON object" --service-settings "$work/array.json"
expect_refusal http 'host api/wifi is "http://b.example", not an https address' \
    --service-settings "$work/http.json"
expect_refusal ftp 'host web is "ftp://c.example"' --service-settings="$work/ftp.json"
expect_refusal nohosts "names no hosts" --service-settings "$work/nohosts.json"
expect_refusal noca "the CA file /nonexistent/ca.pem does not exist" \
    --service-settings "$work/noca.json"
expect_refusal norelca "the CA file $root/resources/no-such-ca.pem does not exist" \
    --service-settings "$work/norelca.json"
expect_refusal noargument "--service-settings needs a file" --service-settings

# Good settings reach the program through its home; the bundle's other settings stay.
echo '{"hosts": {"api": {"normal": "https://api.other.example", "wifi": "https://wifi.other.example"}}}' \
    >"$work/good.json"
out="$(ZORVAN_BUILD_DIR="$build" bash "$root/scripts/run.sh" --service-settings "$work/good.json" \
    --home "$work/home-good" --help 2>&1)" || fail_case "good settings: $out"
[[ "$out" == *"usage: zorvan"* ]] || fail_case "good settings: the program did not run: $out"
merged="$work/home-good/settings.json"
[[ "$(jq -r .hosts.api.wifi "$merged")" == "https://wifi.other.example" ]] ||
    fail_case "good settings: the api host is not the file's"
[[ "$(jq -r .hosts.web.normal "$merged")" == "$(jq -r .hosts.web.normal "$root/resources/settings.json")" ]] ||
    fail_case "good settings: the bundle's other hosts were lost"
[[ "$(jq -r .protocol.sign_prefix "$merged")" == "$(jq -r .protocol.sign_prefix "$root/resources/settings.json")" ]] ||
    fail_case "good settings: the bundle's keys were lost"

# The demo service's --help names every option it takes.
help="$("$build/tools/service/zorvan-service" --help 2>&1)" || fail_case "zorvan-service --help failed"
for option in --port --broker-port --or-free-ports --port-file --settings-out --folder --data \
    --listen --reset --quiet --no-chat --help; do
    [[ "$help" == *"  $option "* ]] || fail_case "zorvan-service --help does not list $option"
done

# The demo service listens on loopback only.
for address in 0.0.0.0 192.168.1.20; do
    out="$(timeout 10 "$build/tools/service/zorvan-service" --listen "$address" --folder "$work/service" \
        --port-file "$work/port" 2>&1)"
    status=$?
    [[ $status -ne 0 ]] || fail_case "zorvan-service --listen $address started"
    [[ "$out" == *"refusing to listen on $address"* ]] || fail_case "listen $address: $out"
    [[ ! -e "$work/port" ]] || fail_case "listen $address: a port was announced"
done

# A home keeps the demo service's ports from run to run, so a service started again while the
# program runs is found where it was; a port taken meanwhile gives way to a free one and the
# home's settings name it.
demo_run() {
    XDG_DATA_HOME="$work/xdg" ZORVAN_BUILD_DIR="$build" timeout 120 \
        bash "$root/scripts/run.sh" --home "$work/home-demo" --help >"$work/demo-run.log" 2>&1
}
api_port() {
    jq -r '.hosts.api.normal // ""' "$work/home-demo/settings.json" 2>/dev/null |
        sed -n -E 's#^https://127\.0\.0\.1:([0-9]+)(/.*)?$#\1#p'
}
if demo_run; then
    first="$(api_port)"
    [[ -n "$first" ]] || fail_case "demo run: no service port in the home's settings"
    # The home's settings carry the payment partners' key: for the owner's eyes only.
    [[ -n "$(jq -r '.partners.pay_key // ""' "$work/home-demo/settings.json")" ]] ||
        fail_case "demo run: no payment partners' key in the home's settings"
    [[ "$(stat -c %a "$work/home-demo/settings.json")" == 600 ]] ||
        fail_case "demo run: the home's settings are readable by others"
    demo_run || fail_case "demo run again: $(cat "$work/demo-run.log")"
    [[ "$(api_port)" == "$first" ]] || fail_case "demo run again: port $(api_port), not $first"
    python3 -c 'import signal, socket, sys
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen()
open(sys.argv[2], "w").close(); signal.pause()' "$first" "$work/held" &
    holder=$!
    for _ in $(seq 100); do [[ -e "$work/held" ]] && break; sleep 0.1; done
    demo_run || fail_case "demo run with its port taken: $(cat "$work/demo-run.log")"
    taken="$(api_port)"
    [[ -n "$taken" && "$taken" != "$first" ]] ||
        fail_case "demo run with its port taken: the home's settings name port \"$taken\""
    kill "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
else
    fail_case "demo run: $(cat "$work/demo-run.log")"
fi

# A service killed outright takes its chat broker with it: a broker left behind would keep the
# killed service's output open, and whoever waits on that output (a test runner) would wait on.
if [[ -x /usr/sbin/mosquitto ]]; then
    "$build/tools/service/zorvan-service" --quiet --folder "$work/killed" \
        --port-file "$work/killed.port" >/dev/null 2>&1 &
    service=$!
    broker=""
    for _ in $(seq 1 600); do
        broker="$(pgrep -P "$service" -x mosquitto || true)"
        [[ -n "$broker" && -s "$work/killed.port" ]] && break
        sleep 0.1
    done
    if [[ -z "$broker" ]]; then
        fail_case "the service started no chat broker"
        kill -9 "$service" 2>/dev/null
    else
        kill -9 "$service"
        wait "$service" 2>/dev/null
        for _ in $(seq 1 100); do
            kill -0 "$broker" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$broker" 2>/dev/null; then
            fail_case "the chat broker outlived its killed service"
            kill "$broker"
        fi
    fi
fi

((failures == 0)) && echo "all run command checks passed"
exit $((failures > 0))
