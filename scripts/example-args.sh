# Sourced (after setting ROOT to the repository) by the scripts that run a
# scenario of examples/. A scenario is a folder examples/<name>/ with an
# input/ folder; its options other than -I and -O come from
# examples/<name>/args, one per line (a scenario without that file runs with
# -N<name>), and its solver options files (solver/cbc.opt, solver/symphony.opt)
# are passed when present.

# Prints the names of all scenarios, one a line, in name order.
example_names() {
    local dir
    for dir in "$ROOT"/examples/*/input; do
        if [ -d "$dir" ]; then basename "$(dirname "$dir")"; fi
    done
    return 0
}

# example_check NAME WHO: returns 0 when NAME is a scenario; otherwise says so
# (as WHO, the calling script), lists the scenarios and returns 2.
example_check() {
    local name="$1" who="$2"
    case "$name" in
        ""|*/*|.*) echo "$who: '$name' is not a scenario name" >&2; return 2 ;;
    esac
    if [ ! -d "$ROOT/examples/$name/input" ]; then
        echo "$who: no scenario '$name' (examples/$name/input is missing); the scenarios are:" >&2
        example_names >&2
        return 2
    fi
    return 0
}

# example_args NAME OUT: sets the array EXAMPLE_ARGS to tevra's command line
# (without the program) that runs scenario NAME with its output in OUT, and
# EXAMPLE_STUB to the scenario's file stub (the value of its -N option).
example_args() {
    local dir="$ROOT/examples/$1" out="$2" line arg
    EXAMPLE_ARGS=()
    if [ -f "$dir/args" ]; then
        while IFS= read -r line || [ -n "$line" ]; do
            if [ -n "$line" ]; then EXAMPLE_ARGS+=("$line"); fi
        done <"$dir/args"
    else
        EXAMPLE_ARGS+=(-N"$1")
    fi
    EXAMPLE_ARGS+=(-I"$dir" -O"$out")
    if [ -f "$dir/solver/cbc.opt" ]; then EXAMPLE_ARGS+=(-c"$dir/solver/cbc.opt"); fi
    if [ -f "$dir/solver/symphony.opt" ]; then EXAMPLE_ARGS+=(-s"$dir/solver/symphony.opt"); fi
    EXAMPLE_STUB=""
    for arg in "${EXAMPLE_ARGS[@]}"; do
        case "$arg" in -N*) EXAMPLE_STUB="${arg#-N}" ;; esac
    done
    return 0
}
