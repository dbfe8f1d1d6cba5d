#!/usr/bin/env bash
# The package's dependencies that dpkg-shlibdeps cannot find: libcups2 is
# loaded when printing begins (report/printservice.cpp), not linked.
#
#   check-depends.sh PACKAGE_DIR       (the folder with the one .deb)
set -euo pipefail
debs=("${1:?package directory}"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one .deb in $1" >&2; exit 1; }
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "Depends: $depends"
failed=0
for package in libcups2 libqt6printsupport6 libqt6widgets6; do
    grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || { echo "FAIL: $package is not a dependency" >&2; failed=1; }
done
exit $failed
