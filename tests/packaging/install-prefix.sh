#!/bin/sh
# Installs the build into a fresh prefix as `cmake --install` does for a user,
# then builds the prefix's MIME database as the desktop's tools do.
#
# install-prefix.sh BUILD_FOLDER PREFIX
set -eu
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
update-mime-database "$prefix/share/mime"
