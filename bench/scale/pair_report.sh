# Shared by ac_compare.sh and noise_compare.sh (sourced): one run measured, and the two runs side by
# side.

# measure PREFIX command...: runs the command under /usr/bin/time and sets PREFIX_cpu (user + system
# seconds) and PREFIX_rss (peak KiB).
measure() {
    local prefix=$1
    shift
    /usr/bin/time -f "%U %S %M" -o "$prefix.time" "$@" > "$prefix.log" 2>&1 || true
    local user sys rss
    read -r user sys rss < <(tail -1 "$prefix.time")
    printf -v "${prefix}_cpu" '%s' "$(echo "$user + $sys" | bc)"
    printf -v "${prefix}_rss" '%s' "$rss"
}

# report LABEL OURS_LAST NG_LAST: the table of both runs (after measure ours ... and measure ng ...).
report() {
    printf "%-10s %10s %10s %16s\n" "" "CPU s" "peak MB" "$1"
    printf "%-10s %10.2f %10.1f %16s\n" ours "$ours_cpu" "$(echo "$ours_rss / 1024" | bc -l)" "$2"
    printf "%-10s %10.2f %10.1f %16s\n" ngspice "$ng_cpu" "$(echo "$ng_rss / 1024" | bc -l)" "$3"
    printf "ratio (ours / ngspice): CPU %.2f, memory %.2f\n" "$(echo "$ours_cpu / $ng_cpu" | bc -l)" \
        "$(echo "$ours_rss / $ng_rss" | bc -l)"
}
