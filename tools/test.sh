#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
# Under CI the build leaves out debug information: the same code and tests
# in a fraction of the disk space.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=dev
if [ -n "${CI:-}" ]; then
  preset=ci
fi
tools/install-deps.sh
tools/build.sh "$preset"
ctest --preset "$preset" --timeout 300 "$@"
