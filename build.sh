#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for QUNLYX, builds it, and runs the host or the tests.
#
#   ./build.sh run [ARGS...]     build, then run qunlyx-ide ARGS; without ARGS, the tour of a
#                                design session in examples/tour.qsh, on copies of
#                                examples/Demo.dfm, examples/Readings.dfm and the example
#                                database in build/tour/
#   ./build.sh test [--sanitize] build, then run every test (--sanitize: with AddressSanitizer
#                                and UndefinedBehaviorSanitizer, in build-sanitize/)
#   ./build.sh --help            this text
set -euo pipefail
cd "$(dirname "$0")"

# binutils-mingw-w64-x86-64 brings windres, which the tests use to decompile the packages' .res files;
# clang and its runtimes build the project a second way and build the fuzzers (fuzz/); Qt 6 is the
# widget set with real windows (platform/qt/), and Liberation Sans stands in for the forms' fonts;
# git runs the form merge and diff drivers in the tests, as a team uses them; nlohmann-json reads
# the host's --json answers back in the tests and writes all the host's JSON; Neovim is the real
# editor whose LSP client the language server is tested with.
packages=(build-essential cmake ninja-build pkg-config libicu-dev libgtest-dev libgmock-dev googletest
          libbenchmark-dev libedit-dev libsqlite3-dev tzdata locales binutils-mingw-w64-x86-64 clang
          libclang-rt-14-dev qt6-base-dev fonts-liberation git nlohmann-json3-dev neovim)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

# The comment block at the top of this file is the usage.
usage() {
    sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
}

mode=${1:-}
[ $# -gt 0 ] && shift
case "$mode" in
    run)
        install_missing
        build build >&2
        if [ $# -gt 0 ]; then exec build/bin/qunlyx-ide "$@"; fi
        # The tour keeps its form and its design settings to itself, so it neither changes
        # the example nor the user's own settings.
        rm -rf build/tour && mkdir -p build/tour
        cp examples/Demo.dfm examples/Readings.dfm build/examples/Measurements.db build/tour/
        export VCL40_REGISTRY="$PWD/build/tour/HKEY_CURRENT_USER.reg"
        cd build/tour
        ../bin/qunlyx-ide shell Demo.dfm --echo < ../../examples/tour.qsh
        ;;
    test)
        install_missing
        if [ "${1:-}" = "--sanitize" ]; then
            build build-sanitize -DQUNLYX_SANITIZE=ON -DQUNLYX_BENCHMARKS=OFF
            export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
            # Qt's own leaks, by name, and only those.
            export LSAN_OPTIONS=suppressions=$PWD/tests/qt/lsan-qt.supp
            ctest --test-dir build-sanitize -j "$(nproc)" --output-on-failure
        else
            build build
            ctest --test-dir build -j "$(nproc)" --output-on-failure
        fi
        ;;
    -h|--help)
        usage
        ;;
    *)
        usage >&2
        exit 2
        ;;
esac
