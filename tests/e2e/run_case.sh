#!/usr/bin/env bash
# Runs one end-to-end case folder against a built program and compares everything it leaves behind.
#
# usage: run_case.sh DRIVER PROGRAM_PATH CASEDIR
# DRIVER is tools/ptyrun or any command with its command line (a path, or a name found on PATH).
# E2E_PLATFORM=windows selects the line ends and the abnormal end of a Windows build.
# The case format is described in README.md beside this script.
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 DRIVER PROGRAM_PATH CASEDIR" >&2
    exit 2
fi
absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
    */*) driver=$(absolute "$1") ;;
    *) driver=$1 ;;
esac
program=$(absolute "$2")
CASE=$(cd "$3" && pwd) || exit 2
export CASE
case ${E2E_PLATFORM:-} in
    '' | windows) ;;
    *)
        echo "E2E_PLATFORM must be unset or 'windows', not '$E2E_PLATFORM'" >&2
        exit 2
        ;;
esac

# How many lines of one difference are shown; the rest is in the kept folder.
max_lines=200

if [ ! -f "$CASE/program" ] || [ ! -f "$CASE/status" ]; then
    echo "$CASE: a case needs the files 'program' and 'status'" >&2
    exit 2
fi
wanted=$(head -n 1 "$CASE/program" | tr -d '[:space:]')
if [ "$wanted" != "$(basename "$program" .exe)" ]; then
    echo "$CASE: the case is for '$wanted' but the program given is $program" >&2
    exit 2
fi

# The working folder holds only what the program may see; its captured streams sit beside it.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX") || exit 2
WORK=$tmp/work
result=$tmp/result
mkdir "$WORK" "$result" "$result/expected" "$result/compared"
export WORK
# Check scripts compare what the program wrote by the same rule as the runner.
export SAME_OUTPUT=$here/same_output.sh

# The expected streams are composed from the case's own lines and the shared fragments first, so
# that a case with a bad reference fails at once, whatever the program does.
for stream in stdout stderr; do
    if [ -e "$CASE/$stream" ]; then
        if ! bash "$here/compose.sh" "$CASE" "$CASE/$stream" >"$result/expected/$stream"; then
            echo "$CASE: cannot compose the expected $stream" >&2
            rm -rf "$tmp"
            exit 2
        fi
    else
        : >"$result/expected/$stream"
    fi
done

failures=0
failed() {
    failures=$((failures + 1))
    printf '\n*** %s\n' "$1"
}

# File lists are NUL-separated and sorted, as names may hold blanks.
list_tree() { (cd "$1" && find . -mindepth 1 -print0 | LC_ALL=C sort -z); }
show_list() { tr '\0' '\n' | sed 's/^\.\//  /'; }

is_binary() { [ -s "$1" ] && ! grep -qI '' "$1"; }

# Shows how ACTUAL differs from EXPECTED: a unified diff with line ends, tabs and control bytes
# made visible (trailing blanks and CR matter here), or the first differing byte and the bytes
# around it for binary files.
show_difference() {
    local expected=$1 actual=$2
    if is_binary "$expected" || is_binary "$actual"; then
        cmp "$expected" "$actual"
        local at
        at=$(cmp "$expected" "$actual" 2>/dev/null | sed -n 's/.* byte \([0-9]*\).*/\1/p')
        local from=$(( ${at:-1} > 32 ? ${at:-1} - 32 : 1 ))
        for side in expected actual; do
            local file=$expected
            [ "$side" = actual ] && file=$actual
            echo "$side, from byte $from:"
            tail -c +"$from" "$file" | head -c 96 | od -A n -t x1z -v
        done
    else
        diff -u --label "expected" --label "actual" <(cat -A "$expected") <(cat -A "$actual") \
            | head -n "$max_lines"
    fi
}

# Compares a text the program wrote (under the platform's line ends) with its expected bytes.
compared=0
compare_output() {  # compare_output WHAT EXPECTED ACTUAL
    local what=$1 expected=$2 actual=$3 faults fault
    compared=$((compared + 1))
    local as_compared=$result/compared/$compared
    faults=$(bash "$here/same_output.sh" "$expected" "$actual" "$as_compared") && return 0
    [ -n "$faults" ] || faults="could not be compared"
    while IFS= read -r fault; do
        case $fault in
            differs*) failed "$what $fault (lines shown as cat -A shows them: \$ marks a line end)"
                show_difference "$expected" "$as_compared" ;;
            *) failed "$what $fault" ;;
        esac
    done <<<"$faults"
}

# An input file listed unchanged in out/ was not written by the program: its bytes stay as they are.
compare_input() {  # compare_input WHAT EXPECTED ACTUAL
    E2E_PLATFORM='' compare_output "$@"
}

# Runs a case script (setup or check) in the working folder.
run_script() {
    local name=$1
    if [ -x "$CASE/$name" ]; then
        (cd "$WORK" && "$CASE/$name")
    else
        (cd "$WORK" && bash "$CASE/$name")
    fi
}

if [ -d "$CASE/in" ]; then
    cp -R "$CASE/in/." "$WORK/"
fi
if [ -e "$CASE/setup" ]; then
    if ! run_script setup >"$result/setup.log" 2>&1; then
        failed "setup failed:"
        cat "$result/setup.log"
    fi
fi

# What may be in the folder afterwards: everything present now (in/ and what setup made, including
# any names setup listed in .setup-files) and everything of out/.
list_tree "$WORK" >"$result/before"
if [ -f "$WORK/.setup-files" ]; then
    while IFS= read -r name || [ -n "$name" ]; do
        [ -n "$name" ] && printf './%s\0' "${name#./}"
    done <"$WORK/.setup-files" >>"$result/before"
fi
if [ -d "$CASE/out" ]; then
    list_tree "$CASE/out" >"$result/out"
else
    : >"$result/out"
fi
LC_ALL=C sort -zu "$result/before" "$result/out" >"$result/allowed"

if [ "$failures" -eq 0 ]; then
    args=()
    [ -e "$CASE/console" ] && args+=(--console "$CASE/console")
    [ -e "$CASE/stdin" ] && args+=(--stdin "$CASE/stdin")
    command=("$driver" "${args[@]}" --stdout "$result/stdout" --stderr "$result/stderr"
        --status "$result/status" -- "$program")
    (cd "$WORK" && "${command[@]}")

    list_tree "$WORK" >"$result/after"
    extra=$(LC_ALL=C comm -z -13 "$result/allowed" "$result/after" | show_list)
    missing=$(LC_ALL=C comm -z -23 "$result/allowed" "$result/after" | show_list)
    if [ -n "$extra" ]; then
        failed "files that should not have been made:"
        printf '%s\n' "$extra"
    fi
    if [ -n "$missing" ]; then
        failed "files missing from the working folder:"
        printf '%s\n' "$missing"
    fi

    # A Windows build ends abnormally with status 3 where the others are killed by SIGABRT.
    status=$(cat "$CASE/status")
    wanted_status=$status
    if [ "${E2E_PLATFORM:-}" = windows ] && [ "$status" = "signal 6" ]; then
        wanted_status="exit 3"
        status="signal 6 (on windows: exit 3)"
    fi
    if [ "$wanted_status" != "$(cat "$result/status" 2>/dev/null)" ]; then
        failed "status differs: expected '$status', got '$(cat "$result/status" 2>/dev/null)'"
    fi
    compare_output "stdout" "$result/expected/stdout" "$result/stdout"
    compare_output "stderr" "$result/expected/stderr" "$result/stderr"
    if [ -d "$CASE/out" ]; then
        while IFS= read -r -d '' name; do
            name=${name#./}
            [ -f "$CASE/out/$name" ] && [ -e "$WORK/$name" ] || continue
            if [ -f "$CASE/in/$name" ] && cmp -s "$CASE/in/$name" "$CASE/out/$name"; then
                compare_input "file '$name'" "$CASE/out/$name" "$WORK/$name"
            else
                compare_output "file '$name'" "$CASE/out/$name" "$WORK/$name"
            fi
        done <"$result/out"
    fi

    if [ -e "$CASE/check" ]; then
        if ! run_script check >"$result/check.log" 2>&1; then
            failed "check failed:"
            head -n "$max_lines" "$result/check.log"
        fi
    fi
fi

if [ "$failures" -ne 0 ]; then
    if [ -n "${command+set}" ]; then
        printf '\nrun in %s/work as:' "$tmp"
        printf ' %q' "${command[@]}"
        printf '\n'
    fi
    printf '\n%s: %d mismatch(es); working folder kept: %s\n' "$CASE" "$failures" "$tmp"
    exit 1
fi
rm -rf "$tmp"
exit 0
