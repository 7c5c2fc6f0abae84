#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix given first, headless:
#   wine-run.sh PREFIX program.exe [arguments...]
# A call that finds no Wine server for the prefix starts a persistent one and
# runs wineboot before the program: otherwise the program's own start would
# bring up Wine's services, which would inherit its pipes (and a reader
# waiting for their end would wait for ever). `wineserver -k` with
# WINEPREFIX=PREFIX stops it again.
set -e
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$prefix"
(
    flock 9
    # Status 0: a new server, so Wine's services start now, on /dev/null;
    # status 2: one is already running.
    # The lock is not theirs to keep: a server holding it would block every later call.
    if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
        wineboot -i </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$prefix.lock"
exec wine "$@"
