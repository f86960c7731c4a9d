#!/usr/bin/env bash
# Runs the Windows build under Wine: the core, CLI and GUI test programs (directly, one Wine
# start each), a start of the window program, the demo folder exported by kestrune-cli.exe
# compared pixel for pixel with the Linux program's export, and the installer's silent install
# and uninstall.
# usage: scripts/windows/test.sh WIN_BUILD_DIR DIST_DIR LINUX_BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
dist=$(cd "$2" && pwd)
linux_build=$(cd "$3" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko prompts
export LANG=C.UTF-8
failed=()
note() { printf '\n== %s\n' "$*"; }
check() {  # check NAME COMMAND...: runs it, remembers a failure, goes on
  local name=$1
  shift
  if "$@"; then echo "-- $name: passed"; else echo "-- $name: FAILED"; failed+=("$name"); fi
}

[[ -n ${DISPLAY:-} ]] || { echo "test.sh draws windows: run it under xvfb-run" >&2; exit 2; }
trap 'wineserver -k 2>/dev/null || true' EXIT

note "Wine prefix $WINEPREFIX"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# Wine links no CJK font of its own; real Windows has them. Its dialog fonts fall back to
# WenQuanYi Micro Hei (fonts-wqy-microhei, through fontconfig).
wine regedit "$root/scripts/windows/wine-cjk-fonts.reg" >/dev/null 2>&1
# The installer's dialogs ask for SimSun by its Chinese name, which a REGEDIT4 file cannot carry.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 宋体 /d 'WenQuanYi Micro Hei' /f \
  >/dev/null 2>&1
wineserver -w

tests_exe() { find "$build" -name "$1.exe" -not -path '*/dist/*' | head -1; }
run_tests() {  # run_tests NAME: a GoogleTest program, from its own folder
  local exe
  exe=$(tests_exe "$1")
  (cd "$(dirname "$exe")" && wine "$exe" --gtest_brief=1)
}
note "core tests"
check core_tests run_tests kestrune_core_tests
# Text files from a Chinese Windows: a names table in GBK reads through the ANSI code page of the
# user's locale (936), which Wine takes from LC_ALL.
chinese_locale_tests() {
  local exe
  exe=$(tests_exe kestrune_core_tests)
  (cd "$(dirname "$exe")" && LC_ALL=zh_CN.UTF-8 KESTRUNE_TEST_CHINESE_LOCALE=zh_CN \
    wine "$exe" --gtest_brief=1 --gtest_filter='TextFile.*')
}
note "core tests under a Chinese user locale"
check core_tests_chinese_locale chinese_locale_tests
note "CLI tests"
check cli_tests run_tests kestrune_cli_tests
note "GUI tests"
check gui_tests run_tests kestrune_gui_tests

# Every window whole at 150 and 200 % (the prefix's LogPixels; the program is DPI aware) on a
# large and a small screen, one Wine start each; then back to 96 for what follows.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
layout_at() {  # layout_at DPI SCREEN
  local exe
  exe=$(tests_exe kestrune_gui_tests)
  set_dpi "$1"
  (cd "$(dirname "$exe")" &&
    xvfb-run -a -s "-screen 0 ${2}x24" wine "$exe" --gtest_brief=1 --gtest_filter='WindowLayout.*')
  local status=$?
  wineserver -k 2>/dev/null || true
  set_dpi 96
  return $status
}
for dpi in 96 144 192; do
  for screen in 1600x1200 1024x600; do
    note "window layout at $dpi DPI on $screen"
    check "layout_${dpi}_$screen" layout_at "$dpi" "$screen"
  done
done

# The window program from the unpacked zip (its own core\assets): the main window appears.
window_appears() {
  local unpacked=$build/test-zip title_found=0
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$dist/Kestrune-$version-win64.zip")
  (cd "$unpacked/Kestrune-$version-win64" && wine ./kestrune.exe >"$build/window.log" 2>&1) &
  local program=$!
  timeout 90 xdotool search --sync --onlyvisible --name '^Kestrune$' >/dev/null 2>&1 ||
    title_found=1
  [[ $title_found -eq 1 ]] || { sleep 3; title_found=0; }
  import -window root "$build/window.png" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  [[ $title_found -eq 0 ]] || { echo "no window named Kestrune within 90 s"; return 1; }
  echo "main window shown; screenshot $build/window.png"
}
note "the window program"
check window window_appears

# The demo folder exported by both programs: the same files, the same pixels.
same_export() {
  local out=$build/demo-export
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$out" && "$linux_build/cli/kestrune-cli" export linux "$root/demo" >/dev/null)
  (cd "$out" && wine "$(tests_exe kestrune-cli)" export windows "$root/demo" >/dev/null)
  local listed_linux listed_windows
  listed_linux=$(cd "$out/linux" && find . -type f | sort)
  listed_windows=$(cd "$out/windows" && find . -type f | sort)
  if [[ $listed_linux != "$listed_windows" || -z $listed_linux ]]; then
    echo "the exports hold different files"
    diff <(echo "$listed_linux") <(echo "$listed_windows") || true
    return 1
  fi
  local file differ=0 count=0
  while IFS= read -r file; do
    count=$((count + 1))
    if ! compare -metric AE "$out/linux/$file" "$out/windows/$file" null: 2>/dev/null; then
      echo "pixels differ: $file"
      differ=1
    fi
  done <<<"$listed_linux"
  echo
  [[ $differ -eq 0 ]] && echo "$count paintings, pixel for pixel the same"
  return $differ
}
note "demo export against Linux"
check demo_export same_export

# The installer: silent install (into its default folder, or a folder given with /D), the
# installed CLI runs, the uninstaller takes it away.
installer_round_trip() {  # installer_round_trip FOLDER default|given
  local installed options=(/S)
  installed=$(winepath -u "$1")
  [[ $2 == default ]] || options+=("/D=$1")
  wine "$dist/Kestrune-$version-setup.exe" "${options[@]}"
  wineserver -w
  [[ -f $installed/kestrune.exe && -f $installed/defaults/core/assets/names.json ]] ||
    { echo "not installed into $installed"; return 1; }
  [[ ! -e $installed/core ]] || { echo "data in the programs' folder"; return 1; }
  wine "$installed/kestrune-cli.exe" --version
  # Its catalog beside it: asked for English, it speaks English.
  local english=$build/installed-english
  rm -rf "$english"
  LANGUAGE=en wine "$installed/kestrune-cli.exe" export "$english" "$root/demo" 2>&1 >/dev/null |
    tr -d '\r' | grep -q '^Done, ' || { echo "the installed kestrune-cli speaks no English"; return 1; }
  wine "$installed/uninstall.exe" /S
  wineserver -w
  sleep 2  # the uninstaller finishes from a copy of itself
  wineserver -w
  [[ ! -e $installed ]] || { echo "left behind:"; find "$installed"; return 1; }
  echo "installed, ran and removed"
}
while IFS='|' read -r name folder how; do
  note "installer into $folder"
  check "$name" installer_round_trip "$folder" "$how" </dev/null
done <<'CASES'
installer|C:\Program Files\Kestrune|default
installer_chinese_folder|C:\程序\Kestrune测试|given
CASES

# A second install, silent and aimed at another folder, replaces the first in the first's folder:
# no copy is left behind without an uninstall entry.
installer_replaces_earlier() {
  local first second
  first=$(winepath -u 'C:\Program Files\Kestrune')
  second=$(winepath -u 'C:\Kestrune-second')
  wine "$dist/Kestrune-$version-setup.exe" /S
  wineserver -w
  wine "$dist/Kestrune-$version-setup.exe" /S '/D=C:\Kestrune-second'
  wineserver -w
  [[ -f $first/kestrune.exe && -f $first/uninstall.exe ]] ||
    { echo "the earlier install's folder lost the programs"; return 1; }
  [[ ! -e $second ]] || { echo "a second copy in $second"; return 1; }
  wine "$first/uninstall.exe" /S
  wineserver -w
  sleep 2
  wineserver -w
  [[ ! -e $first ]] || { echo "left behind:"; find "$first"; return 1; }
  echo "replaced in its folder and removed"
}
note "installer over an earlier install"
check installer_replaces installer_replaces_earlier </dev/null

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Windows tests failed: ${failed[*]}"
  exit 1
fi
echo "Windows tests passed"
