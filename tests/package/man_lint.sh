#!/usr/bin/env bash
# Fails when the manual page draws any warning: from groff, for print and for
# the terminal, and from man itself, which renders it the way a sysop reads it;
# or when a line of it, as man shows it, ends in a word cut by hyphenation
# (TELE-MAIL.LOG), in the POSIX locale or in UTF-8.
# Usage: man_lint.sh PAGE
set -euo pipefail
page=$1
. "$(dirname "$0")/need.sh"
need groff groff-base
need man man-db
warnings=$(groff -man -ww -z "$page" 2>&1; groff -man -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:"
  echo "$warnings"
  exit 1
fi

errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
  echo "FAIL: man -l $page failed: $errors"
  exit 1
}
if [ -n "$errors" ]; then
  echo "FAIL: man warns about $page:"
  echo "$errors"
  exit 1
fi

# A line that ends in a hyphen (or UTF-8's hyphen) after a letter is a cut
# word unless the page itself spells the word with that hyphen (built-in).
for locale in C C.UTF-8; do
  cuts=$(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>/dev/null | sed 's/\xe2\x80\x90$/-/' |
    awk '{ if (cut != "") { print cut $1; cut = "" } }
         /[[:alpha:]]-$/ { cut = $NF }')
  while IFS= read -r word; do
    [ -z "$word" ] && continue
    grep -qF -- "$(sed 's/[[:punct:]]*$//' <<<"$word")" "$page" || {
      echo "FAIL: man (LC_ALL=$locale) cuts a word across lines: $word"
      exit 1
    }
  done <<<"$cuts"
done
echo "ok: $page renders cleanly"
