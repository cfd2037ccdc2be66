#!/bin/sh
# run_under_window_manager.sh PROGRAM [ARGUMENT...]
# Runs PROGRAM on the X display it is given (DISPLAY, as xvfb-run sets it)
# under the openbox window manager, so that its windows get the frames and
# title bars a desktop draws around them. openbox is started first and the
# program only once openbox manages the screen: a window manager names its
# check window on the root window (_NET_SUPPORTING_WM_CHECK) when it has
# taken the screen over. The wait is for that, bounded, never for a time.
# TOLVANE_WINDOW_MANAGER tells the program which window manager frames it,
# TOLVANE_WINDOW_MANAGER_PID its process (which a test may hold back, as a
# loaded machine does, to have a window framed late).
set -u
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
polls=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start on display ${DISPLAY:-(none)}" >&2
    exit 1
  fi
  polls=$((polls + 1))
  if [ "$polls" -gt 600 ]; then
    echo "openbox did not take the screen over on display ${DISPLAY:-(none)}" >&2
    exit 1
  fi
  sleep 0.05
done
TOLVANE_WINDOW_MANAGER=openbox
TOLVANE_WINDOW_MANAGER_PID=$wm
export TOLVANE_WINDOW_MANAGER TOLVANE_WINDOW_MANAGER_PID
exec "$@"
