#!/usr/bin/env bash
# The Debian packages on a Debian 12 that has never seen the build: builds qunlyx and qunlyx-dev
# (cmake --build BUILD --target deb), checks them with lintian, installs qunlyx with
# apt-get install ./qunlyx_*.deb into a fresh root made by debootstrap, and runs there, as a
# user would: qunlyx-ide palette, the tour from /usr/share/qunlyx, the designer window with a
# screenshot on the offscreen platform, and a real three-way merge in a git repository set up by
# qunlyx-ide git-setup; then installs qunlyx-dev and builds the SDK example against it, and the
# host loads what it built.
#
#   tests/install/fresh-root.sh [BUILD]     BUILD: a configured build tree (default build/)
#
# It needs root (for debootstrap and chroot) and a reachable Debian mirror ($DEBIAN_MIRROR, else
# deb.debian.org); without either it says so in one line and exits 0. The bare root is cached as
# a tarball ($QUNLYX_ROOT_CACHE, else ~/.cache/qunlyx/bookworm-minbase.tar) so that a second run
# skips debootstrap; each run unpacks a new root from it and removes it after.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${QUNLYX_ROOT_CACHE:-$HOME/.cache/qunlyx/bookworm-minbase.tar}

skip() {
    echo "fresh-root proof skipped: $*"
    exit 0
}
[ "$(id -u)" -eq 0 ] || skip "it needs root for debootstrap and chroot"
if ! getent hosts "$(echo "$mirror" | sed -E 's|^[a-z]+://([^/:]+).*|\1|')" >/dev/null ||
   ! timeout 20 bash -c "exec 3<>/dev/tcp/$(echo "$mirror" | sed -E 's|^[a-z]+://([^/:]+).*|\1|')/80" 2>/dev/null; then
    skip "the Debian mirror $mirror cannot be reached"
fi
missing=()
for tool in debootstrap lintian file; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

echo "== The Debian packages"
rm -f "$build"/qunlyx_*.deb "$build"/qunlyx-dev_*.deb
cmake --build "$build" --target deb >/dev/null
debs=("$build"/qunlyx_*.deb "$build"/qunlyx-dev_*.deb)
# Info tags are hints (an unneeded .comment section); an error or a warning fails the run.
lintian --fail-on error,warning "${debs[@]}" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "${debs[@]}" >/dev/null 2>&1

work=$(mktemp -d /var/tmp/qunlyx-fresh-root.XXXXXX)
root=$work/root
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "== A fresh Debian 12 root"
mkdir -p "$root"
if [ -f "$cache" ]; then
    tar -C "$root" -xf "$cache"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log"; exit 1; }
    mkdir -p "$(dirname "$cache")"
    tar -C "$root" -cf "$cache.part" . && mv "$cache.part" "$cache"
fi
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc dev dev/pts sys; do
    mount --bind "/$fs" "$root/$fs"
    mounted+=("$root/$fs")
done
cp "${debs[@]}" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt-get install ./qunlyx_*.deb"
in_root apt-get update -qq
in_root sh -c 'cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./qunlyx_*.deb >/dev/null'
# Nothing of the build tree is in the root: the host runs from what the package installed.
[ ! -e "$root$PWD" ] || { echo "the root holds the build tree $PWD"; exit 1; }

echo "== qunlyx-ide palette"
in_root qunlyx-ide palette --pages | tee "$work/palette.txt"
grep -q '^QUNLYX (21)' "$work/palette.txt"

echo "== The tour, from /usr/share/qunlyx"
in_root sh -ec 'rm -rf /tmp/tour && mkdir /tmp/tour && cd /tmp/tour
    cp /usr/share/qunlyx/Demo.dfm /usr/share/qunlyx/Readings.dfm /usr/share/qunlyx/Measurements.db .
    VCL40_REGISTRY=/tmp/tour/HKEY_CURRENT_USER.reg qunlyx-ide shell Demo.dfm --echo < /usr/share/qunlyx/tour.qsh' \
    >"$work/tour.txt"
echo "the tour ran: $(wc -l <"$work/tour.txt") lines"

echo "== gui --screenshot, offscreen"
in_root sh -ec 'rm -rf /tmp/shots && cd /tmp/tour &&
    QT_QPA_PLATFORM=offscreen qunlyx-ide gui Demo.dfm --screenshot /tmp/shots >/dev/null'
shots=("$root"/tmp/shots/*.png)
[ -s "${shots[0]}" ] || { echo "gui --screenshot saved no picture"; exit 1; }
# Kept in the build tree, to be looked at: the window as a fresh machine draws it.
rm -rf "$build/fresh-root-screenshots" && cp -r "$root/tmp/shots" "$build/fresh-root-screenshots"
echo "screenshots: ${#shots[@]}, in $build/fresh-root-screenshots"

echo "== A three-way merge through the drivers that git-setup configured"
# The two sides change neighbouring lines, where git's own line merge gives up: the merge passes
# only through the form driver, which merges the components' properties.
in_root sh -ec '
    rm -rf /tmp/repo && mkdir /tmp/repo && cd /tmp/repo
    git init -q -b main && git config user.name Tester && git config user.email tester@example.org
    qunlyx-ide git-setup
    cp /usr/share/qunlyx/Demo.dfm . && qunlyx-ide format Demo.dfm >/dev/null && git add -A && git commit -q -m base
    git checkout -q -b ours && qunlyx-ide set Demo.dfm Title Left 20 >/dev/null && git commit -qam ours
    git checkout -q -b theirs main && qunlyx-ide set Demo.dfm Title Top 12 >/dev/null && git commit -qam theirs
    git checkout -q ours && git merge -q --no-edit theirs
    test "$(git rev-list --parents -n 1 HEAD | wc -w)" -eq 3
    ! grep -q "<<<<<<<" Demo.dfm
    qunlyx-ide inspect Demo.dfm Title --filter Left | grep -q " 20$"
    qunlyx-ide inspect Demo.dfm Title --filter Top | grep -q " 12$"'
echo "merged both sides' changes to one component"

echo "== qunlyx-dev: the SDK example built against the installed SDK"
in_root sh -c 'cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./qunlyx-dev_*.deb >/dev/null'
in_root sh -ec '
    rm -rf /tmp/sdk /tmp/sdk-build && cp -r /usr/share/doc/qunlyx-dev/examples/sdk /tmp/sdk
    cmake -S /tmp/sdk -B /tmp/sdk-build >/dev/null && cmake --build /tmp/sdk-build >/dev/null
    qunlyx-ide --package-dir /tmp/sdk-build --packages tallydsgn palette --pages' | tee "$work/sdk.txt"
grep -q '^Tally (1)' "$work/sdk.txt"
echo "fresh-root proof passed"
