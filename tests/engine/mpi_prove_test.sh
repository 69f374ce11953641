#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# kvr_solve --prove on an MPI job of four ranks on this machine: the values
# of 5 x 5 and 6 x 6 equal the single process's, a stopped or killed run
# resumes from its results file, and either kind of run resumes the other's.
# Usage: mpi_prove_test.sh KVR_SOLVE_MPI KVR_SOLVE. Exit 77: no mpirun.
set -euo pipefail

mpi_solve=$1
solve=$2
command -v mpirun >/dev/null 2>&1 || { echo "SKIP: mpirun is not installed"; exit 77; }

launch=(mpirun --oversubscribe -np 4)
[ "$(id -u)" -eq 0 ] && launch+=(--allow-run-as-root)

dir=$(mktemp -d "${TMPDIR:-/tmp}/kvr-mpi-prove.XXXXXX")
jobs_started=()
cleanup() {
    local p
    for p in "${jobs_started[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mpi() { "${launch[@]}" "$mpi_solve" "$@"; }
single() { "$solve" "$@"; }

# The value a run printed ("value V" on a line of its own), or nothing.
value_of() { sed -n 's/^value \([0-9][0-9]*\)$/\1/p' "$1" | tail -n 1; }

# Every line of a results file is one the format knows; no bound passes the value.
check_facts() {
    local file=$1 value=$2 line
    while IFS= read -r line; do
        case "$line" in
            "kvarelo-prove "*|"upper "*|"value "*) ;;
            "lower "*|"survives "*)
                [ "$(echo "$line" | cut -d' ' -f2)" -le "$value" ] || fail "$file: $line is beyond the value $value" ;;
            *) fail "$file: unknown line: $line" ;;
        esac
    done <"$file"
}

# run NAME EXPECTED-EXIT COMMAND...: runs it with its output in $dir/NAME.out.
run() {
    local name=$1 want=$2 code=0
    shift 2
    "$@" >"$dir/$name.out" 2>&1 || code=$?
    [ "$code" -eq "$want" ] || { fail "$name: exit $code, want $want"; cat "$dir/$name.out"; }
}

args() { echo --prove --size "$1" --memory 64 --results "$dir/$2.results" --certificate "$dir/$2.cert"; }

# 6 x 6 in the background: its certificates take minutes.
# shellcheck disable=SC2046
single $(args 6 single6) --threads 3 >"$dir/single6.out" 2>&1 &
jobs_started+=($!)
# shellcheck disable=SC2046
mpi $(args 6 mpi6) --threads 1 >"$dir/mpi6.out" 2>&1 &
jobs_started+=($!)

# shellcheck disable=SC2046
{
    run single5 0 single $(args 5 single5) --threads 3
    want=$(value_of "$dir/single5.out")
    run mpi5 0 mpi $(args 5 mpi5) --threads 1
    [ -n "$want" ] && [ "$(value_of "$dir/mpi5.out")" = "$want" ] || fail "5 x 5: MPI says '$(value_of "$dir/mpi5.out")', the single process '$want'"
    grep -q "^value $want certificate " "$dir/mpi5.results" || fail "5 x 5: no value in the MPI results file"
    run check5 0 single --check "$dir/mpi5.cert"
    check_facts "$dir/mpi5.results" "$want"

    # A certificate that cannot be written is refused before any search.
    run badcert 2 mpi --prove --size 5 --memory 64 --results "$dir/badcert.results" --certificate "$dir/none/x.cert" --threads 1
    grep -q 'cannot write the certificate' "$dir/badcert.out" || fail "unwritable certificate: no reason given"
    ! grep -q '^survives ' "$dir/badcert.results" 2>/dev/null || fail "unwritable certificate: the search ran"

    # Stopped after a few units: facts only, no value, and the run resumes without redoing them.
    run stop 3 mpi $(args 5 stop) --threads 1 --max-units 4
    grep -q '^survives ' "$dir/stop.results" || fail "--max-units: no fact written"
    ! grep -q '^value ' "$dir/stop.results" || fail "--max-units: a value after 4 units"
    check_facts "$dir/stop.results" "$want"
    cp "$dir/stop.results" "$dir/stop-single.results"
    proven=$(grep '^survives ' "$dir/stop.results" | tail -n 1)
    run resume 0 mpi $(args 5 stop) --threads 1
    [ "$(value_of "$dir/resume.out")" = "$want" ] || fail "MPI resume: value '$(value_of "$dir/resume.out")'"
    [ "$(grep -cxF "$proven" "$dir/stop.results")" -eq 1 ] || fail "MPI resume searched a proven wall again: $proven"
    check_facts "$dir/stop.results" "$want"

    # The single process resumes the stopped MPI run's file ...
    run stop-single 0 single $(args 5 stop-single) --threads 3
    [ "$(value_of "$dir/stop-single.out")" = "$want" ] || fail "single resume of MPI: value '$(value_of "$dir/stop-single.out")'"
    [ "$(grep -cxF "$proven" "$dir/stop-single.results")" -eq 1 ] || fail "single resume searched a proven wall again"

    # ... and MPI a single process's, cut after its first lower bound, a fact and a torn line.
    awk '{print} /^lower /{exit}' "$dir/single5.results" >"$dir/cut.results"
    proven=$(grep -m 1 '^survives ' "$dir/single5.results")
    echo "$proven" >>"$dir/cut.results"
    printf 'surv' >>"$dir/cut.results"
    run cut 0 mpi $(args 5 cut) --threads 1
    [ "$(value_of "$dir/cut.out")" = "$want" ] || fail "MPI resume of single: value '$(value_of "$dir/cut.out")'"
    [ "$(grep -cxF "$proven" "$dir/cut.results")" -eq 1 ] || fail "MPI resume of single searched a proven wall again"
    ! grep -q '^surv$' "$dir/cut.results" || fail "MPI resume kept the torn line"

    # Killed once the first fact is written: what reached the file is true, and the run resumes.
    mpi $(args 5 kill) --threads 1 >"$dir/kill.out" 2>&1 &
    job=$!
    for _ in $(seq 1 2000); do
        grep -q '^survives ' "$dir/kill.results" 2>/dev/null && break
        kill -0 "$job" 2>/dev/null || break
        sleep 0.01
    done
    kill -TERM "$job" 2>/dev/null || true
    wait "$job" 2>/dev/null || true
    [ -f "$dir/kill.results" ] && check_facts "$dir/kill.results" "$want"
    run kill-resume 0 mpi $(args 5 kill) --threads 1
    [ "$(value_of "$dir/kill-resume.out")" = "$want" ] || fail "resume after kill: value '$(value_of "$dir/kill-resume.out")'"
    echo "5 x 5: single process and MPI say $want; stopped, killed and crossed runs resume"
}

code=0
wait "${jobs_started[0]}" || code=$?
[ "$code" -eq 0 ] || { fail "single process 6 x 6: exit $code"; cat "$dir/single6.out"; }
code=0
wait "${jobs_started[1]}" || code=$?
[ "$code" -eq 0 ] || { fail "MPI 6 x 6: exit $code"; cat "$dir/mpi6.out"; }
jobs_started=()
want=$(value_of "$dir/single6.out")
[ -n "$want" ] && [ "$(value_of "$dir/mpi6.out")" = "$want" ] || fail "6 x 6: MPI says '$(value_of "$dir/mpi6.out")', the single process '$want'"
grep -q "^value $want certificate " "$dir/mpi6.results" || fail "6 x 6: no value in the MPI results file"
check_facts "$dir/mpi6.results" "$want"
echo "6 x 6: single process and MPI say $want"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all MPI prove checks passed"
