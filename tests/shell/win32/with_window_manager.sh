#!/bin/sh
# Runs a command with a window manager on the X display, as on a user's desktop, and tells the
# command so through SG_WINDOW_MANAGER. The command waits until the window manager is up.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
SG_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
