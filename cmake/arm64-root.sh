#!/usr/bin/env bash
# Makes the root that QEMU runs the 64-bit Arm tests over:
#   arm64-root.sh ROOT
# ROOT/lib is Debian's cross tree of libraries (/usr/aarch64-linux-gnu/lib),
# where the emulated loader looks first. The cross tree has no character-set
# converters, which iconv loads at run time (the terminal's code page 932
# table): they come from Debian's arm64 C library package, fetched with
# apt-get into lists of the root's own, so that the machine's own apt
# configuration stays as it is, and unpacked into ROOT at their place.
set -euo pipefail
root=$1
cross_tree=/usr/aarch64-linux-gnu
gconv=usr/lib/aarch64-linux-gnu/gconv
[ -d "$cross_tree/lib" ] || { echo "no $cross_tree/lib: install g++-aarch64-linux-gnu" >&2; exit 1; }
mkdir -p "$root"
ln -sfn "$cross_tree/lib" "$root/lib"
[ -f "$root/$gconv/gconv-modules" ] && exit 0

apt_dir=$(realpath "$root")/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
apt_options=(-q -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o Dir::State::status=/dev/null
             -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
             -o APT::Sandbox::User="$(id -un)")
apt-get "${apt_options[@]}" update >/dev/null
(cd "$apt_dir" && apt-get "${apt_options[@]}" download libc6 >/dev/null)
unpacked="$apt_dir/unpacked"
rm -rf "$unpacked" && dpkg-deb -x "$apt_dir"/libc6_*_arm64.deb "$unpacked"
mkdir -p "$root/$(dirname "$gconv")"
rm -rf "${root:?}/$gconv" && mv "$unpacked/$gconv" "$root/$gconv"
rm -rf "$apt_dir"
echo "the arm64 C library's character-set converters are in $root/$gconv"
