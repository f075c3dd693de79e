#!/usr/bin/env bash
# Every sample file of the shared GEDCOM folder through norv-cli: import to a GEN file,
# export that as GEDCOM, and read the export with a general GEDCOM library
# (read_export.pl), which must find every person. Exit 77 (skipped) without the library.
#
#   read_exports.sh NORV_CLI SAMPLE_FOLDER
set -euo pipefail
cli=$1
samples=$2
here=$(cd "$(dirname "$0")" && pwd)
perl -MGedcom -e 1 2>/dev/null || { echo "libgedcom-perl is not installed: skipped"; exit 77; }
compgen -G "$samples/*.[gG][eE][dD]" >/dev/null || { echo "no sample files in $samples: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/norv-reader.XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/NorvFT.INI"
failed=0
for sample in "$samples"/*.ged "$samples"/*.GED; do
  [[ -e $sample ]] || continue
  name=$(basename "$sample")
  "$cli" convert "$sample" "$work/$name.GEN" --settings "$work/NorvFT.INI" --log "$work/$name.log" >/dev/null
  "$cli" convert "$work/$name.GEN" "$work/$name.out.ged" --settings "$work/NorvFT.INI" >/dev/null
  persons=$("$cli" info "$work/$name.GEN" --settings "$work/NorvFT.INI" | awk '/^persons:/ { print $2 }')
  # A family that links nobody is not exported.
  families=$(grep -c '^0 @F[0-9]*@ FAM' "$work/$name.out.ged" || true)
  perl "$here/read_export.pl" "$work/$name.out.ged" "$persons" "$families" || failed=1
done
exit $failed
