# Shared by ac_compare.sh and noise_compare.sh (sourced): one run measured, and the two runs side by
# side.

# measure PREFIX command...: runs the command under cputime.py and sets PREFIX_cpu (user + system
# seconds, to the microsecond) and PREFIX_rss (peak KiB); with REPEAT=N the fastest of N runs (and
# the largest peak).
pair_report_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
measure() {
    local prefix=$1
    shift
    local best="" peak=0 user sys rss cpu k
    for ((k = 0; k < ${REPEAT:-1}; ++k)); do
        "$pair_report_dir/cputime.py" "$prefix.time" "${TIMEOUT:-600}" "$@" > "$prefix.log" 2>&1 || true
        read -r user sys rss < <(tail -1 "$prefix.time")
        cpu=$(echo "$user + $sys" | bc)
        if [[ -z $best ]] || (( $(echo "$cpu < $best" | bc) )); then
            best=$cpu
        fi
        (( rss > peak )) && peak=$rss
    done
    printf -v "${prefix}_cpu" '%s' "$best"
    printf -v "${prefix}_rss" '%s' "$peak"
}

# report LABEL OURS_LAST NG_LAST: the table of both runs (after measure ours ... and measure ng ...).
report() {
    printf "%-10s %10s %10s %16s\n" "" "CPU s" "peak MB" "$1"
    printf "%-10s %10.3f %10.1f %16s\n" ours "$ours_cpu" "$(echo "$ours_rss / 1024" | bc -l)" "$2"
    printf "%-10s %10.3f %10.1f %16s\n" ngspice "$ng_cpu" "$(echo "$ng_rss / 1024" | bc -l)" "$3"
    printf "ratio (ours / ngspice): CPU %.2f, memory %.2f\n" "$(echo "$ours_cpu / $ng_cpu" | bc -l)" \
        "$(echo "$ours_rss / $ng_rss" | bc -l)"
}
