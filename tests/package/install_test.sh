#!/usr/bin/env bash
# Installs a finished build under a scratch prefix: exactly the program and its
# manual page arrive, and the installed program runs from there.
# Usage: install_test.sh BUILD_DIR CMAKE VERSION
set -euo pipefail
build=$1 cmake=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.out" 2>&1 \
  || { cat "$tmp/install.out"; fail "cmake --install"; }

files=$(cd "$tmp/prefix" && find . ! -type d | sort)
expected=$'./bin/quorvex\n./share/man/man1/quorvex.1'
[ "$files" = "$expected" ] || fail "installed files are:"$'\n'"$files"
[ -x "$tmp/prefix/bin/quorvex" ] || fail "bin/quorvex is not executable"

set +e
out=$("$tmp/prefix/bin/quorvex" --version)
code=$?
set -e
[ "$code" -eq 0 ] || fail "installed quorvex --version ended with $code"
case $out in
  *"Quorvex v${version%.*}"*) ;;
  *) fail "installed quorvex --version printed: $out" ;;
esac
echo "ok: install layout"
