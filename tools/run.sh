#!/usr/bin/env bash
# Installs the dependencies, builds and starts the application.
# Usage: tools/run.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh dev
exec build/dev/app/vantrel "$@"
