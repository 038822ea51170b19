#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; fails when any fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-packages.sh"
"$root/scripts/build.sh"

# The libraries depend one way: no cycle, no link or include against the map.
python3 "$root/scripts/check-dependencies.py"

# Tests that need a display (OpenGL through Mesa) find an X server here.
log="$root/build/ctest-summary.log"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$root/build" --output-on-failure --timeout 600 -j "$(nproc)" | tee "$log"

if [ -f "$root/scripts/engine-hardening.sh" ]; then
    bash "$root/scripts/engine-hardening.sh"
fi

# The closing line: how many tests ran, for whoever reads only the end.
# Tests skipped (the corpus tests without the corpus) count apart.
total=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
skipped=$(grep -c '(Skipped)$' "$log" || true)
echo "tests: $((${total:-0} - skipped)) passed, $skipped skipped, 0 failed"
