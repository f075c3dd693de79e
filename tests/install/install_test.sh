#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts norv-cli and norv from there: the
# installed tree is complete, and the programs find their data beside their binary
# (not in the source tree they were built from).
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >"$root/install.log" || { cat "$root/install.log"; fail "cmake --install failed"; }

for f in bin/norv bin/norv-cli \
         share/norv/ENGLISH.LNG share/norv/help/contents.html share/norv/samples/SAMPLE.GEN \
         share/applications/org.norv.Norv.desktop share/metainfo/org.norv.Norv.metainfo.xml \
         share/mime/packages/org.norv.Norv.xml share/man/man1/norv-cli.1 share/man/man1/norv.1 \
         share/icons/hicolor/scalable/apps/org.norv.Norv.svg; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/org.norv.Norv.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
done
# Build files stay out of the data folder.
if find "$prefix/share/norv" -name 'CMakeLists.txt' -o -name '*.cpp' -o -name generr.txt | grep -q .; then
  fail "build files in share/norv"
fi

# The file types: a GEN file is recognised by its name and by its first bytes.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database rejects the file types"
grep -q 'application/x-norv-gen:\*\.gen' "$prefix/share/mime/globs2" || fail "no *.gen glob"
grep -q 'application/x-norv-gen' "$prefix/share/mime/magic" || fail "no GEN magic"
# Norv offers itself for GEN and GEDCOM files, and takes no type's default from another
# program: the install carries no mimeapps.list, only the desktop entry's MimeType.
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$prefix/share/applications" || fail "update-desktop-database rejects the entry"
  for type in application/x-gedcom application/x-norv-gen; do
    grep -q "^$type=.*org.norv.Norv.desktop" "$prefix/share/applications/mimeinfo.cache" ||
      fail "the desktop entry does not offer Norv for $type"
  done
fi
if find "$prefix" -name mimeapps.list | grep -q .; then fail "the install sets a default application"; fi

# One version everywhere: the project's, in both programs and both man pages. norv
# answers --help and --version without a display.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build's cache"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/norv" --version) || fail "norv --version failed without a display"
[ "$out" = "norv $version" ] || fail "norv --version says '$out', not $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/norv" --help | grep -q '^Usage: norv' || fail "norv --help failed without a display"
out=$("$prefix/bin/norv-cli" --version)
[ "$out" = "norv-cli $version" ] || fail "norv-cli --version says '$out', not $version"
for page in norv norv-cli; do
  grep -q "^\.TH .* \"Norv $version\"" "$prefix/share/man/man1/$page.1" || fail "man page $page.1 is not of version $version"
done

# A home of its own: no settings, no recent file, no splash.
home=$root/home
mkdir -p "$home/.config/norv"
printf '[NorvFT]\nDelay=n\nAutoOpen=F\n' >"$home/.config/norv/NorvFT.INI"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share LC_ALL=C.UTF-8

# The installed language file is the one read: its January is changed here.
sed -i '2s/.*/Xanuary/' "$prefix/share/norv/ENGLISH.LNG"
out=$("$prefix/bin/norv-cli" date format '1900 1 1')
[ "$out" = " 1 Xan 1900" ] || fail "norv-cli read no installed language file: '$out'"
"$prefix/bin/norv-cli" info "$prefix/share/norv/samples/SAMPLE.GEN" >/dev/null || fail "norv-cli info failed"

# norv, offscreen, opens the file named on its command line: it then holds the file, so
# the lock beside it names norv's process. A missing language file would stop it at an
# error box before that.
cp "$prefix/share/norv/samples/SAMPLE.GEN" "$home/FAMILY.GEN"
QT_QPA_PLATFORM=offscreen "$prefix/bin/norv" "$home/FAMILY.GEN" >"$root/norv.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  if [ -f "$home/.FAMILY.GEN.lock" ] && [ "$(cut -d' ' -f1 "$home/.FAMILY.GEN.lock")" = "$pid" ]; then
    echo "installed norv started and opened FAMILY.GEN"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || { cat "$root/norv.log" >&2; fail "norv ended early"; }
  sleep 0.1
done
cat "$root/norv.log" >&2
fail "norv did not open the file given on its command line"
