#!/usr/bin/env bash
# Builds the Windows release archive from a finished Windows build, lists
# and compares what it holds, checks that quorvex.exe needs no DLL but
# Windows' own, and runs the unpacked program on the example board (the
# README's demo, under wine).
# Usage: zip_test.sh BUILD_DIR CPACK VERSION SOURCE_DIR
set -euo pipefail
build=$1 cpack=$2 version=$3 src=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" -G ZIP -B "$tmp/pkg" --config "$build/CPackConfig.cmake" >"$tmp/cpack.out" 2>&1 \
  || { cat "$tmp/cpack.out"; fail "cpack -G ZIP"; }
zip="$tmp/pkg/quorvex-$version-win64.zip"
[ -f "$zip" ] || fail "no $(basename "$zip"); cpack made: $(ls "$tmp/pkg")"

top=quorvex-$version-win64
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$( (cd "$src/examples/board" && find . -type f | sed "s#^\./#$top/example-board/#")
  printf '%s\n' "$top/LICENSE" "$top/README.md" "$top/quorvex.exe" "$top/quorvex.txt") 
[ "$listed" = "$(sort <<<"$expected")" ] || fail "the archive holds:"$'\n'"$listed"

mkdir "$tmp/root" && (cd "$tmp/root" && cmake -E tar xf "$zip")
unpacked="$tmp/root/$top"
cmp -s "$unpacked/README.md" "$src/README.md" || fail "README.md differs"
cmp -s "$unpacked/LICENSE" "$src/LICENSE" || fail "LICENSE differs"
grep -q "^QUORVEX(1)" "$unpacked/quorvex.txt" || fail "quorvex.txt is not the man page"
! grep -q $'\b' "$unpacked/quorvex.txt" || fail "quorvex.txt has overstrikes"
# Only Windows' own DLLs: the C++ runtime, winpthreads and SQLite are inside.
dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/quorvex.exe" | sed -n 's/^\tDLL Name: //p' | sort -f | tr '\n' ' ')
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "quorvex.exe needs $dlls"
diff -r "$unpacked/example-board" "$src/examples/board" >/dev/null || fail "the example board differs"
QUORVEX_BIN="$unpacked/quorvex.exe" bash "$src/tests/package/readme_demo.sh" "$unpacked/quorvex.exe" "$src" \
  || fail "the unpacked quorvex.exe does not run the demo"
echo "zip_package: $(basename "$zip") holds $(wc -l <<<"$listed") files as expected"
