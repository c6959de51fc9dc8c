#!/usr/bin/env bash
# Runs the bash completion of quillmoor-print as bash does: every option the
# program lists is offered, printers come from lpstat, entries are files.
# usage: check-completion.sh COMPLETION_FILE PROGRAM
set -euo pipefail
completion=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A print service that names two printers.
mkdir "$work/bin"
printf '#!/bin/sh\n[ "$1" = -e ] && printf "office\\nlab-colour\\n"\n' >"$work/bin/lpstat"
chmod +x "$work/bin/lpstat"
export PATH="$work/bin:$PATH"
touch "$work/report.html" "$work/notes.htm"
mkdir "$work/pdfs"
# shellcheck disable=SC1090
source "$completion"
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _quillmoor_print
    printf '%s\n' "${COMPREPLY[@]}"
}
failed=0
expect() {
    local what=$1 wanted=$2
    shift 2
    if ! offered "$@" | grep -qxF -- "$wanted"; then
        echo "not offered for $what: $wanted (got: $(offered "$@" | tr '\n' ' '))"
        failed=1
    fi
}
# Every long option the program itself lists.
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    expect "an option" "$option" quillmoor-print "${option:0:4}"
done
expect "a printer" office quillmoor-print -d of
expect "a printer" lab-colour quillmoor-print --printer ""
expect "an entry" "$work/report.html" quillmoor-print "$work/rep"
expect "a folder" "$work/pdfs" quillmoor-print --pdf-dir "$work/pd"
expect "media" screen quillmoor-print --media s
if offered quillmoor-print --copies "" | grep -q .; then
    echo "a value of the user's own was completed"
    failed=1
fi
[ "$failed" -eq 0 ]
echo "completion: fine"
