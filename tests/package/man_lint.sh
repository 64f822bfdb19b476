#!/usr/bin/env bash
# Fails when the manual page draws any warning: from groff, for print and for
# the terminal, and from man itself, which renders it the way a sysop reads it.
# Usage: man_lint.sh PAGE
set -euo pipefail
page=$1

if ! command -v groff >/dev/null; then
  echo "FAIL: groff is not installed (Debian package groff-base)"
  exit 1
fi
warnings=$(groff -man -ww -z "$page" 2>&1; groff -man -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:"
  echo "$warnings"
  exit 1
fi

if command -v man >/dev/null; then
  errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
    echo "FAIL: man -l $page failed: $errors"
    exit 1
  }
  if [ -n "$errors" ]; then
    echo "FAIL: man warns about $page:"
    echo "$errors"
    exit 1
  fi
else
  echo "note: man is not installed; only groff checked the page"
fi
echo "ok: $page renders cleanly"
