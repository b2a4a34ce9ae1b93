#!/usr/bin/env bash
# Starts the built application under a virtual display and saves a
# screenshot: tools/screenshot.sh out.png [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-screenshot.png}")"
shift || true
# The first build there is: the development build, else the CI one.
binary=build/dev/app/vantrel
[ -x "$binary" ] || binary=build/ci/app/vantrel
export binary
xvfb-run -a -s "-screen 0 1440x900x24" bash -c '
  "$binary" "$@" &
  app=$!
  sleep 3
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "'"$out"'"
  kill $app
' _ "$@"
echo "$out"
