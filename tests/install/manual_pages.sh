#!/usr/bin/env bash
# The manual pages as the build makes them: every Chinese word that a program's --help prints is
# in its page, as written and as man shows it, and the window's page describes the window and has
# a section of its own for the data files.
# Usage: manual_pages.sh MAN_DIR KESTRUNE KESTRUNE_CLI
set -euo pipefail
dir=$1 window=$2 cli=$3
fail() { echo "manual_pages: $*" >&2; exit 1; }

page_text() { gzip -dc "$dir/$1.1.gz"; }
# The page as man shows it, wide enough that no word is broken over two lines.
shown() { LC_ALL=C.UTF-8 MANWIDTH=250 man -l "$dir/$1.1.gz" 2>/dev/null; }
# The source of one section of a page.
section() { page_text "$1" | awk -v want="$2" '/^\.SH /{ name = $0; sub(/^\.SH "?/, "", name); sub(/"$/, "", name); next } name == want'; }
has_man=false
command -v man >/dev/null && has_man=true

# Each page must hold the words it is checked for, as written and as shown.
expect_words() {
  local page=$1; shift
  local word
  for word in "$@"; do
    page_text "$page" | grep -qF -- "$word" || fail "$page.1 lacks \"$word\""
    if $has_man; then
      shown "$page" | grep -qF -- "$word" || fail "man -l $page.1 does not show \"$word\""
    fi
  done
}

for program in kestrune kestrune-cli; do
  [[ -s $dir/$program.1.gz ]] || fail "no page $dir/$program.1.gz"
done

# The runs of non-ASCII characters that kestrune-cli --help prints.
mapfile -t words < <(LC_ALL=C.UTF-8 "$cli" --help | LC_ALL=C grep -ao $'[\x80-\xff]\\+' | sort -u)
(( ${#words[@]} > 0 )) || fail "kestrune-cli --help prints no Chinese to look for"
expect_words kestrune-cli "${words[@]}"

# The window's page: what the window is for, with the buttons' own labels, and the data files.
description=$(section kestrune DESCRIPTION)
for word in 导出 设置 "file name"; do
  grep -qF -- "$word" <<<"$description" || fail "the DESCRIPTION of kestrune.1 lacks \"$word\""
done
data_files=$(section kestrune "DATA FILES")
for word in names.json setting.json XDG_DATA_HOME; do
  grep -qF -- "$word" <<<"$data_files" || fail "the DATA FILES section of kestrune.1 lacks \"$word\""
done
expect_words kestrune 导出 设置
echo "manual_pages: all checks passed"
