#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvantis. Files named on the
# command line (3DMF files, scene documents) are opened as documents.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-packages.sh"
"$root/scripts/build.sh"
exec "$root/build/app/orvantis" "$@"
