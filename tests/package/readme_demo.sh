#!/usr/bin/env bash
# The example board's demo prints, byte for byte, what README.md shows under
# "What the demo shows" (the Windows build's quorvex.exe runs under wine).
#
#   tests/package/readme_demo.sh QUORVEX_BINARY SOURCE_DIR
set -euo pipefail
bin=$1 source=$2
expected=$(awk '/^### What the demo shows/ { shown = 1 }
                shown && /^```$/ { if (++fence == 2) exit; next }
                shown && fence == 1' "$source/README.md")
[ -n "$expected" ] || { echo "readme_demo: README.md shows no demo" >&2; exit 1; }
actual=$(QUORVEX_BIN=$bin bash "$source/examples/run-demo")
diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual")
