#!/usr/bin/env bash
# Composes the expected bytes of a case's stdout or stderr from its own lines and shared fragments.
#
# usage: compose.sh CASEDIR FILE   (FILE is the case's composition, usually CASEDIR/stdout)
# Writes the composed bytes to standard output; a bad reference is reported with status 2.
#
# A line "@NAME" or "@NAME ARGUMENT" (one blank, then the argument up to the line end, blanks
# included) stands for the lines of the fragment NAME with every "{}" in them replaced by the
# argument; "@@..." stands for the line "@..."; every other line stands for itself, byte for byte.
# NAME is looked up in fragments/GROUP/PROGRAM/, then fragments/GROUP/, then fragments/, where
# fragments/ sits beside the group folders. Fragments are compositions themselves.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 CASEDIR FILE" >&2
    exit 2
fi
case_dir=$(cd "$1" && pwd) || exit 2
group_dir=$(dirname "$case_dir")
fragments=$(dirname "$group_dir")/fragments
group=$(basename "$group_dir")
program=$(head -n 1 "$case_dir/program" 2>/dev/null | tr -d '[:space:]')
search=("$fragments/$group/$program" "$fragments/$group" "$fragments")

# Deep enough for any sensible nesting; a fragment that refers to itself stops here.
max_depth=16

bad_reference() {  # bad_reference FILE LINE-NUMBER TEXT
    printf '%s:%s: %s\n' "$1" "$2" "$3" >&2
    exit 2
}

find_fragment() {  # find_fragment NAME: prints the path of the fragment
    local folder
    for folder in "${search[@]}"; do
        if [ -f "$folder/$1" ]; then
            printf '%s\n' "$folder/$1"
            return 0
        fi
    done
    return 1
}

# compose FILE DEPTH [ARGUMENT]: writes FILE's composed bytes; with ARGUMENT, "{}" is replaced first.
compose() {
    local file=$1 depth=$2 line end number=0
    while :; do
        if IFS= read -r line; then
            end=$'\n'
        elif [ -n "$line" ]; then
            end=''  # the last line has no line end, and keeps none
        else
            break
        fi
        number=$((number + 1))
        [ $# -ge 3 ] && line=${line//"{}"/"$3"}
        case $line in
            @@*) printf '%s%s' "${line:1}" "$end" ;;
            @*) reference "$file" "$number" "${line:1}" "$depth" ;;
            *) printf '%s%s' "$line" "$end" ;;
        esac
        [ -n "$end" ] || break
    done <"$file"
}

# reference FILE LINE-NUMBER "NAME[ ARGUMENT]" DEPTH: writes the fragment that the line names.
reference() {
    local file=$1 number=$2 text=$3 depth=$4 name fragment
    name=${text%% *}
    if [[ ! $name =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]]; then
        bad_reference "$file" "$number" "'@$text' does not name a fragment (write '@@' for a line that begins with '@')"
    fi
    if ! fragment=$(find_fragment "$name"); then
        bad_reference "$file" "$number" "no fragment '$name' in: ${search[*]}"
    fi
    if [ "$depth" -ge "$max_depth" ]; then
        bad_reference "$file" "$number" "fragments nested more than $max_depth deep at '$name'"
    fi
    local takes_argument=no
    grep -qF '{}' "$fragment" && takes_argument=yes
    if [ "$text" != "$name" ]; then
        [ $takes_argument = yes ] \
            || bad_reference "$file" "$number" "fragment '$name' takes no argument (it has no {})"
        compose "$fragment" $((depth + 1)) "${text#* }"
    else
        [ $takes_argument = no ] \
            || bad_reference "$file" "$number" "fragment '$name' needs an argument for its {}"
        compose "$fragment" $((depth + 1))
    fi
}

# A file without references is its own expected bytes, whatever they are.
if ! grep -q '^@' "$2"; then
    exec cat "$2"
fi
compose "$2" 0
