#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; fails when any fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-packages.sh"
"$root/scripts/build.sh"

# Tests that need a display (OpenGL through Mesa) find an X server here.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$root/build" --output-on-failure --timeout 600 -j "$(nproc)"

if [ -f "$root/scripts/engine-hardening.sh" ]; then
    bash "$root/scripts/engine-hardening.sh"
fi
