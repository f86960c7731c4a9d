#!/bin/sh
# Runs a command on the current display with openbox managing its windows: starts openbox, waits
# until it has taken the screen, runs the command, stops openbox and gives the command's status.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
tries=0
until xdotool get_desktop >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "with_openbox: openbox did not take the screen" >&2
    kill "$manager" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
