#!/usr/bin/env bash
# Checks ptyrun and run_case.sh against a stand-in program that talks and pauses as ours do.
#
# usage: harness_test.sh PTYRUN RUN_CASE
set -u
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

# --- run_case.sh --------------------------------------------------------------------------------

# The stand-in asks for a file name, copies the file under "<name>.out" (refusing to overwrite),
# prints a closing line and pauses like the real programs: reply from stdin when it is a terminal,
# otherwise from /dev/tty, and "s_paus: can't open con!" with status 1 when there is none.
mkdir bin
cat >bin/xybinner <<'EOF'
#!/usr/bin/env bash
echo " Name of the file"
IFS= read -r name
[ -e "$name.out" ] && { echo "open: 'new' file exists" >&2; kill -ABRT $$; }
tr a-z A-Z <"$name" >"$name.out"
echo " 1 files gridded"
echo "PAUSE  100 statement executed" >&2
if [ -t 0 ]; then
    exec 3<&0
elif ! { exec 3</dev/tty; } 2>/dev/null; then
    echo "s_paus: can't open con!" >&2
    exit 1
fi
echo "To resume execution, type go.  Other input will terminate the job." >&2
read -r reply <&3
[ "$reply" = go ] && echo "Execution resumes after PAUSE." >&2 || echo "STOP" >&2
exit 0
EOF
chmod +x bin/xybinner

make_case() {  # make_case DIR: a passing case with a blank in a file name
    mkdir -p "$1/in" "$1/out"
    echo xybinner >"$1/program"
    printf 'my data.txt\ngo\n' >"$1/console"
    printf 'abc\n' >"$1/in/my data.txt"
    printf 'ABC\n' >"$1/out/my data.txt.out"
    printf ' Name of the file\n 1 files gridded\n' >"$1/stdout"
    printf '%s\n' "PAUSE  100 statement executed" \
        "To resume execution, type go.  Other input will terminate the job." \
        "Execution resumes after PAUSE." >"$1/stderr"
    echo "exit 0" >"$1/status"
}
runner() { bash "$run_case" "$ptyrun" "$tmp/bin/xybinner" "$1" >log 2>&1; echo $?; }

make_case good
expect "matching case passes" 0 "$(runner good)"
expect "a passing case leaves no working folder" "" "$(sed -n 's/.*working folder kept: //p' log)"

# No terminal: the pause gives up; also a setup that makes an input and a check that reads it.
make_case noterm
rm noterm/console
printf 'my data.txt\n' >noterm/stdin
printf '%s\n' "PAUSE  100 statement executed" "s_paus: can't open con!" >noterm/stderr
echo "exit 1" >noterm/status
printf '#!/bin/sh\necho made >generated.txt\n' >noterm/setup
printf '#!/bin/sh\ntest -f "$CASE/program" && grep -q ABC "my data.txt.out"\n' >noterm/check
chmod +x noterm/setup noterm/check
expect "no-terminal case with setup and check passes" 0 "$(runner noterm)"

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
printf 'ABC \n' >"wrong-out/out/my data.txt.out"
mismatch wrong-out "^-ABC \\$"

make_case wrong-stdout
printf ' Name of the file\n 2 files gridded\n' >wrong-stdout/stdout
mismatch wrong-stdout "^\+ 1 files gridded\\$"

make_case wrong-status
echo "exit 1" >wrong-status/status
mismatch wrong-status "status differs: expected 'exit 1', got 'exit 0'"

make_case extra-file
rm "extra-file/out/my data.txt.out"
mismatch extra-file "^  my data.txt.out$"

make_case missing-file
printf 'x\n' >missing-file/out/other.txt
mismatch missing-file "files missing from the working folder"

make_case touched-input
printf 'abd\n' >"touched-input/out/my data.txt"
mismatch touched-input "file 'my data.txt' differs"

make_case failing-check
printf '#!/bin/sh\necho "count is wrong"; exit 1\n' >failing-check/check
chmod +x failing-check/check
mismatch failing-check "^count is wrong$"

make_case crlf
printf ' Name of the file\r\n 1 files gridded\n' >crlf/stdout
mismatch crlf '^- Name of the file\^M\$$'

make_case binary
printf 'AB\0C\n' >"binary/out/my data.txt.out"
mismatch binary "differ: byte 3"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
