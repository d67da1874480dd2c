#!/usr/bin/env bash
# End-to-end test of xyscan: reports, exit statuses, and agreement with xybinner on the same files.
#
# Usage: xyscan_test.sh XYSCAN XYBINNER PTYRUN EXAMPLES_DIR
# Each case runs in a fresh folder; the expected reports below are worked out by hand from
# the case's files. Prints every mismatch and exits 1 when there is one.
set -uo pipefail

xyscan=$(realpath "$1") xybinner=$(realpath "$2") ptyrun=$(realpath "$3") examples=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check NAME WANT_STATUS EXPECTED_STDOUT_FILE ARGS...: runs xyscan in the current folder.
check() {
  local name=$1 want=$2 expected=$3
  shift 3
  local status=0
  "$xyscan" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit status $status, expected $want"
  if [ -n "$expected" ] && ! diff -u "$expected" "$work/out" >"$work/diff"; then
    fail "$name: the report differs from the one expected:"
    cat "$work/diff"
  fi
}

expect_line() {  # expect_line NAME FILE TEXT: FILE has a line that is exactly TEXT
  grep -qxF -- "$3" "$2" || { fail "$1: no line \"$3\" in:"; cat "$2"; }
}

row() { printf '%-22s %9s %10s %10s %10s %10s %12s\n' "$@"; }

# 1. Decimal commas, a header line and pairs outside the grid, with the build 4.1 settings.
mkdir "$work/mixed" && cd "$work/mixed"
printf '%s\n' CORE01_0010cm_CL.txt CORE01_0020cm_CL.txt CORE01_0030cm_CL.txt >list.txt
printf '5.1 17.2\n5,87 17,33\n' >CORE01_0010cm_CL.txt
printf 'X Y\n1 2\n' >CORE01_0020cm_CL.txt
printf '14 3\n-1 2\n13.5 53.9\n' >CORE01_0030cm_CL.txt
{
  echo 'Sample list "list.txt".'
  echo 'Grid: X from 0 to 14 in 14 classes of 1, Y from 0 to 54 in 27 classes of 2.'
  echo 'The grid fits cubestacker4 (14 X and 27 Y classes: grid files of 27 records of 14 counts, with converter output requested). Its classes are the build'"'"'s own: every scaling option gives the true X and Y.'
  echo
  row 'sample file' pairs 'X min' 'X max' 'Y min' 'Y max' 'not counted'
  row CORE01_0010cm_CL.txt 2 5 5.1 17.2 87 1
  # The scan reads on past the header as if its line were not there.
  row CORE01_0020cm_CL.txt 1 1 1 2 2 0
  row CORE01_0030cm_CL.txt 3 -1 14 2 53.9 2
  row total 6 -1 14 2 87 3
  echo
  echo 'CORE01_0010cm_CL.txt line 2 "5,87 17,33": more than two values on the line: xybinner takes (5, 87) and drops the rest (decimal commas?)'
  echo 'CORE01_0010cm_CL.txt line 2 "5,87 17,33": (5, 87) lies outside the grid: not counted'
  echo 'CORE01_0020cm_CL.txt line 1 "X Y": not a number (a header line or a word?): xybinner stops the run here; the scan goes on as if the line were not there'
  echo 'CORE01_0030cm_CL.txt line 1 "14 3": (14, 3) lies outside the grid: not counted'
  echo 'CORE01_0030cm_CL.txt line 2 "-1 2": (-1, 2) lies outside the grid: not counted'
  echo
  echo 'The list holds 3 records.'
  echo '3 of 6 pairs outside the grid.'
  echo '1 pair has a negative X or Y, which no grid counts.'
  echo 'The smallest limits that count every other pair with these widths: XMAX 15 and YMAX 88 (15 and 44 classes), a grid that no converter reads.'
  echo 'xybinner would stop before the end of the list: see above.'
} >"$work/expected"
check "decimal commas, header, outside" 2 "$work/expected" list.txt 14 54 1 2

# 2. The same files one at a time: the exit status of each kind of mistake.
printf '%s\n' CORE01_0010cm_CL.txt >commas.txt
check "decimal commas alone" 1 "" commas.txt
expect_line "decimal commas alone" "$work/out" \
  'CORE01_0010cm_CL.txt line 2 "5,87 17,33": more than two values on the line: xybinner takes (5, 87) and drops the rest (decimal commas?)'
printf '%s\n' CORE01_0030cm_CL.txt >outside.txt
check "outside the limits" 1 "" outside.txt 14 54
expect_line "outside the limits" "$work/out" '2 of 3 pairs outside the grid.'
check "no limits, nothing outside" 0 "" outside.txt
expect_line "no limits" "$work/out" 'Every other pair is counted with XMAX above 14 and YMAX above 53.9.'
printf '%s\n' CORE01_0020cm_CL.txt CORE01_0010cm_CL.txt >header.txt
check "header, then the next file" 2 "" header.txt
expect_line "header, then the next file" "$work/out" "$(row CORE01_0010cm_CL.txt 2 5 5.1 17.2 87 '' | sed 's/ *$//')"
printf 'abc.txt\n' >short.txt
check "short name" 2 "" short.txt
expect_line "short name" "$work/out" \
  'list line 1 "abc.txt": shorter than 20 characters, so xybinner looks for the sample file "abc.txt         .txt"'
expect_line "short name" "$work/out" 'list line 1 "abc.txt": xybinner stops here: open: No such file or directory'

# 3. What is not a scan: the help, wrong arguments, a list that does not exist.
check "help" 0 "" --help
head -n 1 "$work/out" | grep -qx 'xyscan [0-9][0-9.]*' || fail "help: first line, the version"
sed -n 4p "$work/out" | grep -qxF 'xyscan LIST [XMAX YMAX [DX DY]]' || fail "help: the synopsis after the version"
check "one limit" 2 "" list.txt 14
check "a limit that is no number" 2 "" list.txt 14 5x4
check "zero width" 2 "" list.txt 14 54 0 2
grep -qxF 'xyscan: DX and DY must be greater than 0' "$work/err" || fail "zero width: message"
check "missing list" 2 "" nolist.txt
[ ! -s "$work/out" ] || fail "missing list: something on standard output"
grep -qxF 'xyscan: nolist.txt: open: No such file or directory' "$work/err" || fail "missing list: message"

# 4. The bundled example: every pair inside the build's grid, one pair a line.
for species in "leptoporus leptoporus.txt 14 54 1 2" "menardii menardii.txt 700 1600 50 100"; do
  set -- $species
  cd "$examples/$1"
  lines=$(cat $(cat "$2") | grep -c '[0-9]')
  check "example $1" 0 "" "$2" "$3" "$4" "$5" "$6"
  expect_line "example $1" "$work/out" "0 of $lines pairs outside the grid."
done

# 5. xyscan counts what xybinner counts: the pairs of each sample inside the grid (pairs
# less those not counted) equal the sum of the counts in xybinner's grid file.
mkdir "$work/agree" && cd "$work/agree"
printf '%s\n' SAMPLE0000000001.txt SAMPLE0000000002.txt SAMPLE0000000003.txt >list.txt
printf '5,87 17,33\n6,1 20,5\n3.2 4.1 5.0\n7\t9\n' >SAMPLE0000000001.txt
printf '1 1\n2\n3 4\n13.99 53.99\n14 1\n-0.5 3\n,7\n' >SAMPLE0000000002.txt
printf '1.25E1 3\r\n0 0\r\n\r\n9 50 1\r\n4' >SAMPLE0000000003.txt
check "agreement" 1 "" list.txt 14 54 1 2
cp "$work/out" "$work/before"
printf '%s\n' 14,54 1,2 list.txt 1 go >answers
"$ptyrun" --console answers --stdout xybinner.out --stderr xybinner.err --status xybinner.status \
  -- "$xybinner" >/dev/null 2>&1
[ "$(cat xybinner.status)" = "exit 0" ] || fail "agreement: xybinner ended with $(cat xybinner.status)"
for n in 1 2 3; do
  sample=SAMPLE000000000$n
  gridded=$(tr ',' ' ' <"${sample}_grd.txt" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s + 0 }')
  scanned=$(awk -v f="$sample.txt" '$1 == f && NF == 7 { print $2 - $7 }' "$work/before")
  [ "$gridded" = "$scanned" ] || fail "agreement: $sample: xybinner counted $gridded pairs, xyscan $scanned"
done
# Once the grid files exist, xybinner would stop at the first of them.
check "grid files exist" 2 "" list.txt 14 54 1 2
expect_line "grid files exist" "$work/out" \
  'list line 1 "SAMPLE0000000001.txt": the grid file "SAMPLE0000000001_grd.txt" exists already: xybinner stops here until it is removed'

# 6. What an adversarial run found. Any directory entry under a grid file's name stops
# xybinner's OPEN with STATUS "NEW"; xyscan looks names up without opening them, so a FIFO
# cannot block it.
mkdir "$work/taken" && cd "$work/taken"
printf '%s\n' SAMPLE0000000001.txt >list.txt
printf '1 2\n' >SAMPLE0000000001.txt
for kind in folder dangling unreadable fifo; do
  rm -rf SAMPLE0000000001_grd.txt
  case $kind in
    folder) mkdir SAMPLE0000000001_grd.txt ;;
    dangling) ln -s nowhere SAMPLE0000000001_grd.txt ;;
    unreadable) : >SAMPLE0000000001_grd.txt && chmod 000 SAMPLE0000000001_grd.txt ;;
    fifo) mkfifo SAMPLE0000000001_grd.txt ;;
  esac
  status=0
  timeout 20 "$xyscan" list.txt >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "grid name taken by a $kind: exit status $status, expected 2"
  expect_line "grid name taken by a $kind" "$work/out" \
    'list line 1 "SAMPLE0000000001.txt": the grid file "SAMPLE0000000001_grd.txt" exists already: xybinner stops here until it is removed'
done
rm -rf SAMPLE0000000001_grd.txt
# A folder without write permission: xybinner cannot create the first grid file.
mkdir "$work/readonly" && cp list.txt SAMPLE0000000001.txt "$work/readonly/" && chmod 555 "$work/readonly"
cd "$work/readonly"
check "read-only folder" 2 "" list.txt
expect_line "read-only folder" "$work/out" \
  'This folder cannot be written: xybinner stops at the first sample, when it creates its grid file.'
cd "$work/taken" && chmod 755 "$work/readonly"

# A device as a sample file (or as the list) is not read: /dev/zero is a line without end.
ln -s /dev/zero ZERO000000000000.txt
printf '%s\n' ZERO000000000000.txt >zero.txt
status=0
timeout 20 "$xyscan" zero.txt >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "/dev/zero as a sample: exit status $status, expected 2"
expect_line "/dev/zero as a sample" "$work/out" \
  'list line 1 "ZERO000000000000.txt": the sample file "ZERO000000000000.txt" is a device or a FIFO, not a file: xybinner may read it without end; not scanned'
status=0
timeout 20 "$xyscan" /dev/zero >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "/dev/zero as the list: exit status $status, expected 2"

# A blank inside the stem is part of the name: xybinner grids the sample, and xyscan agrees.
mkdir "$work/blank" && cd "$work/blank"
printf '%s\n' 'CORE 1_0010cm_CL.txt' >list.txt
printf '1 2\n3 4\n' >'CORE 1_0010cm_CL.txt'
check "blank inside the stem" 0 "" list.txt 14 54 1 2
printf '%s\n' 14,54 1,2 list.txt 1 go >answers
"$ptyrun" --console answers --stdout xybinner.out --stderr xybinner.err --status xybinner.status \
  -- "$xybinner" >/dev/null 2>&1
[ "$(cat xybinner.status)" = "exit 0" ] || fail "blank inside the stem: xybinner ended with $(cat xybinner.status)"
[ -f 'CORE 1_0010cm_CL_grd.txt' ] || fail "blank inside the stem: xybinner wrote no grid file"

# Every problem of a file in one run: a header, "NA" rows, a byte-order mark, ";" with decimal
# commas, each named as what it is.
mkdir "$work/export" && cd "$work/export"
printf '%s\n' EXPORT0000000001.txt EXPORT0000000002.txt >list.txt
printf 'X Y\n5.1 17.2\nNA 3\n6.2 NA\n39,6;17,7\n' >EXPORT0000000001.txt
printf '\xef\xbb\xbf5.1 17.2\n' >EXPORT0000000002.txt
check "an export's mistakes" 2 "" list.txt
word_end='xybinner stops the run here; the scan goes on as if the line were not there'
expect_line "header" "$work/out" "EXPORT0000000001.txt line 1 \"X Y\": not a number (a header line or a word?): $word_end"
expect_line "NA" "$work/out" "EXPORT0000000001.txt line 3 \"NA 3\": the missing-value word \"NA\": leave the specimen out (xyprep leaves such rows out and counts them): $word_end"
expect_line "NA in Y" "$work/out" "EXPORT0000000001.txt: 4 words in all"
expect_line "byte-order mark" "$work/out" "EXPORT0000000002.txt line 1 \"5.1 17.2\": a byte-order mark (the bytes EF BB BF that an editor or spreadsheet writes first): save the file as plain text without it: $word_end"

# The limits as typed: 14 classes of 4.3 end at 60.2 (60.200005 in single precision).
mkdir "$work/typed" && cd "$work/typed"
printf '%s\n' TYPED00000000001.txt >list.txt
printf '1 1\n' >TYPED00000000001.txt
check "limits as typed" 0 "" list.txt 60.2 54 4.3 2
expect_line "limits as typed" "$work/out" 'Grid: X from 0 to 60.2 in 14 classes of 4.3, Y from 0 to 54 in 27 classes of 2.'
expect_line "limits as typed" "$work/out" "The grid fits cubestacker4 (14 X and 27 Y classes: grid files of 27 records of 14 counts, with converter output requested). Scaling option 1 gives X and Y as fractions of the largest class centre, right for any widths; options 2 and 3 write the build's centres (X 0.5 to 13.5, Y 1 to 53), not this grid's."
check "no converter build" 0 "" list.txt 10 10 1 1
expect_line "no converter build" "$work/out" 'The grid fits neither converter: cubestacker4 reads 14 X and 27 Y classes, cubestacker3 14 X and 16 Y.'

# A list of many records is scanned in bounded memory: 300000 records of one stem used to
# keep a kilobyte each. Address space is limited only where no sanitizer reserves its own.
mkdir "$work/long" && cd "$work/long"
printf '1 2\n' >LONG000000000001.txt
yes LONG000000000001.txt | head -n 300000 >list.txt
if ! grep -q AddressSanitizer "$xyscan"; then
  status=0
  (ulimit -v 150000; "$xyscan" list.txt >"$work/out" 2>"$work/err") || status=$?
  [ "$status" -eq 2 ] || { fail "a long list: exit status $status, expected 2"; cat "$work/err"; }
  expect_line "a long list" "$work/out" 'The list holds 300000 records.'
fi

# A word line of 100 MB is quoted by its first 40 characters: the quoting once held the whole
# line (and more) in memory.
mkdir "$work/longline" && cd "$work/longline"
{ printf 'X'; head -c 100000000 /dev/zero | tr '\0' 'a'; printf '\n1 2\n'; } >LONGLINE00000001.txt
printf '%s\n' LONGLINE00000001.txt >list.txt
if ! grep -q AddressSanitizer "$xyscan"; then
  status=0
  (ulimit -v 80000; "$xyscan" list.txt >"$work/out" 2>"$work/err") || status=$?
  [ "$status" -eq 2 ] || { fail "a 100 MB line: exit status $status, expected 2"; cat "$work/err"; }
  expect_line "a 100 MB line" "$work/out" \
    "LONGLINE00000001.txt line 1 \"X$(printf 'a%.0s' {1..39})...\": not a number (a header line or a word?): $word_end"
fi

# 7. The converter's sample list, read as the converters read it: "(F6.3,1X,A24)".
mkdir "$work/ages" && cd "$work/ages"
grid_of() {  # grid_of FILE ROWS COUNTS: a converter-ready grid file of ones
  local r c line=1
  for ((c = 1; c < $3; c++)); do line+=,1; done
  for ((r = 0; r < $2; r++)); do echo "$line"; done >"$1"
}
grid_of A_grd.txt 27 14
grid_of B_grd.txt 16 14
grid_of C_grd.txt 27 13
cp A_grd.txt A2_grd.txt
printf ' 1.250 A_grd.txt\n12.5   A2_grd.txt\n' >good.txt
check "a good converter list" 0 "" --ages good.txt
expect_line "a good converter list" "$work/out" \
  'The grid file "A_grd.txt" has 27 rows: the list is checked for cubestacker4 (27 rows of 14 counts).'
expect_line "a good converter list" "$work/out" '2 records; the largest age 12.5 Ma.'
printf '     3 A_grd.txt\n' >nopoint.txt
check "an age without its point" 1 "" --ages nopoint.txt
expect_line "an age without its point" "$work/out" \
  'line 1 "     3 A_grd.txt": the age "     3" has no decimal point: F6.3 reads it with three implied decimals, as 0.003; write the point ("    3.")'
printf '12.5\tA_grd.txt\n' >tab.txt
check "a tab" 2 "" --ages tab.txt
expect_line "a tab" "$work/out" 'line 1 "12.5	A_grd.txt": a tab in column 5: the columns are counted in characters; write blanks'
expect_line "a tab" "$work/out" \
  'line 1 "12.5	A_grd.txt": the converter'"'"'s READ stops the run here: fmt: read unexpected character'
printf ' 1.000 A_grd.txt\n\n' >blank.txt
check "a blank line" 2 "" --ages blank.txt
expect_line "a blank line" "$work/out" \
  'line 2 "": a blank line: a sample of age 0 with a blank grid file name; the converter stops at it'
printf ' 2.000 B_grd.txt\n' >short.txt
check "a grid of 16 rows for cubestacker4" 2 "" --ages short.txt cubestacker4
expect_line "a grid of 16 rows for cubestacker4" "$work/out" \
  'line 1 " 2.000 B_grd.txt": the grid file "B_grd.txt" row 17: list in: end of file: the converter stops here (cubestacker4 reads 27 rows of 14 counts)'
check "the same grid for cubestacker3" 0 "" --ages short.txt
printf ' 2.000 A_grd.txt\n' >long.txt
check "a grid of 27 rows for cubestacker3" 1 "" --ages long.txt cubestacker3
printf ' 2.000 C_grd.txt\n 2.000 D_grd.txt\n100.00 A_grd.txt\n 1.0000A_grd.txt\n' >mixed.txt
check "counts, missing file, old age, column 7" 2 "" --ages mixed.txt cubestacker4
expect_line "13 counts" "$work/out" \
  'line 1 " 2.000 C_grd.txt": the grid file "C_grd.txt" line 1 does not hold 14 counts: every later row is read shifted (a grid made with other classes?)'
expect_line "missing grid file" "$work/out" \
  'line 2 " 2.000 D_grd.txt": the grid file "D_grd.txt" does not exist: the converter stops here'
expect_line "100 Ma" "$work/out" 'line 3 "100.00 A_grd.txt": an age of 100 Ma or more: the converter shows ****** for it'
expect_line "column 7" "$work/out" \
  'line 4 " 1.0000A_grd.txt": column 7 is not blank: the age takes columns 1-6 and the grid file'"'"'s name starts in column 8 (a column out of place?)'
check "a build that does not exist" 2 "" --ages good.txt cubestacker5
# The converters' READ takes a last line without a line end as a record: it is counted, its age
# is the largest, and its grid file of 16 rows stops cubestacker4.
printf ' 1.000 A_grd.txt\n 3.000 B_grd.txt' >unended.txt
check "a last line without a line end, its grid short" 2 "" --ages unended.txt cubestacker4
expect_line "unended, short grid" "$work/out" \
  'line 2 " 3.000 B_grd.txt": the grid file "B_grd.txt" row 17: list in: end of file: the converter stops here (cubestacker4 reads 27 rows of 14 counts)'
expect_line "unended, short grid" "$work/out" '2 records; the largest age 3 Ma.'
printf ' 1.000 A_grd.txt\n 3.000 A2_grd.txt' >unended_good.txt
check "a last line without a line end" 0 "" --ages unended_good.txt
expect_line "unended" "$work/out" '2 records; the largest age 3 Ma.'
# Grid file names alike in their first 16 characters give one point file name in per-sample mode.
grid_of SAMPLE0000000001_grd.txt 27 14
grid_of SAMPLE0000000001_old.txt 27 14
printf ' 2.500 SAMPLE0000000001_grd.txt\n 1.000 SAMPLE0000000001_old.txt\n' >same16.txt
check "grid names alike in 16 characters" 2 "" --ages same16.txt
expect_line "alike in 16" "$work/out" \
  'line 2 " 1.000 SAMPLE0000000001_old.txt": its point file is line 1'"'"'s ("SAMPLE0000000001_XYZFsn.txt" with scaling option 1): the grid file names share their first 16 characters; in per-sample mode the converter stops here ("open: '"'"'new'"'"' file exists"), in combined mode it reads on'
expect_line "alike in 16" "$work/out" 'In per-sample mode the converter would stop before the end of the list: see above.'
# An age typed without its point: the text advised reads as the value meant, checked by reading
# it again (" 0.001" is 1e-3 written out; "  1e-3." would not read).
printf '  1e-3 A_grd.txt\n' >exponent.txt
check "an exponent without a point" 1 "" --ages exponent.txt
expect_line "exponent" "$work/out" \
  'line 1 "  1e-3 A_grd.txt": the age "  1e-3" has no decimal point: F6.3 reads it with three implied decimals, as 1e-06; write the point (" 0.001")'
printf ' 0.001 A_grd.txt\n' >advised.txt
check "0.001 read again" 0 "" --ages advised.txt
expect_line "0.001 read again" "$work/out" '1 record; the largest age 0.001 Ma.'
printf '   2e1 A_grd.txt\n' >advice.txt
check "an age 2e1" 1 "" --ages advice.txt
expect_line "2e1" "$work/out" \
  'line 1 "   2e1 A_grd.txt": the age "   2e1" has no decimal point: F6.3 reads it with three implied decimals, as 0.02; write the point ("   20.")'
printf '   20. A_grd.txt\n' >advised.txt
check "20. read again" 0 "" --ages advised.txt
expect_line "20. read again" "$work/out" '1 record; the largest age 20 Ma.
# A FIFO or a device under a grid file's name is not read: it could block or never end.
mkfifo F_grd.txt
printf ' 1.000 F_grd.txt\n' >fifo.txt
status=0
timeout 20 "$xyscan" --ages fifo.txt >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a FIFO as a grid file: exit status $status, expected 2"
expect_line "a FIFO as a grid file" "$work/out" \
  'line 1 " 1.000 F_grd.txt": the grid file "F_grd.txt" is not a file: the converter stops here'

# 8. How far the pairs spread over the classes, and the smallest limits beside the fit line.
# Crabs of 15-55 mm; worked out by hand from 55 and 52.5 and the widths, the builds being
# 14 x 27 classes (cubestacker4) and 14 x 16 (cubestacker3).
mkdir "$work/spread" && cd "$work/spread"
printf '15 20\n55 40\n30 52.5\n' >CRAB000000000001.txt
printf '%s\n' CRAB000000000001.txt >crabs.txt
printf '0 5\n0 7\n' >ZERO000000000001.txt
printf '%s\n' ZERO000000000001.txt >zeros.txt
no_warning='^The largest [XY] lies in class'
# LIST XMAX YMAX DX DY | the warning line, or - for none | the limits line
while IFS='|' read -r args warning limits; do
  set -- $args
  check "spread $args" 0 "" "$@"
  if [ "$warning" = - ]; then
    ! grep -q "$no_warning" "$work/out" || { fail "spread $args: a warning where none is due:"; cat "$work/out"; }
  else
    expect_line "spread $args" "$work/out" "$warning"
  fi
  expect_line "spread $args" "$work/out" "$limits"
done <<'CASES'
crabs.txt 700 1600 50 100|The largest X lies in class 2 of 14 and the largest Y lies in class 1 of 16: the pairs fill less than a quarter of the classes on both axes, and narrower classes would spread them.|The limits as given count every pair and make cubestacker3's grid; the smallest that count every pair with these widths, XMAX 100 and YMAX 100 (2 and 1 classes), make a grid that no converter reads.
crabs.txt 56 64 4 4|-|The limits as given count every pair and make cubestacker3's grid; the smallest that count every pair with these widths, XMAX 56 and YMAX 56 (14 and 14 classes), make a grid that no converter reads.
crabs.txt 56 1600 4 100|The largest Y lies in class 1 of 16: the pairs fill less than a quarter of the Y classes, and narrower classes would spread them.|The limits as given count every pair and make cubestacker3's grid; the smallest that count every pair with these widths, XMAX 56 and YMAX 100 (14 and 1 classes), make a grid that no converter reads.
crabs.txt 56 224 4 14|-|The limits as given count every pair and make cubestacker3's grid; the smallest that count every pair with these widths, XMAX 56 and YMAX 56 (14 and 4 classes), make a grid that no converter reads.
crabs.txt 56 320 4 20|The largest Y lies in class 3 of 16: the pairs fill less than a quarter of the Y classes, and narrower classes would spread them.|The limits as given count every pair and make cubestacker3's grid; the smallest that count every pair with these widths, XMAX 56 and YMAX 60 (14 and 3 classes), make a grid that no converter reads.
crabs.txt 56 94.5 4 3.5|-|The smallest limits that count every pair with these widths: XMAX 56 and YMAX 56 (14 and 16 classes).
crabs.txt 100 100 50 100|-|The smallest limits that count every pair with these widths: XMAX 100 and YMAX 100 (2 and 1 classes).
zeros.txt 700 1600 50 100|The largest Y lies in class 1 of 16: the pairs fill less than a quarter of the Y classes, and narrower classes would spread them.|The limits as given count every pair and make cubestacker3's grid; the smallest that count every pair with these widths, XMAX 50 and YMAX 100 (1 and 1 classes), make a grid that no converter reads.
CASES
# Pairs beyond a build's grid: the smallest limits name a grid that no converter reads, and
# no warning, since the pairs reach past the last class.
check "spread beyond the grid" 1 "" crabs.txt 14 54 1 2
! grep -q "$no_warning" "$work/out" || { fail "spread beyond the grid: a warning:"; cat "$work/out"; }
expect_line "spread beyond the grid" "$work/out" \
  'The smallest limits that count every pair with these widths: XMAX 56 and YMAX 54 (56 and 27 classes), a grid that no converter reads.'

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "xyscan: every case passed"
