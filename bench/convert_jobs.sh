#!/usr/bin/env bash
# Whole conversion jobs as a user runs them, each against its physical floor measured in
# the same round: reading every line of the input ("wc -l") plus writing the output's
# bytes again ("cp", and "sync" of the copy where the program forces its file to disk).
#
#   norv-cli convert BIG.ged NEW.GEN   (the GEN save forces its file to disk: the floor syncs)
#   norv-cli convert BIG.GEN NEW.ged   (a new export file is not forced: no sync)
#
# BIG.ged is the generated 65534-person family (gedcom_bench --write), BIG.GEN its import.
# The rounds alternate job and floor so that both see the same state of the machine; the
# ratios printed are the medians over the rounds.
#
#   bench/convert_jobs.sh [BUILD_DIR] [ROUNDS]      (defaults: build, 9)
set -euo pipefail

build=${1:-build}
rounds=${2:-9}
cli="$build/norv-cli"
gen="$build/bench/gedcom_bench"
for tool in "$cli" "$gen"; do
  [[ -x $tool ]] || { echo "missing $tool: build the project first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/norv-convert-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
settings="$work/NorvFT.INI"
: >"$settings"

"$gen" --write "$work/BIG.ged" >/dev/null
"$cli" convert "$work/BIG.ged" "$work/BIG.GEN" --settings "$settings" >/dev/null
persons=$(grep -c ' INDI' "$work/BIG.ged")

now() { date +%s%N; }
# Seconds of one run of the command (nanoseconds, as an integer).
timed() {
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  echo $((end - start))
}

import_job() {
  rm -f "$work/NEW.GEN" "$work/NEW.BAK" "$work/generr.txt"
  "$cli" convert "$work/BIG.ged" "$work/NEW.GEN" --settings "$settings"
}
import_floor() {
  rm -f "$work/COPY.GEN"
  wc -l "$work/BIG.ged"
  cp "$work/NEW.GEN" "$work/COPY.GEN"
  sync "$work/COPY.GEN"
}
export_job() {
  rm -f "$work/NEW.ged"
  "$cli" convert "$work/BIG.GEN" "$work/NEW.ged" --settings "$settings"
}
export_floor() {
  rm -f "$work/COPY.ged"
  wc -l "$work/BIG.GEN"
  cp "$work/NEW.ged" "$work/COPY.ged"
}

# Warm the page cache and make the outputs the floors copy.
import_job >/dev/null
export_job >/dev/null

ratios_import=() ratios_export=() jobs_import=() jobs_export=()
for ((r = 0; r < rounds; ++r)); do
  ji=$(timed import_job)
  fi=$(timed import_floor)
  je=$(timed export_job)
  fe=$(timed export_floor)
  ratios_import+=("$(awk -v a="$ji" -v b="$fi" 'BEGIN { printf "%.3f", a / b }')")
  ratios_export+=("$(awk -v a="$je" -v b="$fe" 'BEGIN { printf "%.3f", a / b }')")
  jobs_import+=("$((ji / 1000000)) ms / $((fi / 1000000)) ms")
  jobs_export+=("$((je / 1000000)) ms / $((fe / 1000000)) ms")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "family: $persons persons, BIG.ged $(stat -c %s "$work/BIG.ged") bytes, BIG.GEN $(stat -c %s "$work/BIG.GEN") bytes, NEW.ged $(stat -c %s "$work/NEW.ged") bytes"
echo "rounds (job / floor):"
for ((r = 0; r < rounds; ++r)); do
  echo "  convert BIG.ged NEW.GEN ${jobs_import[r]} = ${ratios_import[r]}   convert BIG.GEN NEW.ged ${jobs_export[r]} = ${ratios_export[r]}"
done
echo "convert BIG.ged NEW.GEN: $(median "${ratios_import[@]}") times its floor (budget 4)"
echo "convert BIG.GEN NEW.ged: $(median "${ratios_export[@]}") times its floor (budget 2)"
