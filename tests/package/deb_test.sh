#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch
# root with dpkg -x and runs the unpacked program on a copy of the example
# board, the way a sysop runs it on a board in a DOS emulator's directory.
# Usage: deb_test.sh BUILD_DIR CPACK VERSION SOURCE_DIR [ARCH]
# ARCH is a cross build's Debian architecture (the host's when absent);
# QUORVEX_EMULATOR, when set, is the command its program runs under.
set -euo pipefail
build=$1 cpack=$2 version=$3 src=$4 arch=${5:-}
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
read -ra emulator <<<"${QUORVEX_EMULATOR:-}"
. "$(dirname "$0")/need.sh"
need dpkg-shlibdeps dpkg-dev
need file file
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" -G DEB -B "$tmp/pkg" --config "$build/CPackConfig.cmake" >"$tmp/cpack.out" 2>&1 \
  || { cat "$tmp/cpack.out"; fail "cpack -G DEB"; }
deb="$tmp/pkg/quorvex_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$tmp/pkg")"

# The control fields apt and the sysop see.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvex ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "Quorvex developers" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for lib in libc6 libstdc++6 libsqlite3-0; do
  case ", $depends" in
    *", $lib"[\ ,]* | *", $lib") ;;
    *) fail "Depends lacks $lib: $depends" ;;
  esac
done

dpkg -x "$deb" "$tmp/root"
files=$(cd "$tmp/root" && find . ! -type d | sort)
expected=$'./usr/bin/quorvex\n./usr/share/doc/quorvex/copyright\n./usr/share/man/man1/quorvex.1.gz'
[ "$files" = "$expected" ] || fail "the package holds:"$'\n'"$files"
gzip -dc "$tmp/root/usr/share/man/man1/quorvex.1.gz" | cmp -s - "$build/quorvex.1" || fail "the man page differs"
# Debian's machine-readable copyright file, with the licence from LICENSE.
copyright="$tmp/root/usr/share/doc/quorvex/copyright"
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  || fail "copyright lacks its Format line"
grep -qx 'Copyright: 2026 The Quorvex developers' "$copyright" || fail "copyright lacks the holder"
grep -qx 'License: Expat' "$copyright" || fail "copyright names no licence"
diff <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') \
  <(sed '1,/^Copyright (c)/d' "$src/LICENSE" | sed '/./,$!d') >/dev/null || fail "copyright's licence text is not LICENSE's"

# The board lives in C:\TG; the scratch directory plays drive C:.
mkdir -p "$tmp/c/TG"
cp -r "$src/examples/board/." "$tmp/c/TG/"
set +e
(cd "$tmp/c/TG" && QUORVEX_DRIVES="C=$tmp/c" "${emulator[@]}" "$tmp/root/usr/bin/quorvex" /N /G /S /X:SKIP.LST) >"$tmp/run.out"
code=$?
set -e
if [ "$code" -ne 0 ]; then
  tr -d '\r' <"$tmp/run.out"
  fail "the installed quorvex ended with $code"
fi
[ -f "$tmp/c/TG/QUOR.VEX" ] || fail "no report C:\\TG\\QUOR.VEX"
grep -q "Report compiled by:  Quorvex v${version%.*}" "$tmp/c/TG/QUOR.VEX" || fail "the report lacks its footer"
echo "ok: $(basename "$deb")"
