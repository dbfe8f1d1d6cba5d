#!/usr/bin/env bash
# What the package must hold, checked on its unpacked tree:
#
#   check-contents.sh SOURCE_DIR TREE
set -euo pipefail
src=${1:?source directory}
tree=$(realpath "${2:?unpacked package}")
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The command is lower case; the file it runs keeps the name the error box's
# title is made from ("Velmora", first letter as in the file name).
link=$tree/usr/bin/velmora
if [[ ! -L $link ]]; then
    fail "/usr/bin/velmora is not a link to the program"
else
    # Resolved as on the installed system, where the tree is /.
    points_to=$(readlink "$link")
    if [[ $points_to == /* ]]; then
        target=$tree$points_to
    else
        target=$(realpath -m "$tree/usr/bin/$points_to")
    fi
    [[ $target == "$tree"/* && -f $target && -x $target ]] || fail "/usr/bin/velmora points to $points_to, not a program of the package"
    [[ $(basename "$target") == Velmora ]] || fail "the program file is $(basename "$target"), not Velmora"
fi

# Every icon the source tree ships, at its size.
while IFS= read -r icon; do
    [[ -f $tree/usr/share/icons/${icon#"$src"/resources/icons/} ]] || fail "icon not installed: $icon"
done < <(find "$src/resources/icons" -type f)

expected=(
    usr/share/applications/velmora.desktop
    usr/share/man/man1/velmora.1.gz
    usr/share/doc/velmora/copyright
    usr/share/doc/velmora/changelog.gz
    usr/share/doc/velmora/artwork/LICENSE
    usr/share/doc/velmora/artwork/CREDITS.md
)
for file in "${expected[@]}"; do
    [[ -f $tree/$file ]] || fail "missing: /$file"
done
metainfo=("$tree"/usr/share/metainfo/*.metainfo.xml)
[[ ${#metainfo[@]} -eq 1 && -f ${metainfo[0]} ]] || fail "expected one metainfo file"

# The desktop entry starts the command that is there.
exec_line=$(sed -n 's/^Exec=//p' "$tree/usr/share/applications/velmora.desktop")
[[ -e $tree/usr/bin/${exec_line%% *} || -L $tree/usr/bin/${exec_line%% *} ]] ||
    fail "desktop entry runs '$exec_line', which is not in /usr/bin"

# Nothing that dpkg -r could not remove or that belongs to other packages.
while IFS= read -r path; do
    case $path in
    usr/bin/* | usr/libexec/velmora/* | usr/share/applications/* | usr/share/icons/hicolor/* | \
        usr/share/metainfo/* | usr/share/man/man1/* | usr/share/doc/velmora/*) ;;
    *) fail "unexpected file: /$path" ;;
    esac
done < <(cd "$tree" && find . \( -type f -o -type l \) -printf '%P\n')

exit $failed
