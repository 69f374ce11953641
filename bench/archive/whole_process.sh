#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Times whole processes on the same files and prints each one's median over
# RUNS runs (default 5) on one core (CORE, default 2), with the ratio to its
# anchor:
#   vxk verify --mode 0 and --mode 1 on a ~128 MB archive of zlib members
#     against verify_anchor: a small C program that reads the file, inflates
#     each member with zlib's uncompress() and runs a byte-table CRC-32 over it;
#   vxk crc on a ~256 MB file against crc_anchor: a small C program running a
#     byte-table CRC-32 over the file in 64 KB reads.
# usage: whole_process.sh VXK VERIFY_ANCHOR CRC_ANCHOR VXK_BENCH_ARCHIVE DIR
set -euo pipefail
vxk=$1 verify_anchor=$2 crc_anchor=$3 make_data=$4 dir=$5
runs=${RUNS:-5} core=${CORE:-2}
mkdir -p "$dir"
archive=$dir/members.vxk file=$dir/big.bin
[ -s "$archive" ] && [ -s "$file" ] || "$make_data" "$archive" "$file"

median() {  # the median wall time in seconds of running "$@" $runs times
    local times=() t0 t1
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N)
        taskset -c "$core" "$@" >/dev/null
        t1=$(date +%s.%N)
        times+=("$(echo "$t1 - $t0" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

cat "$archive" "$file" >/dev/null  # into the page cache
printf '%-28s %10s %10s %7s\n' what ours anchor ratio
row() {
    local what=$1 ours anchor
    shift
    ours=$(median "${@:1:$#-1}")
    anchor=$(median ${!#})
    printf '%-28s %9.3fs %9.3fs %7.3f\n' "$what" "$ours" "$anchor" "$(echo "$ours / $anchor" | bc -l)"
}
row "vxk verify --mode 0" "$vxk" verify --mode 0 "$archive" "$verify_anchor $archive"
row "vxk verify --mode 1" "$vxk" verify --mode 1 "$archive" "$verify_anchor $archive"
row "vxk crc" "$vxk" crc "$file" "$crc_anchor $file"
echo "archive $(stat -c %s "$archive") bytes, file $(stat -c %s "$file") bytes; wall times, medians of $runs on core $core"
