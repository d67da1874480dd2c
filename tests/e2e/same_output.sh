#!/usr/bin/env bash
# Compares a text that the program wrote with its expected bytes, under the platform's line ends.
#
# usage: same_output.sh EXPECTED ACTUAL [AS_COMPARED]
# Expected texts have LF line ends. With E2E_PLATFORM=windows the program writes CR LF: every LF
# of ACTUAL must follow a CR, and ACTUAL is compared after each CR LF is turned into LF. Without
# the variable ACTUAL is compared as it is. AS_COMPARED, when given, receives the bytes compared.
# Prints each fault on a line of its own and exits 1 when there is one (2 on a wrong call).
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 EXPECTED ACTUAL [AS_COMPARED]" >&2
    exit 2
fi
expected=$1
actual=$2
as_compared=${3:-}

case ${E2E_PLATFORM:-} in
    '')
        [ -z "$as_compared" ] || cp "$actual" "$as_compared" || exit 2
        if ! cmp -s "$expected" "$actual"; then
            echo "differs"
            exit 1
        fi
        exit 0
        ;;
    windows) ;;
    *)
        echo "E2E_PLATFORM must be unset or 'windows', not '$E2E_PLATFORM'" >&2
        exit 2
        ;;
esac

faults=0
# An LF left over once every CR LF is taken out had no CR before it.
bare=$(sed -z 's/\r\n//g' "$actual" | tr -cd '\n' | wc -c)
if [ "$bare" -ne 0 ]; then
    first=$(grep -a -n -m 1 -v $'\r$' "$actual" | cut -d: -f1)
    echo "has $bare line end(s) without CR (LF alone), the first at the end of line $first"
    faults=1
fi
if [ -z "$as_compared" ]; then
    as_compared=$(mktemp "${TMPDIR:-/tmp}/e2e-output.XXXXXX") || exit 2
    trap 'rm -f "$as_compared"' EXIT
fi
sed -z 's/\r\n/\n/g' "$actual" >"$as_compared" || exit 2
if ! cmp -s "$expected" "$as_compared"; then
    echo "differs once CR LF is read as LF"
    faults=1
fi
exit "$faults"
