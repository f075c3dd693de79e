#!/usr/bin/env bash
# The libraries under src/ stay Qt-free, so that they build and test without a GUI.
cd "$(dirname "$0")/.." || exit 2
found=$(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/)' src 2>/dev/null)
if [ -n "$found" ]; then
  echo "Qt headers included under src/:"
  echo "$found"
  exit 1
fi
echo "src/ is free of Qt headers"
