#!/bin/sh
# Compares two builds of Mossbit, for a change that must leave his behaviour
# alone: do they behave the same, and did a frame get slower?
#
#   bench/compare_builds.sh OLD_BUILD_DIR NEW_BUILD_DIR
#
# Behaviour: the log lines of six seeded runs on the simulated desktop
# (bench/sim_log 600) must be the same, and the gallery's PNG sheets
# (mossbit-gallery) must be pixel-identical. Speed: every benchmark of
# bench_frame and bench_frame_census runs in rounds, old and new back to back
# on one pinned core so that machine load hits both alike; the table shows
# the median CPU time of each benchmark over the rounds. It only informs: a
# ratio above 1.10 is flagged but does not fail.
#
# Exits 0 when behaviour is the same, 1 when it differs (or a program of
# either build fails), 2 on wrong use.
#
# Settings (environment):
#   COMPARE_ROUNDS       rounds of benchmarks, 3 by default; 0 skips them
#   COMPARE_REPETITIONS  repetitions per benchmark run, 5 by default
#   COMPARE_CPU          the core to pin benchmarks to (default: the last one
#                        this shell may use)
#   COMPARE_KEEP=1       keep the temporary folder (logs, sheets, JSON)
set -eu

usage() { echo "usage: $0 OLD_BUILD_DIR NEW_BUILD_DIR"; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac
[ $# -eq 2 ] || { usage >&2; exit 2; }
old_dir=$1
new_dir=$2

for dir in "$old_dir" "$new_dir"; do
  for prog in bench/sim_log mossbit-gallery bench/bench_frame bench/bench_frame_census; do
    [ -x "$dir/$prog" ] || { echo "no $dir/$prog: build it first" >&2; exit 2; }
  done
done

rounds=${COMPARE_ROUNDS:-3}
reps=${COMPARE_REPETITIONS:-5}
case "$rounds$reps" in *[!0-9]*) echo "COMPARE_ROUNDS and COMPARE_REPETITIONS are whole numbers" >&2; exit 2 ;; esac
[ "$reps" -ge 1 ] || { echo "COMPARE_REPETITIONS is at least 1" >&2; exit 2; }
sim_seconds=600
slow_ratio=1.10

tmp=$(mktemp -d "${TMPDIR:-/tmp}/compare_builds.XXXXXX")
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  if [ "${COMPARE_KEEP:-0}" = 1 ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

dir_of() { if [ "$1" = old ]; then echo "$old_dir"; else echo "$new_dir"; fi; }

# Shows the end of a failed program's output, indented.
show_tail() { tail -n 5 "$1" | sed 's/^/    /'; }

differs=""  # what behaved differently, for the verdict

echo "old: $old_dir"
echo "new: $new_dir"

# ---------------------------------------------------------------------------
echo
echo "== seeded runs (bench/sim_log $sim_seconds)"
sim_failed=no
for side in old new; do
  rc=0
  "$(dir_of "$side")/bench/sim_log" "$sim_seconds" >"$tmp/$side.log" 2>"$tmp/$side.log.err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "  $side sim_log failed (exit $rc):"
    show_tail "$tmp/$side.log.err"
    sim_failed=yes
  fi
done
old_lines=$(wc -l <"$tmp/old.log" | tr -d ' ')
new_lines=$(wc -l <"$tmp/new.log" | tr -d ' ')
if [ "$sim_failed" = yes ]; then
  echo "seeded runs: FAILED"
  differs="$differs seeded-runs"
elif cmp -s "$tmp/old.log" "$tmp/new.log"; then
  echo "seeded runs: same log lines ($old_lines lines)"
else
  # The first line that differs, and the seeded run it belongs to.
  first=$(awk 'NR == FNR { line[FNR] = $0; n = FNR; next }
               /^== seed/ { run = $0 }
               FNR > n || line[FNR] != $0 { print FNR ": " run; found = 1; exit }
               END { if (!found) print FNR + 1 ": " run }' "$tmp/old.log" "$tmp/new.log")
  changed=$(diff "$tmp/old.log" "$tmp/new.log" | grep -c '^[<>]' || true)
  echo "  old has $old_lines lines, new $new_lines, $changed lines removed or added;" \
    "first difference at line ${first%%:*} (${first#*: }). The diff's start:"
  diff -u "$tmp/old.log" "$tmp/new.log" | sed -n '3,42p' | sed 's/^/  /' || true
  echo "seeded runs: DIFFER"
  differs="$differs seeded-runs"
fi

# ---------------------------------------------------------------------------
echo
echo "== gallery sheets (mossbit-gallery)"
gallery_failed=no
for side in old new; do
  mkdir "$tmp/$side-sheets"
  rc=0
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp" \
    "$(dir_of "$side")/mossbit-gallery" "$tmp/$side-sheets" >"$tmp/$side-gallery.out" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "  $side mossbit-gallery failed (exit $rc):"
    show_tail "$tmp/$side-gallery.out"
    gallery_failed=yes
  fi
  (cd "$tmp/$side-sheets" && LC_ALL=C ls) >"$tmp/$side-sheets.txt"
done
LC_ALL=C comm -23 "$tmp/old-sheets.txt" "$tmp/new-sheets.txt" >"$tmp/only-old.txt"
LC_ALL=C comm -13 "$tmp/old-sheets.txt" "$tmp/new-sheets.txt" >"$tmp/only-new.txt"
LC_ALL=C comm -12 "$tmp/old-sheets.txt" "$tmp/new-sheets.txt" >"$tmp/both.txt"
sed 's/^/  only in old: /' "$tmp/only-old.txt"
sed 's/^/  only in new: /' "$tmp/only-new.txt"
same=0
different=0
while IFS= read -r name; do
  a="$tmp/old-sheets/$name"
  b="$tmp/new-sheets/$name"
  # Byte-identical files need no decoding; otherwise count differing pixels.
  cmp -s "$a" "$b" && { same=$((same + 1)); continue; }
  case "$name" in
    *.png)
      rc=0
      pixels=$(compare -metric AE "$a" "$b" null: 2>&1) || rc=$?
      if [ "$rc" -eq 0 ] && [ "${pixels%% *}" = 0 ]; then
        same=$((same + 1))
        continue
      fi
      if [ "$rc" -le 1 ]; then
        echo "  $name: ${pixels%% *} pixels differ"
      else
        echo "  $name: $pixels"  # e.g. the sizes differ
      fi
      ;;
    *) echo "  $name: the files differ" ;;
  esac
  different=$((different + 1))
done <"$tmp/both.txt"
if [ "$gallery_failed" = no ] && [ "$different" -eq 0 ] && [ "$same" -gt 0 ] &&
  [ ! -s "$tmp/only-old.txt" ] && [ ! -s "$tmp/only-new.txt" ]; then
  echo "gallery: $same sheets pixel-identical"
else
  echo "gallery: DIFFER ($same sheets identical, $different differ," \
    "$(wc -l <"$tmp/only-old.txt" | tr -d ' ') only in old, $(wc -l <"$tmp/only-new.txt" | tr -d ' ') only in new)"
  differs="$differs gallery"
fi

# ---------------------------------------------------------------------------
echo
if [ "$rounds" -gt 0 ]; then
  cpu=""
  where="not pinned"
  if command -v taskset >/dev/null 2>&1; then
    cpu=${COMPARE_CPU:-$(taskset -cp $$ | sed 's/.*[,: -]//')}
    if taskset -c "$cpu" true 2>/dev/null; then where="pinned to CPU $cpu"; else cpu=""; fi
  fi
  pinned() { if [ -n "$cpu" ]; then taskset -c "$cpu" "$@"; else "$@"; fi; }
  echo "== frame benchmarks (rounds: $rounds, repetitions: $reps, old and new taking turns, $where)"

  # Reads one run's JSON and prints "round side benchmark ns allocs/frame"
  # for each median (or each run, when there is only one repetition).
  medians() {
    awk -v round="$1" -v side="$2" -v reps="$reps" '
      BEGIN { scale["ns"] = 1; scale["us"] = 1e3; scale["ms"] = 1e6; scale["s"] = 1e9 }
      function value(s) { sub(/^[^:]*: *"?/, "", s); sub(/"?,?[ \t]*$/, "", s); return s }
      /^ *"name":/           { name = value($0) }
      /^ *"run_type":/       { type = value($0) }
      /^ *"aggregate_name":/ { agg = value($0) }
      /^ *"cpu_time":/       { cpu = value($0) }
      /^ *"time_unit":/      { unit = value($0) }
      /^ *"allocs\/frame":/  { allocs = value($0) }
      /^ *}/ {
        if (reps > 1 ? agg == "median" : type == "iteration") {
          sub(/_median$/, "", name)
          printf "%s\t%s\t%s\t%.6g\t%s\n", round, side, name, cpu * scale[unit], allocs == "" ? "-" : allocs
        }
        name = type = agg = cpu = unit = allocs = ""
      }' "$3"
  }

  # Every benchmark of either build, as "program name", in the order they
  # run; each build's own list says which it has.
  bench_failed=no
  for side in old new; do
    : >"$tmp/$side-benchmarks.txt"
    for prog in bench_frame bench_frame_census; do
      rc=0
      "$(dir_of "$side")/bench/$prog" --benchmark_list_tests=true >"$tmp/list" 2>&1 || rc=$?
      if [ "$rc" -ne 0 ] || [ ! -s "$tmp/list" ]; then
        echo "  $side $prog lists no benchmarks (exit $rc)"
        show_tail "$tmp/list"
        bench_failed=yes
        continue
      fi
      sed "s|^|$prog |" "$tmp/list" >>"$tmp/$side-benchmarks.txt"
    done
  done
  cat "$tmp/old-benchmarks.txt" "$tmp/new-benchmarks.txt" | awk '!seen[$0]++' >"$tmp/benchmarks.txt"

  # Old and new run each benchmark back to back, so that they share the
  # machine's load of that moment; every other round the new one goes first.
  r=1
  while [ "$r" -le "$rounds" ]; do
    if [ $((r % 2)) -eq 1 ]; then order="old new"; else order="new old"; fi
    printf '  round %d of %d ' "$r" "$rounds"
    i=0
    while read -r prog name; do
      i=$((i + 1))
      filter="^$(printf '%s' "$name" | sed 's/[][\\.*^$+?(){}|]/\\&/g')\$"
      for side in $order; do
        grep -qxF "$prog $name" "$tmp/$side-benchmarks.txt" || continue
        out="$tmp/run-$r-$i-$side"
        rc=0
        pinned "$(dir_of "$side")/bench/$prog" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
          --benchmark_report_aggregates_only=true --benchmark_format=json >"$out.json" 2>"$out.err" </dev/null || rc=$?
        if [ "$rc" -ne 0 ]; then
          printf '\n  %s %s %s failed (exit %d):\n' "$side" "$prog" "$name" "$rc"
          show_tail "$out.err"
          bench_failed=yes
        fi
        medians "$r" "$side" "$out.json" >>"$tmp/medians.tsv"
      done
      printf '.'
    done <"$tmp/benchmarks.txt"
    echo
    r=$((r + 1))
  done
  [ "$bench_failed" = no ] || differs="$differs benchmarks-failed"

  # One row per benchmark, in the order they ran: the median over the rounds
  # of each build, their ratio, and the lowest and highest ratio of old and
  # new in one round, which shows how noisy the machine was.
  touch "$tmp/medians.tsv"
  awk -F '\t' -v slow="$slow_ratio" -v flagged="$tmp/slow.txt" '
    function median(s,   a, m, i, j, t) {
      m = split(s, a, " ")
      if (m == 0) return ""
      for (i = 2; i <= m; i++)
        for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    function count(x) { return x == "" ? "-" : sprintf("%.3g", x) }
    function shown(ns) {
      if (ns == "") return "-"
      if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
      if (ns >= 1e3) return sprintf("%.2f us", ns / 1e3)
      return sprintf("%.1f ns", ns)
    }
    {
      if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 }
      if ($1 > rounds) rounds = $1
      times[$3, $2] = times[$3, $2] " " $4
      at[$3, $2, $1] = $4
      if ($5 != "-") allocs[$3, $2] = allocs[$3, $2] " " $5
    }
    END {
      printf "  %-24s %11s %11s %7s %13s  %s\n",
        "benchmark", "old median", "new median", "new/old", "in one round", "allocs/frame old -> new"
      for (i = 1; i <= n; i++) {
        k = order[i]
        o = median(times[k, "old"]); w = median(times[k, "new"])
        ratio = (o != "" && w != "" && o > 0) ? sprintf("%.3f", w / o) : "-"
        lo = hi = ""
        for (r = 1; r <= rounds; r++)
          if ((k, "old", r) in at && (k, "new", r) in at && at[k, "old", r] > 0) {
            q = at[k, "new", r] / at[k, "old", r]
            if (lo == "" || q < lo) lo = q
            if (hi == "" || q > hi) hi = q
          }
        spread = lo == "" ? "-" : sprintf("%.2f..%.2f", lo, hi)
        mark = (ratio != "-" && ratio + 0 > slow + 0) ? "  <-- slower" : ""
        if (mark != "") print k >flagged
        a = ""
        if (allocs[k, "old"] != "" || allocs[k, "new"] != "")
          a = count(median(allocs[k, "old"])) " -> " count(median(allocs[k, "new"]))
        row = sprintf("  %-24s %11s %11s %7s %13s  %s%s", k, shown(o), shown(w), ratio, spread, a, mark)
        sub(/ +$/, "", row)
        print row
      }
    }' "$tmp/medians.tsv"
  if [ -s "$tmp/slow.txt" ]; then
    echo "frame benchmarks: $(wc -l <"$tmp/slow.txt" | tr -d ' ') more than ${slow_ratio}x slower:" \
      "$(tr '\n' ' ' <"$tmp/slow.txt")(CPU time; where the 'in one round' range takes in 1.00 it may be noise)"
  else
    echo "frame benchmarks: none more than ${slow_ratio}x slower (CPU time)"
  fi
else
  echo "== frame benchmarks skipped (COMPARE_ROUNDS=0)"
fi

# ---------------------------------------------------------------------------
echo
if [ -z "$differs" ]; then
  echo "verdict: same behaviour"
  exit 0
fi
echo "verdict: behaviour DIFFERS:$differs"
exit 1
