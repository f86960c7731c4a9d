#!/usr/bin/env bash
# Takes the screenshots the window layout test asks for: runs COMMAND (the GUI test program, on
# this X display, with KESTRUNE_LAYOUT_SHOTS=FOLDER as the program spells the folder) and, for
# each FOLDER/<name>.ready it leaves, writes FOLDER/<name>.png of the whole screen.
# usage: layout_shots.sh FOLDER COMMAND...
set -u
folder=$1
shift
mkdir -p "$folder"
"$@" &
program=$!
while kill -0 "$program" 2>/dev/null; do
  for ready in "$folder"/*.ready; do
    [[ -e $ready ]] || continue
    import -window root "${ready%.ready}.png"
    rm -f "$ready"
  done
  sleep 0.2
done
wait "$program"
