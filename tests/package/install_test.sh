#!/usr/bin/env bash
# Installs a finished build under a scratch prefix: exactly the program, its
# compressed manual page and the copyright file arrive, the installed program
# runs from there, and the install manifest lets the README's uninstall step
# take everything away again.
# Usage: install_test.sh BUILD_DIR CMAKE VERSION
# (QUORVEX_EMULATOR, when set, is the command a cross build's program runs under.)
set -euo pipefail
build=$1 cmake=$2 version=$3
read -ra emulator <<<"${QUORVEX_EMULATOR:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.out" 2>&1 \
  || { cat "$tmp/install.out"; fail "cmake --install"; }

files=$(cd "$tmp/prefix" && find . ! -type d | sort)
expected=$'./bin/quorvex\n./share/doc/quorvex/copyright\n./share/man/man1/quorvex.1.gz'
[ "$files" = "$expected" ] || fail "installed files are:"$'\n'"$files"
manifest=$(sed "s|^$tmp/prefix/|./|" "$build/install_manifest.txt" | sort)
[ "$manifest" = "$expected" ] || fail "install_manifest.txt names:"$'\n'"$manifest"
[ -x "$tmp/prefix/bin/quorvex" ] || fail "bin/quorvex is not executable"

set +e
out=$("${emulator[@]}" "$tmp/prefix/bin/quorvex" --version)
code=$?
set -e
[ "$code" -eq 0 ] || fail "installed quorvex --version ended with $code"
[ "$out" = "Quorvex v${version%.*}" ] || fail "installed quorvex --version printed: $out"
echo "ok: install layout"
