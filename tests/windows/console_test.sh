#!/usr/bin/env bash
# classno.exe in Wine's console on a terminal (tmux, LANG=C.UTF-8). Wine
# re-renders its screen with escape sequences, so the test reads the
# rendered screen: the prompt before any input, the banner in Japanese
# whatever the console's code page, the count of 23, Ctrl-C and status 1.
#   console_test.sh WINE_RUN PREFIX CLASSNO_EXE
set -euo pipefail
wine_run=$1 prefix=$2 exe=$3
export LANG=C.UTF-8
socket=classno-console-$$
work=$(mktemp -d)
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

tmux -u -L "$socket" -f /dev/null new-session -d -x 100 -y 40 \
    "'$wine_run' '$prefix' '$exe'; echo \$? > '$work/status'; sleep 60"

screen() { tmux -L "$socket" capture-pane -p -J; }
fail() {
    echo "FAIL: $1; the screen:"
    screen
    exit 1
}
wait_for() {
    for _ in $(seq 300); do
        if screen | grep -qF "$1"; then return 0; fi
        sleep 0.1
    done
    fail "never shown: $1"
}

wait_for 'input D ='  # capture-pane drops trailing blanks
screen | grep -qF '虚二次体の類数計算 V6.66 ( by T.Brovil )' || fail "no banner"
if screen | grep -qF '類数 = '; then fail "a count before any input"; fi

tmux -L "$socket" send-keys 23 Enter
wait_for '類数 = 3'
# The next banner and prompt follow the count: on a busy machine the screen
# can be caught between them.
for _ in $(seq 300); do
    [ "$(screen | grep -cF 'input D =')" -ge 2 ] && break
    sleep 0.1
done
[ "$(screen | grep -cF 'input D =')" -eq 2 ] || fail "not two prompts after one count"

tmux -L "$socket" send-keys C-c
for _ in $(seq 200); do
    [ -s "$work/status" ] && break
    sleep 0.1
done
[ -s "$work/status" ] || fail "still running after Ctrl-C"
status=$(cat "$work/status")
[ "$status" = 1 ] || fail "status $status after Ctrl-C"

# Standard output and standard error share the console: the reports of a
# negative D stand between its two stamps, in the order they were written.
tmux -L "$socket" kill-server 2>/dev/null || true
rm -f "$work/status"
tmux -u -L "$socket" -f /dev/null new-session -d -x 100 -y 40 \
    "'$wine_run' '$prefix' '$exe'; echo \$? > '$work/status'; sleep 60"
wait_for 'input D ='
tmux -L "$socket" send-keys -- -5 Enter
for _ in $(seq 200); do
    [ -s "$work/status" ] && break
    sleep 0.1
done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "not status 0 after -5"
order=$(screen | grep -E '^(sqrt: DOMAIN error|... ... [0-9]{2} [0-9:]{8} [0-9]{4}|類数 = 0)' | \
    sed -E 's/^... ... [0-9]{2} [0-9:]{8} [0-9]{4}$/stamp/' | tr '\n' ' ')
[ "$order" = "stamp sqrt: DOMAIN error sqrt: DOMAIN error stamp 類数 = 0 " ] || fail "order: $order"
echo "console: prompt, banner, count, Ctrl-C and the order of the two streams as expected"
