#!/usr/bin/env bash
# Runs quorvex with --json and --csv on a copy of the example board and
# checks the JSON document against doc/traffic.schema.json with a real
# validator (Debian's python3-jsonschema), and the CSV against the JSON.
# Usage: traffic_schema.sh QUORVEX SOURCE_DIR
set -euo pipefail
bin=$1 src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Debian's own Python, whatever python3 comes first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || fail "/usr/bin/python3 is not installed (Debian package python3)"
"$py" -c 'import jsonschema' 2>/dev/null || fail "jsonschema is not installed (Debian package python3-jsonschema)"

mkdir -p "$tmp/c/TG"
cp -r "$src/examples/board/." "$tmp/c/TG/"
(cd "$tmp/c/TG" && QUORVEX_DRIVES="C=$tmp/c" "$bin" /N /G /S /X:SKIP.LST --json="$tmp/run.json" --csv=run.csv) \
  >"$tmp/out.txt" || { tr -d '\r' <"$tmp/out.txt"; fail "quorvex ended with $?"; }

"$py" - "$src/doc/traffic.schema.json" "$tmp/run.json" "$tmp/c/TG/run.csv" <<'PY' || fail "the data files do not agree"
import csv, json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
doc = json.load(open(sys.argv[2], encoding="utf-8"))
jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker()).validate(doc)
rows = list(csv.DictReader(open(sys.argv[3], encoding="utf-8", newline="")))
days = sum(len(b["days"]) for b in doc["bases"])
assert len(rows) == days, (len(rows), days)
assert sum(int(r["inbound"]) for r in rows) == doc["totals"]["inbound"]
assert sum(int(r["outbound"]) for r in rows) == doc["totals"]["outbound"]
print("ok: %d bases, %d day rows" % (len(doc["bases"]), len(rows)))
PY
