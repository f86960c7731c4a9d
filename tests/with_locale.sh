#!/bin/sh
# usage: with_locale.sh LANGUAGE CHARSET VARIABLE COMMAND...
# Runs COMMAND under the locale LANGUAGE.CHARSET, generated with localedef into a temporary
# LOCPATH, so the machine needs no locale of its own. The command sees LC_ALL and VARIABLE set to
# the locale's name; a test program takes its locale from the environment. Exits 77 (skipped)
# when the locale cannot be generated.
name=$1.$2
variable=$3
if ! command -v localedef >/dev/null 2>&1; then
  echo "with_locale: skipped: localedef is missing (Debian package locales)" >&2
  exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
# localedef exits 1 on mere warnings; the locale is usable when its files are there.
localedef -i "$1" -f "$2" "$dir/$name" >"$dir/localedef.log" 2>&1
if [ ! -f "$dir/$name/LC_CTYPE" ]; then
  cat "$dir/localedef.log" >&2
  echo "with_locale: skipped: localedef could not generate $name" >&2
  exit 77
fi
shift 3
env LOCPATH="$dir" LC_ALL="$name" "$variable=$name" "$@"
