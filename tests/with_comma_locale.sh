#!/bin/sh
# Runs a command under the comma-decimal locale de_DE.UTF-8, generated with localedef into a
# temporary LOCPATH, so the machine needs no locale of its own. The command sees LC_ALL and
# KESTRUNE_COMMA_LOCALE set to the locale's name; a test program sets its process locale from the
# environment. Exits 77 (skipped) when the locale cannot be generated.
name=de_DE.UTF-8
if ! command -v localedef >/dev/null 2>&1; then
  echo "with_comma_locale: skipped: localedef is missing (Debian package locales)" >&2
  exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
# localedef exits 1 on mere warnings; the locale is usable when its files are there.
localedef -i de_DE -f UTF-8 "$dir/$name" >"$dir/localedef.log" 2>&1
if [ ! -f "$dir/$name/LC_NUMERIC" ]; then
  cat "$dir/localedef.log" >&2
  echo "with_comma_locale: skipped: localedef could not generate $name" >&2
  exit 77
fi
LOCPATH=$dir LC_ALL=$name KESTRUNE_COMMA_LOCALE=$name "$@"
