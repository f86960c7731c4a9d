#!/bin/sh
# Runs a command under the comma-decimal locale de_DE.UTF-8 (see with_locale.sh), with
# KESTRUNE_COMMA_LOCALE set to its name.
exec "$(dirname "$0")/with_locale.sh" de_DE UTF-8 KESTRUNE_COMMA_LOCALE "$@"
