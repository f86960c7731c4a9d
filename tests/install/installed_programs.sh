#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and uses the installed programs as a user does:
# the window started from another folder with an empty home (its data folder is filled from the
# installed defaults) and kestrune-cli exporting the demo folder. Runs under Xvfb.
# Usage: installed_programs.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3

tmp=$(mktemp -d)
window_pid=
cleanup() {
  [[ -n $window_pid ]] && kill "$window_pid" 2>/dev/null && wait "$window_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "installed_programs: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
usr=$tmp/root/usr

assets=(names.json setting.json sf_icon.ico img.png)
for file in bin/kestrune bin/kestrune-cli "${assets[@]/#/share/kestrune/core/assets/}" \
    share/applications/kestrune.desktop share/icons/hicolor/{16x16,32x32,48x48,64x64}/apps/kestrune.png \
    share/man/man1/kestrune.1.gz share/man/man1/kestrune-cli.1.gz \
    share/doc/kestrune/LICENSE share/doc/kestrune/README.md share/locale/en/LC_MESSAGES/kestrune.mo; do
  [[ -f $usr/$file ]] || fail "not installed: $file"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/kestrune.desktop"
fi

# Both programs answer --version and --help without a display.
for program in kestrune kestrune-cli; do
  [[ $(env -u DISPLAY "$usr/bin/$program" --version) == "$program $version" ]] ||
    fail "$program --version"
  env -u DISPLAY "$usr/bin/$program" --help | grep -q -- --help || fail "$program --help"
done

# A user who never started the window: kestrune-cli exports with the defaults and creates no
# data folder.
home=$tmp/home elsewhere=$tmp/elsewhere
mkdir -p "$home" "$elsewhere"
cd "$elsewhere"
export HOME=$home XDG_DATA_HOME=$home/data
user=$XDG_DATA_HOME/kestrune
[[ $("$usr/bin/kestrune-cli" export "$tmp/out-defaults" "$source/demo" 2>/dev/null) == \
   "$tmp/out-defaults" ]] || fail "kestrune-cli export with the defaults"
[[ ! -e $user ]] || fail "kestrune-cli created $user"

# The window appears, and its data folder now holds a copy of every default file.
"$usr/bin/kestrune" >"$tmp/window.log" 2>&1 &
window_pid=$!
timeout 120 xdotool search --sync --onlyvisible --name '^Kestrune$' >/dev/null ||
  { cat "$tmp/window.log" >&2; fail "the window did not appear"; }
for file in "${assets[@]}"; do
  cmp -s "$usr/share/kestrune/core/assets/$file" "$user/core/assets/$file" ||
    fail "not copied into the user's folder: $file"
done
[[ ! -e $elsewhere/core ]] || fail "data written into the current folder"
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
window_pid=

# kestrune-cli reads the user's names table now that the folder exists.
[[ $("$usr/bin/kestrune-cli" export "$tmp/out" "$source/demo" --cn 2>/dev/null) == "$tmp/out" ]] ||
  fail "kestrune-cli export"
[[ -f $tmp/out/奥蕾莉亚.png ]] || { ls -R "$tmp/out" >&2; fail "no painting named from the user's names"; }
# On an English desktop it speaks English, from the installed catalog, and names its files the same.
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 \
  "$usr/bin/kestrune-cli" export "$tmp/out-en" "$source/demo" --cn >/dev/null 2>"$tmp/en.log" || true
grep -q '^Done, ' "$tmp/en.log" || { cat "$tmp/en.log" >&2; fail "kestrune-cli does not speak English"; }
[[ $(cd "$tmp/out" && find . | sort) == $(cd "$tmp/out-en" && find . | sort) ]] ||
  fail "the English export names its files differently"
echo "installed_programs: all checks passed"
