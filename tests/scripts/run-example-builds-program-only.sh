#!/usr/bin/env bash
# scripts/run-example.sh builds the program and nothing else before it runs a
# scenario. The scripts run from a copy of the repository's scripts/ with a
# set-up step that installs nothing and a cmake on PATH that only records its
# arguments (its build step leaves a stand-in program that records its own).
#   bash tests/scripts/run-example-builds-program-only.sh REPOSITORY
set -euo pipefail
REPO="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/root/examples/demo/input" "$WORK/bin"
cp -r "$REPO/scripts" "$WORK/root/scripts"
printf '#!/usr/bin/env bash\nexit 0\n' >"$WORK/root/scripts/setup.sh"
cat >"$WORK/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$CMAKE_LOG"
if [ "$1" = "--build" ]; then
    mkdir -p "$2"
    printf '#!/usr/bin/env bash\necho "$*" >>"%s"\n' "$PROGRAM_LOG" >"$2/tevra"
    chmod +x "$2/tevra"
fi
FAKE
chmod +x "$WORK/bin/cmake"
export CMAKE_LOG="$WORK/cmake.log" PROGRAM_LOG="$WORK/program.log"

PATH="$WORK/bin:$PATH" bash "$WORK/root/scripts/run-example.sh" demo >"$WORK/out.txt" 2>&1 || {
    cat "$WORK/out.txt"
    echo "FAIL: run-example.sh ended with an error" >&2
    exit 1
}
status=0
builds="$(grep -c -- '^--build ' "$CMAKE_LOG" || true)"
if [ "$builds" != 1 ]; then
    echo "FAIL: expected one build step, cmake was called with:" >&2
    cat "$CMAKE_LOG" >&2
    status=1
fi
while read -r line; do
    case "$line" in
        --build*)
            targets="$(echo "$line" | { grep -o -- '--target [^ ]*' || true; } | tr '\n' ' ')"
            if [ "$targets" != "--target tevra " ]; then
                echo "FAIL: the build step builds more than the program: cmake $line" >&2
                status=1
            fi
            ;;
    esac
done <"$CMAKE_LOG"
if ! grep -q -- "-Ndemo -I$WORK/root/examples/demo -O$WORK/root/examples/output/demo" "$PROGRAM_LOG"; then
    echo "FAIL: the scenario did not run as expected:" >&2
    cat "$PROGRAM_LOG" >&2
    status=1
fi
exit $status
