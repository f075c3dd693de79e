#!/usr/bin/env bash
# The descendant story of the founder with the most descendants of the generated
# 65534-person family, written by norv-cli as a whole process to a PDF and to a text
# file, in alternating rounds; prints the median of each and their ratio (budget: the
# PDF within 6 times the text file).
#
#   bench/pdf_jobs.sh [BUILD_DIR] [ROUNDS]      (defaults: build, 9)
set -euo pipefail

build=${1:-build}
rounds=${2:-9}
cli="$build/norv-cli"
gen="$build/bench/family_file"
for tool in "$cli" "$gen"; do
  [[ -x $tool ]] || { echo "missing $tool: build the project first" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/norv-pdf-jobs.XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/NorvFT.INI"
read -r founder descendants < <("$gen" "$work/BIG.GEN")
job() {
  "$cli" report descendant-story "$work/BIG.GEN" --person "$founder" --today 2000-01-01 \
    --settings "$work/NorvFT.INI" --overwrite "$@" >/dev/null
}
job --pdf "$work/S.PDF"
pages=$(pdfinfo "$work/S.PDF" 2>/dev/null | awk '/^Pages:/ {print $2}')
now() { date +%s%N; }
pdf=() txt=()
for ((i = 0; i < rounds; ++i)); do
  t=$(now); job --pdf "$work/S.PDF"; pdf+=($(( $(now) - t )))
  t=$(now); job --txt "$work/S.TXT"; txt+=($(( $(now) - t )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
mp=$(median "${pdf[@]}") mt=$(median "${txt[@]}")
echo "founder $founder ($descendants descendants), ${pages:-?} pages"
awk -v p="$mp" -v t="$mt" 'BEGIN {printf "pdf %.3f s  text %.3f s  pdf/text %.1f (budget 6)\n", p / 1e9, t / 1e9, p / t}'
