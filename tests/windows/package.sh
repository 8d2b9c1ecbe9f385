# scripts/package-windows makes the zip of what the cross build holds, and
# everything in it works where it is unzipped: the programs' stamps check
# with the SUMGUARD.EXE inside, README.TXT has CR LF line ends.
source "$SOURCE_DIR/tests/windows/lib.sh"
zip="$E2E_DIR/BEAMROLL-win64.zip"
# Partial until BEAMROLL.EXE and BEAMROLL-BATCH.EXE build for Windows.
"$SOURCE_DIR/scripts/package-windows" --partial --no-build -o "$zip" 2>"$E2E_DIR/err.txt" ||
    fail "package-windows: $(cat "$E2E_DIR/err.txt")"
cd "$E2E_DIR"
unzip -q "$zip"
cd BEAMROLL
for f in SUMGUARD.EXE MZSTAMP.EXE BEAMROLL.DOC README.TXT EXAMPLES/two_span_hs20.json \
         EXAMPLES/VEHICLES/design_tandem.veh EXAMPLES/GUIDE/Factor.Imp; do
    [ -f "$f" ] || fail "$f not in the zip"
done
cmp -s BEAMROLL.DOC "$SOURCE_DIR/BEAMROLL.DOC" || fail "BEAMROLL.DOC differs"
[ "$(grep -c $'\r$' README.TXT)" -eq "$(wc -l <README.TXT)" ] || fail "README.TXT: a line without CR LF"
grep -q "MSVC\|Visual C++" README.TXT || fail "README.TXT does not say why MSVC cannot build it"
out=$("$WINE_RUN" SUMGUARD.EXE) || fail "SUMGUARD.EXE in the zip: exit $?"
for exe in *.EXE; do
    printf '%s\n' "$out" | grep -q "^$exe *"$'\xE2\x88\x9A\r$' || fail "$exe has no valid stamp: $out"
done
echo "ok: package"
