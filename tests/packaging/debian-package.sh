#!/bin/sh
# The Debian package: cpack makes it from the build; it names its dependencies
# and holds the program, the launcher, the document types and the icons under
# /usr; it installs into a scratch root of dpkg's and removes from it leaving
# nothing behind.
#
# debian-package.sh BUILD_FOLDER OUTPUT_FOLDER
set -u
build=$1
out=$2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
package=$(ls "$out"/orvantis_*.deb 2>/dev/null)
[ -f "$package" ] || fail "no package in $out"

[ "$(dpkg-deb -f "$package" Package)" = orvantis ] || fail "the package is not named orvantis"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libqt6opengl6 libqt6openglwidgets6 libqt6network6 \
    qt6-qpa-plugins libstdc++6 libc6; do
    case ", $depends," in
    *", $dependency "* | *", $dependency,"*) ;;
    *) fail "the package does not depend on $dependency" ;;
    esac
done

dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./|/|' >"$out/contents"
for file in /usr/bin/orvantis /usr/share/applications/orvantis.desktop /usr/share/mime/packages/orvantis.xml \
    /usr/share/icons/hicolor/scalable/apps/orvantis.svg /usr/share/icons/hicolor/48x48/apps/orvantis.png; do
    grep -qx "$file" "$out/contents" || fail "the package does not hold $file"
done
grep -v '^/usr/' "$out/contents" | grep -q . && fail "the package holds files outside /usr"

# Install and remove in a scratch root (its own dpkg database; the libraries
# of the real system are not there, so dependencies are not checked).
root="$out/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
scratch="--root=$root --force-not-root --force-script-chrootless"
dpkg $scratch --force-depends -i "$package" >"$out/install.log" 2>&1 || { cat "$out/install.log"; fail "dpkg -i failed"; }
[ -x "$root/usr/bin/orvantis" ] || fail "dpkg -i did not install the program"
dpkg $scratch -r orvantis >"$out/remove.log" 2>&1 || { cat "$out/remove.log"; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var" -prune -o -print | grep -vx "$root")
[ -z "$left" ] || fail "dpkg -r left behind: $left"
echo "passed"
