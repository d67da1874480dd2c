#!/usr/bin/env bash
# Checks ptyrun and run_case.sh against a stand-in program that talks and pauses as ours do.
#
# usage: harness_test.sh PTYRUN RUN_CASE (compose.sh and same_output.sh are found beside RUN_CASE)
set -u
# The runner's platform is chosen below, case by case, whatever the caller's environment says.
unset E2E_PLATFORM
absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
ptyrun=$(absolute "$1")
run_case=$(absolute "$2")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/e2e-harness.XXXXXX") || exit 2
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 2

passed=0
failed=0
expect() {  # expect WHAT EXPECTED ACTUAL
    if [ "$2" == "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    fi
}
expect_match() {  # expect_match WHAT PATTERN TEXT (grep -E)
    if grep -qE -- "$2" <<<"$3"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s\n  no line matches: %s\n  in:\n%s\n' "$1" "$2" "$3"
    fi
}

# --- ptyrun -------------------------------------------------------------------------------------

# Reports what it was given: whether stdin is a terminal, two lines from it, a line from /dev/tty.
cat >probe <<'EOF'
#!/usr/bin/env bash
[ -t 0 ] && echo "stdin tty" || echo "stdin not tty"
read -r a; read -r b; echo "lines [$a] [$b]"
if { exec 3</dev/tty; } 2>/dev/null; then
    read -r reply <&3 && echo "tty [$reply]" || echo "tty end"
else
    echo "tty none"
fi
echo "to stderr" >&2
exit 7
EOF
chmod +x probe
printf 'one\ntwo\ngo\n' >console
printf 'first\nsecond\n' >input

"$ptyrun" --console console --stdout out --stderr err --status status -- ./probe
expect "console alone: exit code" 7 $?
expect "console alone: stdin is the terminal" $'stdin tty\nlines [one] [two]\ntty [go]' "$(cat out)"
expect "console alone: stderr" "to stderr" "$(cat err)"
expect "console alone: status" "exit 7" "$(cat status)"

"$ptyrun" --console console --stdin input --stdout out --stderr err --status status -- ./probe
expect "console and stdin: stdin is the file, the terminal gets the console" \
    $'stdin not tty\nlines [first] [second]\ntty [one]' "$(cat out)"

"$ptyrun" --stdin input --stdout out --stderr err --status status -- ./probe
expect "no console: no terminal" $'stdin not tty\nlines [first] [second]\ntty none' "$(cat out)"

"$ptyrun" --stdout out --stderr err --status status -- ./probe
expect "no console, no stdin: empty input" $'stdin not tty\nlines [] []\ntty none' "$(cat out)"

# The console's end is an end of file, also after an unterminated last line and on later reads.
printf 'one\ntwo' >short
"$ptyrun" --console short --stdout out --status status --timeout 20 -- \
    bash -c 'while IFS= read -r l || [ -n "$l" ]; do echo "[$l]"; done; read -r x </dev/tty; echo "again $?"'
expect "end of console input" $'[one]\n[two]\nagain 1' "$(cat out)"
expect "end of console input: status" "exit 0" "$(cat status)"

# Typing and echo never block, even when far more is typed than the terminal buffers.
awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "line %05d %s\n", i, "xxxxxxxxxxxxxxxxxxxxxxxx" }' >big
"$ptyrun" --console big --stdout out --status status --timeout 60 -- \
    bash -c 'sleep 0.5; n=0; while read -r l; do n=$((n + 1)); last=$l; done; echo "$n $last"'
expect "large console" "20000 line 20000 xxxxxxxxxxxxxxxxxxxxxxxx" "$(cat out)"

printf '#include <stdlib.h>\nint main(void) { abort(); }\n' >abort.c
if cc -o aborter abort.c 2>/dev/null || c++ -x c -o aborter abort.c 2>/dev/null; then
    (
        ulimit -c unlimited 2>/dev/null
        "$ptyrun" --status status -- ./aborter
        echo $? >code
    )
    expect "abort: exit code" 134 "$(cat code)"
    expect "abort: status" "signal 6" "$(cat status)"
    expect "abort: no core file" "" "$(ls | grep -i core)"
else
    echo "note: no C compiler, abort not checked"
fi

"$ptyrun" --status status --timeout 1 -- bash -c 'sleep 30 & sleep 30'
expect "timeout: exit code" 124 $?
expect "timeout: status" "timeout" "$(cat status)"

"$ptyrun" --status status -- ./no-such-program 2>err
expect "missing program: exit code" 127 $?
expect_match "missing program: message" "cannot run ./no-such-program" "$(cat err)"

"$ptyrun" --stdout out -- sh -c 'pwd; echo "$#:$1:$2"; ls /proc/$$/fd' x "a b" c
expect "arguments, working folder, descriptors" "$(pwd)"$'\n2:a b:c\n0\n1\n2' "$(cat out)"

# --- compose.sh ---------------------------------------------------------------------------------

# Fragments for cases of the stand-in program "xybinner" in the group "standin": a name is looked
# up for the program first, then for the group, then among the common ones.
compose="$(dirname "$run_case")/compose.sh"
fragments=$tmp/cases/fragments
mkdir -p "$fragments/standin/xybinner" "$tmp/cases/standin/table" "$tmp/cases/other/table"
echo xybinner >"$tmp/cases/standin/table/program"
echo cubestacker4 >"$tmp/cases/other/table/program"
printf 'who: common\n' >"$fragments/who"
printf 'who: group\n' >"$fragments/standin/who"
printf 'who: program\n' >"$fragments/standin/xybinner/who"
printf 'group: common\n' >"$fragments/group"
printf 'group: group\n' >"$fragments/standin/group"
printf 'first\n@who\nlast\n' >"$fragments/nested"
printf ' {} files gridded\n' >"$fragments/gridded"
printf '[{}] and again [{}]\n@gridded {}\n' >"$fragments/twice"
printf 'no line end\r' >"$fragments/unterminated"
printf '@loop\n' >"$fragments/loop"

composed() {  # composed GROUP CASE-BYTES: what compose.sh makes of CASE-BYTES, shown as by %q
    printf "$2" >"$tmp/cases/$1/table/stdout"
    bash "$compose" "$tmp/cases/$1/table" "$tmp/cases/$1/table/stdout" >composed 2>compose.err
    echo "status $?"
    od -A n -t x1 -v composed | tr -d ' \n'
}
hex() { printf "$1" | od -A n -t x1 -v | tr -d ' \n'; }

# Each row: what it shows, the group, the case's bytes, the expected bytes.
while IFS='|' read -r what group given wanted; do
    expect "compose: $what" "status 0"$'\n'"$(hex "$wanted")" "$(composed "$group" "$given")"
done <<'EOF'
a line stands for itself, blanks, CR and all|standin| own  \r\n  line \n| own  \r\n  line \n
no reference: the bytes as they are, NUL and no last line end|standin|a\000b\nc@|a\000b\nc@
the program's fragment comes first|standin|@who\n|who: program\n
then the group's|standin|@group\n|group: group\n
then the common one|other|@who\n@group\n|who: common\ngroup: common\n
fragments nest, resolved for the case|standin|@nested\n|first\nwho: program\nlast\n
an argument fills every {}, from one blank on|standin|@gridded 12\n@gridded   7\n| 12 files gridded\n   7 files gridded\n
an argument passes into nested references|standin|@twice a b\n|[a b] and again [a b]\n a b files gridded\n
@@ is a line beginning with @|standin|@@who\n@@\n|@who\n@\n
the last line keeps its missing line end|standin|@who\nown|who: program\nown
a fragment's own missing line end is kept|standin|@unterminated\n|no line end\r
EOF

# Each row: what it shows, the case's bytes, a pattern of the message.
while IFS='|' read -r what given message; do
    expect "compose refuses $what" "status 2" "$(composed standin "$given" | head -n 1)"
    expect_match "compose refuses $what: message" "$message" "$(cat compose.err)"
done <<'EOF'
an unknown fragment|ok\n@nothing\n|stdout:2: no fragment 'nothing'
an argument to a fragment without {}|@who 3\n|fragment 'who' takes no argument
a missing argument|@gridded\n|fragment 'gridded' needs an argument
a reference that is no name|@ who\n|does not name a fragment
a fragment that refers to itself|@loop\n|nested more than 16 deep at 'loop'
EOF

# --- same_output.sh -----------------------------------------------------------------------------

same_output="$(dirname "$run_case")/same_output.sh"
# Each row: what it shows, E2E_PLATFORM, expected bytes, actual bytes, status and output wanted.
while IFS='|' read -r what platform wanted actual result; do
    printf "$wanted" >wanted
    printf "$actual" >actual
    got=$(E2E_PLATFORM=$platform bash "$same_output" wanted actual compared; echo "status $?")
    expect "same_output: $what" "$(printf "$result")" "$got"
done <<'EOF'
same bytes|| a\n b\n| a\n b\n|status 0
other bytes|| a\n b\n| a\n c\n|differs\nstatus 1
CR LF is no LF without the platform|| a\n| a\r\n|differs\nstatus 1
windows: CR LF reads as LF|windows| a\n b\n| a\r\n b\r\n|status 0
windows: every LF must follow a CR|windows| a\n b\n c\n| a\r\n b\n c\n|has 2 line end(s) without CR (LF alone), the first at the end of line 2\nstatus 1
windows: an LF alone is reported even when the rest matches|windows|a\n|a\n|has 1 line end(s) without CR (LF alone), the first at the end of line 1\nstatus 1
windows: a CR without LF stays|windows|a\nb\r|a\r\nb\r|status 0
windows: CR CR LF keeps one CR|windows|a\r\n|a\r\r\n|status 0
windows: then the bytes must match|windows| a\n b\n| a\r\n c\r\n|differs once CR LF is read as LF\nstatus 1
windows: no line end at all|windows|abc|abc|status 0
EOF
printf 'x\r\ny\r\n' >actual
E2E_PLATFORM=windows bash "$same_output" /dev/null actual compared >/dev/null
expect "same_output: the bytes compared are kept" "$(hex 'x\ny\n')" "$(od -A n -t x1 -v compared | tr -d ' \n')"
E2E_PLATFORM=linux bash "$same_output" wanted actual >/dev/null 2>&1
expect "same_output: an unknown platform is refused" 2 $?

# --- run_case.sh --------------------------------------------------------------------------------

# The stand-in asks for a file name, copies the file under "<name>.out" (refusing to overwrite),
# prints a closing line and pauses like the real programs: reply from stdin when it is a terminal,
# otherwise from /dev/tty, and "s_paus: can't open con!" with status 1 when there is none. With
# STANDIN_WINDOWS set it ends its lines with CR LF and ends abnormally with status 3, as a Windows
# build does.
mkdir bin
cat >bin/xybinner <<'EOF'
#!/usr/bin/env bash
if [ -n "${STANDIN_WINDOWS-}" ]; then
    say() { printf '%s\r\n' "$@"; }
    abort() { exit 3; }
    end=$'\r'
else
    say() { printf '%s\n' "$@"; }
    abort() { kill -ABRT $$; }
    end=
fi
say " Name of the file"
IFS= read -r name
name=${name%$'\r'}
[ -e "$name.out" ] && { say "open: 'new' file exists" >&2; abort; }
tr a-z A-Z <"$name" | sed "s/\$/$end/" >"$name.out"
say " 1 files gridded"
say "PAUSE  100 statement executed" >&2
if [ -t 0 ]; then
    exec 3<&0
elif ! { exec 3</dev/tty; } 2>/dev/null; then
    say "s_paus: can't open con!" >&2
    exit 1
fi
say "To resume execution, type go.  Other input will terminate the job." >&2
read -r reply <&3
[ "$reply" = go ] && say "Execution resumes after PAUSE." >&2 || say "STOP" >&2
exit 0
EOF
chmod +x bin/xybinner

# The stand-in's dialogue as fragments, as the real programs have theirs.
printf ' Name of the file\n' >"$fragments/standin/question"
printf 'PAUSE  100 statement executed\n' >"$fragments/standin/pause"
printf '@pause\nTo resume execution, type go.  Other input will terminate the job.\n' >"$fragments/asks"
printf '@asks\nExecution resumes after PAUSE.\n' >"$fragments/pause-go"
printf '@pause\n%s\n' "s_paus: can't open con!" >"$fragments/pause-no-console"

cases=$tmp/cases/standin
make_case() {  # make_case NAME: a passing case with a blank in a file name
    local dir=$cases/$1
    mkdir -p "$dir/in" "$dir/out"
    echo xybinner >"$dir/program"
    printf 'my data.txt\ngo\n' >"$dir/console"
    printf 'abc\n' >"$dir/in/my data.txt"
    printf 'ABC\n' >"$dir/out/my data.txt.out"
    printf '@question\n@gridded 1\n' >"$dir/stdout"
    printf '@pause-go\n' >"$dir/stderr"
    echo "exit 0" >"$dir/status"
}
program=$tmp/bin/xybinner
runner() { bash "$run_case" "$ptyrun" "$program" "$cases/$1" >log 2>&1; echo $?; }

make_case good
expect "matching case passes" 0 "$(runner good)"
expect "a passing case leaves no working folder" "" "$(sed -n 's/.*working folder kept: //p' log)"

make_case literal
printf ' Name of the file\n 1 files gridded\n' >"$cases/literal/stdout"
printf '%s\n' "PAUSE  100 statement executed" \
    "To resume execution, type go.  Other input will terminate the job." \
    "Execution resumes after PAUSE." >"$cases/literal/stderr"
expect "a case written out in full passes" 0 "$(runner literal)"

# No terminal: the pause gives up; also a setup that makes an input and a check that reads it.
make_case noterm
rm "$cases/noterm/console"
printf 'my data.txt\n' >"$cases/noterm/stdin"
printf '@pause-no-console\n' >"$cases/noterm/stderr"
echo "exit 1" >"$cases/noterm/status"
printf '#!/bin/sh\necho made >generated.txt\n' >"$cases/noterm/setup"
printf '#!/bin/sh\ntest -f "$CASE/program" && grep -q ABC "my data.txt.out"\n' >"$cases/noterm/check"
chmod +x "$cases/noterm/setup" "$cases/noterm/check"
expect "no-terminal case with setup and check passes" 0 "$(runner noterm)"

make_case bad-reference
printf '@question\n@no-such-fragment\n' >"$cases/bad-reference/stdout"
expect "a case with a bad reference stops" 2 "$(runner bad-reference)"
expect_match "a case with a bad reference: report" "no fragment 'no-such-fragment'" "$(cat log)"
expect "a case with a bad reference keeps no folder" "" "$(sed -n 's/.*working folder kept: //p' log)"

# Each mutation of the good case must fail with a readable report.
mismatch() {  # mismatch NAME PATTERN-IN-REPORT: run case NAME, expect failure and the pattern
    expect "$1 fails" 1 "$(runner "$1")"
    expect_match "$1 report" "$2" "$(cat log)"
    local kept
    kept=$(sed -n 's/.*working folder kept: //p' log)
    [ -n "$kept" ] && [ -d "$kept/work" ]
    expect "$1 keeps its working folder" 0 $?
    rm -rf "$kept"
}

make_case wrong-out
printf 'ABC \n' >"$cases/wrong-out/out/my data.txt.out"
mismatch wrong-out "^-ABC \\$"

make_case wrong-stdout
printf ' Name of the file\n 2 files gridded\n' >"$cases/wrong-stdout/stdout"
mismatch wrong-stdout "^\+ 1 files gridded\\$"

make_case wrong-argument
printf '@question\n@gridded 2\n' >"$cases/wrong-argument/stdout"
mismatch wrong-argument "^- 2 files gridded\\$"

make_case wrong-fragment
printf '@question\n@who\n' >"$cases/wrong-fragment/stdout"
mismatch wrong-fragment "^-who: program\\$"

make_case wrong-status
echo "exit 1" >"$cases/wrong-status/status"
mismatch wrong-status "status differs: expected 'exit 1', got 'exit 0'"

make_case extra-file
rm "$cases/extra-file/out/my data.txt.out"
mismatch extra-file "^  my data.txt.out$"

make_case missing-file
printf 'x\n' >"$cases/missing-file/out/other.txt"
mismatch missing-file "files missing from the working folder"

make_case touched-input
printf 'abd\n' >"$cases/touched-input/out/my data.txt"
mismatch touched-input "file 'my data.txt' differs"

make_case failing-check
printf '#!/bin/sh\necho "count is wrong"; exit 1\n' >"$cases/failing-check/check"
chmod +x "$cases/failing-check/check"
mismatch failing-check "^count is wrong$"

make_case crlf
printf ' Name of the file\r\n 1 files gridded\n' >"$cases/crlf/stdout"
mismatch crlf '^- Name of the file\^M\$$'

make_case binary
printf 'AB\0C\n' >"$cases/binary/out/my data.txt.out"
mismatch binary "differ: byte 3"

# The grid file exists already: the stand-in ends abnormally.
make_case abnormal
printf 'old\n' >"$cases/abnormal/in/my data.txt.out"
cp "$cases/abnormal/in/my data.txt.out" "$cases/abnormal/out/"
printf '@question\n' >"$cases/abnormal/stdout"
printf "open: 'new' file exists\n" >"$cases/abnormal/stderr"
echo "signal 6" >"$cases/abnormal/status"
expect "an abnormal end passes" 0 "$(runner abnormal)"

# --- run_case.sh for a Windows build ------------------------------------------------------------

# An input listed unchanged in out/ keeps its LF line ends; a check compares by the runner's rule.
make_case windows
cp "$cases/windows/in/my data.txt" "$cases/windows/out/"
printf '#!/bin/sh\nprintf "ABC\\n" >want && "$SAME_OUTPUT" want "my data.txt.out" && rm want\n' \
    >"$cases/windows/check"
chmod +x "$cases/windows/check"
expect "without the platform: the case passes" 0 "$(runner windows)"
expect "windows: CR LF output passes" 0 "$(STANDIN_WINDOWS=1 E2E_PLATFORM=windows runner windows)"
expect "windows: the abnormal end is exit 3" 0 "$(STANDIN_WINDOWS=1 E2E_PLATFORM=windows runner abnormal)"

E2E_PLATFORM=windows mismatch windows \
    "^\*\*\* stdout has 2 line end\(s\) without CR \(LF alone\), the first at the end of line 1$"
expect_match "windows: each text written is checked" \
    "^\*\*\* file 'my data.txt.out' has 1 line end" "$(cat log)"
expect_match "windows: the check script applies the rule" "^\*\*\* check failed" "$(cat log)"
expect "windows: an input left alone is compared as it is" "" "$(grep "'my data.txt' " log)"
STANDIN_WINDOWS=1 mismatch windows "^\*\*\* stdout differs"
STANDIN_WINDOWS=1 E2E_PLATFORM=windows mismatch wrong-argument \
    "stdout differs once CR LF is read as LF"
expect_match "windows: the difference shows the text compared" "^\+ 1 files gridded\\$" "$(cat log)"
E2E_PLATFORM=windows mismatch abnormal \
    "status differs: expected 'signal 6 \(on windows: exit 3\)', got 'signal 6'"
STANDIN_WINDOWS=1 mismatch abnormal "status differs: expected 'signal 6', got 'exit 3'"
expect "an unknown platform is refused" 2 "$(E2E_PLATFORM=linux runner good)"

# --- run_case.sh with another driver ------------------------------------------------------------

# A driver found on PATH by its name, and a program built as "xybinner.exe".
mkdir driver
printf '#!/bin/sh\necho "driven: $*" >>"%s/driven"\nexec "%s" "$@"\n' "$tmp" "$ptyrun" >driver/e2e-driver
chmod +x driver/e2e-driver
cp bin/xybinner bin/xybinner.exe
code=$(PATH=$tmp/driver:$PATH bash "$run_case" e2e-driver "$tmp/bin/xybinner.exe" "$cases/good" >log 2>&1; echo $?)
expect "a driver named on PATH runs the case" 0 "$code"
expect_match "the driver gets ptyrun's command line" \
    "^driven: --console $cases/good/console --stdout .*/stdout --stderr .*/stderr --status .*/status -- $tmp/bin/xybinner.exe$" \
    "$(cat driven)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
