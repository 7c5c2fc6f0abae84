#!/bin/sh
# `make run` and `make test` on a bare Debian, as a newcomer meets them: a
# minbase bookworm made by debootstrap, with only the packages that the
# first screen of README.md names installed, the project cloned into it,
# and the two commands run as a user and as root:
#   1. as a user, `echo 0 | make run` counts nothing and ends with status 0,
#      and on a terminal says, without a locale, what shows the banner;
#   2. as that user, `make test` stops at the missing test packages with the
#      command to install them, by su and by sudo, each with apt-get update;
#   3. as root, `make run`, then `make test`, which installs them and passes;
#   4. as the user again, `make test` passes.
# The bare system is kept as a tarball in FRESH_CACHE (outside the clone, so
# that a fresh CI clone finds it) and the packages apt fetched beside it;
# every run unpacks a new copy. The mounts live in a mount namespace of the
# run's own, so none outlives it.
# Usage: fresh_debian.sh SOURCE_DIR WORK_DIR JOBS (as root)
set -eu
elapsed() { echo $(($(date +%s) - $1)); }
step() { echo; echo "== $*"; }

if [ "$1" = --inside ]; then
  root=$2 jobs=$3 user=$4 install=$5
  in_root() {
    chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
      HOME=/root TERM=dumb DEBIAN_FRONTEND=noninteractive sh /fresh_steps.sh "$@"
  }
  as_user() {
    chroot --userspec="$user:$user" "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin \
      HOME="/home/$user" TERM=dumb sh /fresh_steps.sh "$@"
  }
  started=$(date +%s)
  step "as root, what README.md's first screen names: $install"
  in_root install "$install"
  step "as $user: make run"
  as_user run "/home/$user/classno" "$jobs"
  as_user terminal "/home/$user/classno" "$jobs"
  step "as $user: make test before its packages are installed"
  as_user hint "/home/$user/classno" "$jobs"
  step "as root: make run, then make test"
  in_root run /root/classno "$jobs"
  in_root test /root/classno "$jobs"
  step "as $user: make test"
  as_user test "/home/$user/classno" "$jobs"
  echo
  echo "a fresh $(. "$root/etc/os-release"; echo "$PRETTY_NAME") ran make run and make test as root and as $user in $(elapsed "$started") s"
  exit 0
fi

source_dir=$(cd "$1" && pwd)
work=$2
jobs=$3
suite=bookworm
cache=${FRESH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/classno-fresh}
user=newcomer

if [ "$(id -u)" -ne 0 ]; then
  echo "make test-fresh needs root (debootstrap, chroot, mount)" >&2
  exit 1
fi
sh "$source_dir/cmake/need_packages.sh" debootstrap:debootstrap

# Debian's mirror as apt reaches it here: the first URI of the sources that
# is not the security archive's (deb822 or one-line form).
mirror=${FRESH_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null |
  awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }
       /^deb / { for (i = 2; i <= NF && $i ~ /^\[|=/; i++) {} ; print $i }' |
  grep -v -e security -e '^cdrom:' | head -n 1)}
mirror=${mirror:-http://deb.debian.org/debian}

base="$cache/$suite-minbase-$(dpkg --print-architecture).tar"
mkdir -p "$cache/archives/partial"
if [ ! -f "$base" ]; then
  step "a minbase $suite from $mirror, once, into $base"
  started=$(date +%s)
  rm -rf "$cache/debootstrap"
  debootstrap --variant=minbase "$suite" "$cache/debootstrap" "$mirror"
  tar -C "$cache/debootstrap" -cf "$base.partial" .
  mv "$base.partial" "$base"
  rm -rf --one-file-system "$cache/debootstrap"
  echo "made in $(elapsed "$started") s"
fi

root="$work/root"
rm -rf --one-file-system "$work"
mkdir -p "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The commit, cloned for each of the two accounts.
commit=$(git -C "$source_dir" rev-parse HEAD)
git -C "$source_dir" diff --quiet HEAD ||
  echo "note: uncommitted changes are not in the clones, which build HEAD $commit"
chroot "$root" useradd --create-home --shell /bin/sh "$user"
for home in root "home/$user"; do
  git clone -q --no-hardlinks "$source_dir" "$root/$home/classno"
  git -C "$root/$home/classno" checkout -q --detach "$commit"
done
chroot "$root" chown -R "$user:$user" "/home/$user/classno"

# What the first screen of README.md tells a newcomer to install.
first_screen=$(sed -n '1,/^## /p' "$source_dir/README.md")
install=$(printf '%s\n' "$first_screen" | sed -n 's/.*Debian: `\(apt-get install [^`]*\)`.*/\1/p' | head -n 1)
[ -n "$install" ] || { echo "README.md's first screen names no apt-get install" >&2; exit 1; }

# The steps, run inside the chroot: sh /fresh_steps.sh STEP CLONE JOBS, or
# install COMMAND.
cat > "$root/fresh_steps.sh" <<'STEPS'
set -u
seconds() { date +%s; }
case $1 in
install)
  started=$(seconds)
  apt-get -q update > /dev/null && $2 -y -q > /dev/null || exit 1
  echo "$2: $(($(seconds) - started)) s"
  exit 0 ;;
esac
cd "$2"
case $1 in
run)
  started=$(seconds)
  echo 0 | make run JOBS="$3" > run.out 2> run.err
  status=$?
  echo "make run: status $status in $(($(seconds) - started)) s"
  cat run.err
  # The banner's first Shift-JIS character, the prompt, and no count.
  [ $status -eq 0 ] && LC_ALL=C grep -a -q "$(printf '\213\225')" run.out &&
    LC_ALL=C grep -a -q 'input D = ' run.out && ! LC_ALL=C grep -a -q "$(printf '\227\336\220\224 = ')" run.out ||
    { cat run.out; exit 1; } ;;
terminal)
  # On a terminal (script's pseudo-terminal), as a newcomer first sees it:
  # with no locale, a note on the garbled banner and what mends it; with
  # LANG=C.UTF-8, the banner in UTF-8 and no note.
  script -q -e -c 'echo 0 | make run' /dev/null < /dev/null > bare.out 2>&1 &&
    LANG=C.UTF-8 script -q -e -c 'echo 0 | make run' /dev/null < /dev/null > utf8.out 2>&1 || exit 1
  grep -q '^note: the character set ANSI_X3.4-1968 garbles the Japanese text; LANG=C.UTF-8 make run shows it' bare.out ||
    { cat bare.out; echo "no note on a terminal without a locale"; exit 1; }
  LC_ALL=C grep -a -q "$(printf '\350\231\232\344\272\214\346\254\241')" utf8.out && ! grep -q '^note:' utf8.out ||
    { cat utf8.out; echo "LANG=C.UTF-8 make run did not show the banner in UTF-8 without a note"; exit 1; }
  echo "on a terminal: a note without a locale, the Japanese text under LANG=C.UTF-8" ;;
test)
  started=$(seconds)
  make test JOBS="$3" > test.out 2>&1
  status=$?
  cat test.out
  echo "make test: status $status in $(($(seconds) - started)) s"
  [ $status -eq 0 ] || exit $status
  # GNU parallel is not here: its test is skipped, and the end says why.
  grep -q '^  parallel_chunks_equal_one_process: GNU parallel is not installed' test.out ||
    { echo "make test did not name the test it skipped, with its reason"; exit 1; } ;;
hint)
  make test JOBS="$3" > hint.out 2>&1
  status=$?
  cat hint.out
  [ $status -ne 0 ] && grep -q "su -c 'apt-get update && apt-get install" hint.out &&
    grep -q 'sudo apt-get update && sudo apt-get install' hint.out && grep -q ' file' hint.out ||
    { echo "make test without its packages gave no install hint (status $status)"; exit 1; } ;;
esac
STEPS

# Everything that mounts runs in a mount namespace that ends with this
# script's second part: nothing stays mounted in the work folder.
unshare --mount --propagation private sh -eu -c '
  root=$1 archives=$2
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --bind "$archives" "$root/var/cache/apt/archives"
  mount -t tmpfs tmpfs "$root/tmp"
  chmod 1777 "$root/tmp"
  shift 2
  exec "$@"
' mounts "$root" "$cache/archives" sh "$0" --inside "$root" "$jobs" "$user" "$install"
