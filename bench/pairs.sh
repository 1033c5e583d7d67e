# The timing helpers of the bench scripts, sourced by them. They need $work (a scratch
# folder) and $runs (how many times each command of a pair runs).

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

# Runs a shell command once after flushing earlier writes (so one run's write-back does not
# slow the next) and appends "seconds peak-KiB" to the file $1. The seconds are the shell's
# clock to the microsecond (time's own are to the hundredth, too coarse for runs of a tenth
# of a second); both commands of a pair pay the same few milliseconds of starting sh.
timed() {
    local log="$1" command="$2" start end
    sync
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/time" sh -c "$command"
    end=$EPOCHREALTIME
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}') $(cat "$work/time")" >> "$log"
}

# pair LABEL OURS THEIRS PREPARE: runs OURS and THEIRS alternately, each after PREPARE, and
# sets ours_s, theirs_s (median seconds) and ours_kib (largest peak of ours).
pair() {
    local label="$1" ours="$2" theirs="$3" prepare="${4:-true}"
    : > "$work/ours"; : > "$work/theirs"
    for ((i = 0; i < runs; i++)); do
        sh -c "$prepare"; timed "$work/ours" "$ours"
        sh -c "$prepare"; timed "$work/theirs" "$theirs"
    done
    ours_s=$(cut -d' ' -f1 "$work/ours" | median)
    theirs_s=$(cut -d' ' -f1 "$work/theirs" | median)
    ours_kib=$(cut -d' ' -f2 "$work/ours" | sort -n | tail -1)
    printf '%-44s ours %6.3f s, theirs %6.3f s: ratio %s; our peak %d MiB\n' "$label" \
        "$ours_s" "$theirs_s" "$(ratio "$ours_s" "$theirs_s")" $((ours_kib >> 10))
}
