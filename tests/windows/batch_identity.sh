# BEAMROLL-BATCH.EXE under wine writes byte for byte what the Linux
# build's beamroll-batch writes: the report, --json and --png of every
# example (examples/, examples/guide/ with its vehicle files and
# Factor.Imp), every golden case (tests/data/batch/ with 7.veh) and 50 cases
# generated here, each on both arithmetic paths (the start switch "" and
# "/2"), with SOURCE_DATE_EPOCH fixed. Each case once by itself (single
# mode, -o/--json/--png) for the examples and golden cases, and all of them
# in the mode of many cases (folders, --out-dir, --with json,png,
# --summary) with its summary. LINUX_BATCH is the Linux build's
# beamroll-batch (build/ of scripts/build).
source "$SOURCE_DIR/tests/windows/lib.sh"
BATCH_EXE="$BUILD_DIR/batch/BEAMROLL-BATCH.EXE"
[ -f "$BATCH_EXE" ] || fail "$BATCH_EXE not built"
[ -x "${LINUX_BATCH:-}" ] || fail "the Linux beamroll-batch ${LINUX_BATCH:-} is not built (scripts/build builds it)"
export SOURCE_DATE_EPOCH=1710408360

cd "$E2E_DIR"
mkdir cases

# ---- the case files: each as it is and on the other arithmetic path
# add_case FILE NAME: NAME.json as FILE, and NAME-2.json (or NAME-x.json,
# when the file asks for /2 already) on the other path.
add_case() {
    local file=$1 name=$2
    tr -d '\r' <"$file" >"cases/$name.json"
    if grep -q '"switch": *"/2"' "cases/$name.json"; then
        sed 's|"switch": *"/2"|"switch": ""|' "cases/$name.json" >"cases/$name-x.json"
    else
        sed '0,/{/s//{"switch": "\/2", /' "cases/$name.json" >"cases/$name-2.json"
    fi
}
for f in "$SOURCE_DIR"/examples/*.json; do add_case "$f" "example-$(basename "$f" .json)"; done
for f in "$SOURCE_DIR"/tests/data/batch/*.json; do add_case "$f" "golden-$(basename "$f" .json)"; done
mkdir guide
for f in "$SOURCE_DIR"/examples/guide/*.json; do
    name="guide-$(basename "$f" .json)"
    add_case "$f" "$name"
    mv cases/"$name"*.json guide/
done

# 50 generated cases: every built-in vehicle, typed axles (with and without
# a lane load), the vehicle files, 1 to 6 spans of mixed lengths, stiffness
# and dead loads (negative ones too), distribution factors, moving and
# stationary vehicles facing either way, impact on and off. A fixed linear
# congruential generator (Park and Miller's, exact in an awk's doubles), so
# the same 50 cases every run, on every machine.
awk -v count=50 '
    function next_random() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
    function pick(n) { return int(next_random() * n) }
    function number(lo, hi, step) { return lo + pick(int((hi - lo) / step) + 1) * step }
    function text(v, places,   s) { s = sprintf("%." places "f", v); sub(/0+$/, "", s); sub(/\.$/, "", s); return s }
    BEGIN {
        seed = 4711
        split("a b c d e f g h u u u 1 2 3 4 5 6 7", vehicles, " ")
        for (i = 1; i <= count; i++) {
            file = sprintf("cases/gen%02d.json", i)
            vehicle = vehicles[1 + pick(18)]
            line = "{\"vehicle\": \"" vehicle "\""
            if (vehicle == "u") {
                axles = 1 + pick(8)
                line = line ", \"axles\": [[\"0\", \"" text(number(2, 40, 0.5), 1) "\"]"
                if (pick(4) == 0) { line = line ", [\"99\", \"" text(number(0.2, 0.9, 0.01), 2) "\"]"; axles = 1 }
                for (a = 2; a <= axles; a++)
                    line = line ", [\"" text(number(4, 30, 0.5), 1) "\", \"" text(number(2, 40, 0.5), 1) "\"]"
                line = line "]"
            }
            spans = 1 + pick(6); total = 0
            line = line ", \"spans\": ["
            for (s = 1; s <= spans; s++) {
                length_ = number(10, 120, 0.5); total += length_
                dead = pick(5) == 0 ? -number(0, 0.5, 0.05) : number(0, 2.5, 0.05)
                line = line (s > 1 ? ", " : "") "[\"" text(length_, 1) "\", \"" text(number(0.5, 4, 0.25), 2) "\", \"" text(dead, 2) "\"]"
            }
            line = line "]"
            if (pick(2)) line = line ", \"factor\": \"" text(number(0.5, 1.6, 0.01), 2) "\""
            if (pick(3) == 0) line = line ", \"position\": \"" text(number(0, total, 0.5), 1) (pick(2) ? "L" : "") "\""
            line = line ", \"impact\": \"" (pick(2) ? "Y" : "N") "\""
            line = line ", \"output\": \"GEN" i ".OUT\"}"
            print line > file
            close(file)
        }
    }'
for f in cases/gen*.json; do sed '0,/{/s//{"switch": "\/2", /' "$f" >"${f%.json}-2.json"; done
[ "$(ls cases/gen*.json | wc -l)" -eq 100 ] || fail "the generated cases: $(ls cases | head)"

# The vehicle files the cases name (1-7) and Factor.Imp for the guide's cases.
i=1
for v in "$SOURCE_DIR"/examples/vehicles/*.veh; do cp "$v" "$i.veh"; i=$((i + 1)); done
cp "$SOURCE_DIR/tests/data/batch/7.veh" 7.veh
mkdir guide-run
cp ./*.veh guide-run/
cp "$SOURCE_DIR/examples/guide/Factor.Imp" "$SOURCE_DIR"/examples/guide/*.veh guide-run/

# ---- single runs: each example and golden case by itself
mkdir -p single/linux single/windows
singles=0
for f in cases/example-*.json cases/golden-*.json; do
    name=$(basename "$f" .json)
    set +e
    "$LINUX_BATCH" "$f" -o "single/linux/$name.RPT" --json "single/linux/$name.json" --png "single/linux/$name.png" \
        >/dev/null 2>"single/linux/$name.err"
    echo "exit $?" >>"single/linux/$name.err"
    "$WINE_RUN" "$BATCH_EXE" "$f" -o "single/windows/$name.RPT" --json "single/windows/$name.json" \
        --png "single/windows/$name.png" >/dev/null 2>"single/windows/$name.err"
    echo "exit $?" >>"single/windows/$name.err"
    set -e
    singles=$((singles + 1))
done
# The report to standard output (-o -): bytes through a binary stream.
"$LINUX_BATCH" cases/example-two_span_hs20.json -o - >single/linux/stdout.RPT
"$WINE_RUN" "$BATCH_EXE" cases/example-two_span_hs20.json -o - >single/windows/stdout.RPT
cmp single/linux/stdout.RPT single/linux/example-two_span_hs20.RPT || fail "Linux: -o - differs from -o FILE"
# Error lines end with LF on both (they are the program's own, not the report's).
diff -r single/linux single/windows || fail "single runs differ"
[ "$(ls single/windows/*.RPT | wc -l)" -gt "$singles" ] || fail "single runs wrote no reports"
echo "ok: $singles single runs on both paths, byte for byte"

# ---- many cases at once: every case, two folders
many() {  # many PROGRAM... : in this folder and in guide-run/
    "$@" cases --out-dir out --with json,png --summary out/summary.csv >/dev/null 2>err.txt || echo "exit $?" >>err.txt
    (cd guide-run && "$@" ../guide ../cases --out-dir out --with json,png --summary out/summary.csv \
        >/dev/null 2>err.txt || echo "exit $?" >>err.txt)
}
run_many() {  # run_many SIDE PROGRAM...
    local side=$1
    shift
    rm -rf out guide-run/out
    mkdir out guide-run/out
    many "$@"
    rm -rf "many-$side"
    mkdir "many-$side"
    mv out err.txt "many-$side/"
    mv guide-run/out "many-$side/guide-out"
    mv guide-run/err.txt "many-$side/guide-err.txt"
}
run_many linux "$LINUX_BATCH"
run_many windows "$WINE_RUN" "$BATCH_EXE"
reports=$(ls many-linux/out/*.RPT | wc -l)
[ "$reports" -ge 100 ] || fail "the Linux run wrote only $reports reports: $(head -5 many-linux/err.txt)"
diff -r many-linux many-windows || fail "the runs of many cases differ"
# Each output of the many-case run is the bytes of the single run.
for f in single/linux/*.RPT; do
    name=$(basename "$f" .RPT)
    [ "$name" = stdout ] && continue
    cmp -s "$f" "many-windows/out/$name.RPT" || fail "$name: the many-case report differs from the single run's"
done
echo "ok: $(ls many-windows/out/*.RPT many-windows/guide-out/*.RPT | wc -l) reports with their JSON and PNG in the mode of many cases, byte for byte"
