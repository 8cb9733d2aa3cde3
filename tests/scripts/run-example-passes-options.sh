#!/usr/bin/env bash
# scripts/run-example.sh passes the options after the scenario's name to the
# run, after the scenario's own, each as one word: a seed reaches the
# program (the run writes what the program writes with that seed run by
# hand), the last -O is the run's folder and the one the script reports, a
# folder with blanks and shell characters is taken as written, and the
# program's own refusals (an unknown option, a second -N) end the script
# with the program's status and without a report of results. The scripts run
# from a copy of the repository's scripts/ and the succession scenario, with
# stand-ins for the package tools (see run-example-builds-program-only.sh)
# and a cmake whose build step puts the given program in place.
#   bash tests/scripts/run-example-passes-options.sh REPOSITORY TEVRA
set -euo pipefail
REPO="$(cd "$1" && pwd)"
TEVRA="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

ROOT="$WORK/root"
mkdir -p "$ROOT/examples" "$WORK/bin"
cp -r "$REPO/scripts" "$ROOT/scripts"
cp -r "$REPO/examples/succession" "$ROOT/examples/succession"
cat >"$WORK/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = "--build" ]; then
    mkdir -p "$2"
    printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@" >"%s"\nexec "%s" "$@"\n' "$PROGRAM_LOG" "$REAL_TEVRA" >"$2/tevra"
    chmod +x "$2/tevra"
fi
FAKE
printf '#!/usr/bin/env bash\nexit 1\n' >"$WORK/bin/dpkg-query"
printf '#!/usr/bin/env bash\necho "apt-get $*"\n' >"$WORK/bin/apt-get"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$WORK/bin/sudo"
printf '#!/usr/bin/env bash\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexec /usr/bin/id "$@"\n' >"$WORK/bin/id"
chmod +x "$WORK/bin/"*
export PROGRAM_LOG="$WORK/program.log" REAL_TEVRA="$TEVRA"

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# run-example.sh ARG ...: its status in $ran, its output in $WORK/said.txt,
# the program's words in $PROGRAM_LOG (one a line; empty when it did not run).
run_example() {
    : >"$PROGRAM_LOG"
    ran=0
    (cd "$WORK" && PATH="$WORK/bin:$PATH" bash "$ROOT/scripts/run-example.sh" "$@") \
        >"$WORK/said.txt" 2>&1 || ran=$?
}
said() { cat "$WORK/said.txt" >&2; }
words() { grep -c . "$PROGRAM_LOG" || true; }

# The scenario's own command line, as the program gets it without options.
run_example succession
[ "$ran" = 0 ] || { fail "the plain run ended with status $ran"; said; }
own="$(words)"
grep -qx -- "-O$ROOT/examples/output/succession" "$PROGRAM_LOG" || fail "the plain run's folder is not the default"
grep -q "are in $ROOT/examples/output/succession (" "$WORK/said.txt" || { fail "the plain run's folder is not reported"; said; }
[ -f "$ROOT/examples/output/succession/out/valleyp01.out" ] || fail "the plain run wrote no panel"

# Two runs of an ensemble, the second into a folder whose name has blanks
# and shell characters, and a seed run by hand for comparison.
odd="$WORK/ensemble/seed 2 \$(touch pwned) *;"
run_example succession -S12345 "-O$WORK/ensemble/seed-1"
[ "$ran" = 0 ] || { fail "the run with -S12345 ended with status $ran"; said; }
if [ "$(words)" != $((own + 2)) ] || [ "$(tail -n 2 "$PROGRAM_LOG" | head -n 1)" != "-S12345" ] ||
    [ "$(tail -n 1 "$PROGRAM_LOG")" != "-O$WORK/ensemble/seed-1" ]; then
    fail "the options are not the last words of the run's command line:"
    cat "$PROGRAM_LOG" >&2
fi
grep -q "are in $WORK/ensemble/seed-1 (tables in $WORK/ensemble/seed-1/out, log in $WORK/ensemble/seed-1/valley.err)" \
    "$WORK/said.txt" || { fail "the run's folder is not the one reported"; said; }
run_example succession -S777 "-O$WORK/elsewhere" "-O$odd"
[ "$ran" = 0 ] || { fail "the run into '$odd' ended with status $ran"; said; }
[ -f "$odd/out/valleyp01.out" ] || fail "the last -O, '$odd', holds no panel"
[ ! -e "$WORK/elsewhere" ] || fail "the -O before the last one was made or written"
[ ! -e "$WORK/pwned" ] && [ ! -e "$ROOT/pwned" ] || fail "a folder's name was run as a command"
grep -qF "are in $odd (" "$WORK/said.txt" || { fail "the last -O is not the folder reported"; said; }
by_hand="$WORK/by-hand"
mkdir -p "$by_hand"
(cd "$WORK" && "$TEVRA" -Nvalley -T64 -T65 "-I$ROOT/examples/succession" "-O$by_hand" \
    "-c$ROOT/examples/succession/solver/cbc.opt" "-s$ROOT/examples/succession/solver/symphony.opt" \
    -S12345 </dev/null >/dev/null 2>&1) || fail "the run by hand with -S12345 failed"
for table in "$by_hand"/out/valleyp0*.out; do
    name="$(basename "$table")"
    cmp -s "$table" "$WORK/ensemble/seed-1/out/$name" || fail "$name of -S12345 is not the program's with -S12345"
done
if cmp -s "$WORK/ensemble/seed-1/out/valleyp05.out" "$ROOT/examples/output/succession/out/valleyp05.out"; then
    fail "the run with -S12345 wrote the default seed's panel"
fi

# The program's refusals end the script with its status, reporting no results.
for case in "-Kfoo|Usage for loading from .dat input files" \
    "-Nother|Error: Option -N was given twice (-Nvalley and -Nother): a run has one scenario stub."; do
    option="${case%%|*}" message="${case#*|}"
    run_example succession "$option" "-O$WORK/refused"
    if [ "$ran" != 1 ] || ! grep -qF -- "$message" "$WORK/said.txt" || grep -q "Results of scenario" "$WORK/said.txt"; then
        fail "succession $option: status $ran, expected 1 with '$message' and no results line:"
        said
    fi
    [ ! -e "$WORK/refused/out" ] || fail "succession $option: the refused run wrote $WORK/refused/out"
done
# The script's own: a folder missing after -O, a name after the options.
for case in "succession -O|-O without a folder" "-S5 succession|the scenario's name comes first"; do
    read -r -a args <<<"${case%%|*}"
    run_example "${args[@]}"
    if [ "$ran" != 2 ] || ! grep -qF -- "${case#*|}" "$WORK/said.txt" || [ -s "$PROGRAM_LOG" ]; then
        fail "${case%%|*}: status $ran, expected 2 with '${case#*|}' before anything runs:"
        said
    fi
done
exit $status
