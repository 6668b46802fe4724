#!/usr/bin/env bash
# Builds the Debian package from the build folder into a temporary folder and checks it as apt and
# the desktop meet it: its control fields (the programs' version, the libraries the programs link
# and the engine they load among its dependencies), its file list, lintian's verdict, its unpacked
# files (the commands, stripped, with their manual pages; a valid desktop entry for each program,
# named as its window is, with its command and its icon at every size; the files the programs
# ship) and dpkg's install and removal of it.
#
#   package_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# lintian leaves a file of its own in the temporary folder: the tools' files go with the test's.
mkdir "$work/tmp"
export TMPDIR=$work/tmp

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

programs=(admin report live keeper)
commands=(sledix-admin sledix-report sledix-live sledix-keeper sledix-sample)
icon_sizes=(16 22 24 32 48)

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack did not make the package"
  exit 1
}
packages=("$work"/out/*.deb)
if [ ${#packages[@]} -ne 1 ] || ! [ -f "${packages[0]}" ]; then
  fail "cpack made ${#packages[@]} packages instead of one: ${packages[*]}"
  exit 1
fi
deb=${packages[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# The control fields. The version is the programs' own, as baselib/core/version.cpp states it.
field() { dpkg-deb -f "$deb" "$1"; }
program_version=$(sed -n 's/^const char\* const PROGRAM_VERSION = "\(.*\)";/\1/p' "$source/baselib/core/version.cpp")
build_number=$(sed -n 's/^const int BUILD_NUMBER = \([0-9]*\);/\1/p' "$source/baselib/core/version.cpp")
architecture=$(dpkg --print-architecture)
[ "$(field Package)" = sledix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$program_version.$build_number" ] ||
  fail "Version is '$(field Version)', the programs' is $program_version.$build_number"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
[ "$(basename "$deb")" = "sledix_${program_version}.${build_number}_$architecture.deb" ] ||
  fail "the package file is named $(basename "$deb")"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Priority)" ] || fail "no Priority"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"

# Depends: each package named once, as a name with an optional version.
depends=$(field Depends)
echo "Depends: $depends"
mapfile -t depended < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sed '/^$/d')
twice=$(printf '%s\n' "${depended[@]}" | sort | uniq -d | tr '\n' ' ')
[ -z "$twice" ] || fail "Depends names $twice more than once"
has_dependency() {
  local name
  for name in "${depended[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}
# What the programs load or start at run time: the embedded engine, the charts' fonts, xdg-open.
for name in firebird3.0-server-core fonts-liberation xdg-utils; do
  has_dependency "$name" || fail "Depends lacks $name"
done

# The file list: everything below /usr, owned by root, directories and commands 0755, files 0644.
dpkg-deb -c "$deb" >"$work/contents"
while read -r mode owner _ _ _ path _; do
  case $path in ./usr/*) ;; *) fail "$path lies outside /usr" ;; esac
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || fail "folder $path has mode $mode" ;;
    l*) ;;
    *) case $path in
         ./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "command $path has mode $mode" ;;
         *) [ "$mode" = -rw-r--r-- ] || fail "file $path has mode $mode" ;;
       esac ;;
  esac
done <"$work/contents"
listed() { awk '{print $6}' "$work/contents" | grep -qxF "./usr/$1"; }
expected=(share/doc/sledix/copyright share/doc/sledix/changelog.gz lib/tmpfiles.d/sledix.conf)
for command in "${commands[@]}"; do expected+=("bin/$command" "share/man/man1/$command.1.gz"); done
for program in "${programs[@]}"; do
  expected+=("share/applications/sledix-$program.desktop")
  for size in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/sledix-$program.png"); done
done
while IFS= read -r file; do expected+=("share/sledix/$file"); done < <(cd "$source/share" && find . -type f -printf '%P\n')
for file in "${expected[@]}"; do
  listed "$file" || fail "the package lacks /usr/$file"
done
echo "top folders: $(awk '{print substr($6, 2)}' "$work/contents" | grep -E '^/usr/([^/]+|share/[^/]+)/$' | grep -vxF /usr/share/ | tr '\n' ' ')"

# lintian: errors fail the test; its warnings are shown.
if ! lintian --fail-on error "$deb" >"$work/lintian" 2>&1; then
  fail "lintian found errors"
fi
grep -v '^running with root privileges' "$work/lintian" >&2 || true

# The unpacked package.
root=$work/root
dpkg-deb -x "$deb" "$root"
for command in "${commands[@]}"; do
  file=$root/usr/bin/$command
  [ -x "$file" ] || { fail "$command is not an executable file"; continue; }
  sections=$(readelf -S -W "$file")
  if grep -qE ' \.(symtab|debug_info|debug_line) ' <<<"$sections"; then fail "$command is not stripped"; fi
  readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' >>"$work/needed"
done
# Every library that a command needs comes from a package that Depends names.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
while read -r library; do
  owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -1 | cut -d: -f1 || true)
  if [ -z "$owner" ]; then
    fail "no installed package holds $library, which the commands need"
  elif ! has_dependency "$owner"; then
    fail "the commands need $library of $owner, which Depends does not name"
  fi
done < <(sort -u "$work/needed")

# The lock folder that the accounts of group sledix share: the package's entry makes it at boot
# (here in a root folder of its own, whose group file names the group), setgid, closed to others;
# its maintainer script makes the group and the folder at once.
tmpfiles_root=$work/tmpfiles
mkdir -p "$tmpfiles_root/etc"
printf 'root:x:0:0:root:/root:/bin/sh\n' >"$tmpfiles_root/etc/passwd"
printf 'root:x:0:\nsledix:x:61990:\n' >"$tmpfiles_root/etc/group"
if [ "$(id -u)" = 0 ]; then
  if ! systemd-tmpfiles --root="$tmpfiles_root" --create "$root/usr/lib/tmpfiles.d/sledix.conf"; then
    fail "systemd-tmpfiles refuses sledix.conf"
  elif [ "$(stat -c '%a %u %g' "$tmpfiles_root/run/sledix")" != "2770 0 61990" ]; then
    fail "the lock folder is made as $(stat -c '%a %u %g' "$tmpfiles_root/run/sledix")"
  fi
fi
dpkg-deb -e "$deb" "$work/control"
[ -x "$work/control/postinst" ] || fail "the package has no postinst"
sh -n "$work/control/postinst" || fail "the postinst is no shell script"

# A PNG file's width and height from its header.
png_size() {
  local bytes
  read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(( (bytes[0] << 24) + (bytes[1] << 16) + (bytes[2] << 8) + bytes[3] ))x$(( (bytes[4] << 24) + (bytes[5] << 16) + (bytes[6] << 8) + bytes[7] ))"
}
entry_value() { sed -n "s/^$2=//p" "$1" | head -1; }
for program in "${programs[@]}"; do
  entry=$root/usr/share/applications/sledix-$program.desktop
  [ -f "$entry" ] || continue
  desktop-file-validate "$entry" || fail "sledix-$program.desktop does not validate"
  [ "$(entry_value "$entry" Type)" = Application ] || fail "sledix-$program.desktop is not an application"
  [ "$(entry_value "$entry" Terminal)" = false ] || fail "sledix-$program.desktop starts in a terminal"
  [ -n "$(entry_value "$entry" Categories)" ] || fail "sledix-$program.desktop has no category"
  [ -n "$(entry_value "$entry" 'Comment\[ru\]')" ] || fail "sledix-$program.desktop has no Russian comment"
  # Its Russian name is the one the program's window and about box show.
  name=$(entry_value "$entry" 'Name\[ru\]')
  if [ -z "$name" ]; then
    fail "sledix-$program.desktop has no Russian name"
  elif ! grep -rqF "L\"$name" "$source/$program" --include='*.cpp' --include='*.h'; then
    fail "sledix-$program.desktop is named \"$name\", a title that $program/ never shows"
  fi
  exec_command=$(entry_value "$entry" Exec)
  [ -x "$root/usr/bin/$exec_command" ] || fail "sledix-$program.desktop starts '$exec_command', which the package lacks"
  icon=$(entry_value "$entry" Icon)
  for size in "${icon_sizes[@]}"; do
    file=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    if ! [ -f "$file" ]; then
      fail "sledix-$program.desktop's icon $icon has no ${size}x$size file"
    elif [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
      fail "$file is not a PNG file"
    elif [ "$(png_size "$file")" != "${size}x$size" ]; then
      fail "$file is $(png_size "$file") pixels"
    fi
  done
done
# The largest icon is the program's window icon itself.
for program in "${programs[@]}"; do
  cmp -s "$source/$program/program/$program.png" "$root/usr/share/icons/hicolor/48x48/apps/sledix-$program.png" ||
    fail "the 48-pixel icon of $program is not its window icon"
done
# dpkg installs the package into an empty system folder (the libraries it depends on are not
# there) and removes it again, leaving nothing but dpkg's own database.
system=$work/system
mkdir -p "$system/var/lib/dpkg/info" "$system/var/lib/dpkg/updates"
touch "$system/var/lib/dpkg/status"
# Its maintainer script runs on this system's shell and leaves the other root folder alone.
if ! dpkg --root="$system" --force-not-root --force-script-chrootless --force-depends -i "$deb" >"$work/dpkg.log" 2>&1; then
  cat "$work/dpkg.log" >&2
  fail "dpkg does not install the package"
elif [ "$(dpkg-query --admindir="$system/var/lib/dpkg" -W -f '${Status}' sledix)" != "install ok installed" ]; then
  fail "dpkg does not hold the package as installed"
else
  for command in "${commands[@]}"; do
    [ -x "$system/usr/bin/$command" ] || fail "dpkg did not install $command"
  done
  if ! dpkg --root="$system" --force-not-root --force-script-chrootless -r sledix >"$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log" >&2
    fail "dpkg does not remove the package"
  fi
  left=$(cd "$system" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
  [ -z "$left" ] || fail "removing the package leaves $(tr '\n' ' ' <<<"$left")"
fi

zcat "$root/usr/share/doc/sledix/changelog.gz" | head -1 | grep -qF "sledix ($(field Version))" ||
  fail "the changelog does not begin with this version"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "package checked"
