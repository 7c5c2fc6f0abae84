#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix given first, headless:
#   wine-run.sh PREFIX program.exe [arguments...]
# The first call prepares the prefix with a persistent wineserver and a
# finished wineboot, so that no Wine service started later inherits the
# program's pipes (a reader waiting for their end would wait for ever).
# `wineserver -k` with WINEPREFIX=PREFIX stops it again.
set -e
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$prefix"
wineserver -p </dev/null >/dev/null 2>&1 || true  # status 2: already running
if [ ! -e "$prefix/.classno-booted" ]; then
    (
        flock 9
        if [ ! -e "$prefix/.classno-booted" ]; then
            wineboot -i </dev/null >/dev/null 2>&1
            touch "$prefix/.classno-booted"
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"
