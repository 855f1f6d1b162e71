# Shared by ./demo and ./test: make sure the Debian packages are there, then
# configure and build into the given directory.
# Usage (sourced): setup_packages REQUIRED... [-- OPTIONAL...]; build_tree DIR [cmake args...] [-- targets...]
#
# As root, whatever is missing is installed with apt-get. Otherwise a missing
# required package stops the script with the one apt-get line to run; a
# missing optional one (Xvfb and xdotool for the window tests) only warns.

# What building vgademo needs; the benchmarks add the rest, and ./test adds
# Clang with its sanitizer run-times for the second build.
VGAKIT_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev libgif-dev libwebp-dev libcli11-dev \
libgtest-dev libgmock-dev"
VGAKIT_BENCH_PACKAGES="libbenchmark-dev liballegro4-dev libsdl2-image-dev"
VGAKIT_CLANG_PACKAGES="clang libclang-rt-dev"
# The reference (doxygen) and the Debian package: dpkg-shlibdeps (in
# dpkg-dev) works out the package's dependencies, and CPack asks file which
# of its files are programs. ./test checks both where these are installed.
VGAKIT_DOCS_PACKAGES="doxygen"
VGAKIT_PACKAGE_PACKAGES="dpkg-dev file"
# ./fuzz: libFuzzer comes with the Clang run-times above; llvm gives the
# symbolizer that names the functions in the coverage figures.
VGAKIT_FUZZ_PACKAGES="llvm"
# The web page (./demo --web, and its browser test in ./test): Debian's
# emscripten (which brings Node.js) and Chromium, and npm where the
# machine's Node.js has none of its own.
VGAKIT_WEB_PACKAGES="emscripten chromium"
command -v npm >/dev/null 2>&1 || VGAKIT_WEB_PACKAGES="$VGAKIT_WEB_PACKAGES npm"

# How long to wait for another apt-get or dpkg to let go of the package
# lock, and how often to look again, in seconds.
VGAKIT_APT_LOCK_WAIT=${VGAKIT_APT_LOCK_WAIT:-600}
VGAKIT_APT_LOCK_POLL=${VGAKIT_APT_LOCK_POLL:-5}

missing_packages() {
    local p out=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out="$out $p"
    done
    echo "$out"
}

setup_packages() {
    local required=() optional=() seen_sep=0 p
    for p in "$@"; do
        if [ "$p" = "--" ]; then seen_sep=1
        elif [ $seen_sep -eq 0 ]; then required+=("$p")
        else optional+=("$p")
        fi
    done
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "note: not a Debian system; make sure these are installed: ${required[*]} ${optional[*]}" >&2
        return 0
    fi
    local missing_req missing_opt
    missing_req=$(missing_packages "${required[@]}")
    missing_opt=$(missing_packages "${optional[@]}")
    [ -z "$missing_req$missing_opt" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing_req$missing_opt" >&2
        apt_install $missing_req $missing_opt
    elif [ -n "$missing_req" ]; then
        echo "error: missing Debian packages. Run:" >&2
        echo "  sudo apt-get install$missing_req$missing_opt" >&2
        exit 1
    else
        echo "note: without$missing_opt some tests are skipped (sudo apt-get install$missing_opt)" >&2
    fi
}

# apt_install PACKAGE...: apt-get update and install, waiting up to
# VGAKIT_APT_LOCK_WAIT seconds in all while another apt-get or dpkg holds the
# package lists or the dpkg lock. apt-get waits for the dpkg lock itself when
# given a timeout, but not for the lists lock of an update: that one is
# retried here.
apt_install() {
    local deadline=$((SECONDS + VGAKIT_APT_LOCK_WAIT)) log said=0 status
    set -o pipefail
    export DEBIAN_FRONTEND=noninteractive
    log=$(mktemp)
    while :; do
        status=0
        LC_ALL=C apt-get update -qq >"$log" 2>&1 || status=$?
        [ $status -eq 0 ] && break
        if ! grep -q "Could not get lock" "$log" || [ $SECONDS -ge $deadline ]; then
            break
        fi
        [ $said -eq 1 ] || echo "Waiting for another apt-get or dpkg to finish (at most ${VGAKIT_APT_LOCK_WAIT} s) ..." >&2
        said=1
        sleep "$VGAKIT_APT_LOCK_POLL"
    done
    if [ $status -eq 0 ]; then
        local left=$((deadline - SECONDS))
        [ $left -gt 0 ] || left=1
        # The pipe's status is apt-get's (pipefail; tee does not fail).
        LC_ALL=C apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=$left "$@" 2>&1 |
            tee "$log" >&2 || status=$?
    else
        cat "$log" >&2
    fi
    if [ $status -ne 0 ]; then
        if grep -q -e "Could not get lock" -e "Unable to acquire the dpkg frontend lock" "$log"; then
            echo "error: another apt-get or dpkg still holds the package lock after ${VGAKIT_APT_LOCK_WAIT} s;" \
                "run this again once it has finished" >&2
        fi
        echo "error: could not install: $*" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

# build_tree DIR [cmake -D args...] [-- targets...]: configures DIR (afresh
# when the arguments change, so that a changed compiler or a dropped option
# leaves nothing of the old cache) and builds the targets, or everything.
build_tree() {
    local dir=$1 args=() targets=() seen_sep=0 a
    shift
    for a in "$@"; do
        if [ "$a" = "--" ]; then seen_sep=1
        elif [ $seen_sep -eq 0 ]; then args+=("$a")
        else targets+=(--target "$a")
        fi
    done
    local stamp="$dir/.vgakit-configure-args" want="${args[*]}"
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
        cmake --fresh -S "$VGAKIT_ROOT" -B "$dir" -G Ninja "${args[@]}" >&2 || exit 1
        echo "$want" > "$stamp"
    fi
    cmake --build "$dir" "${targets[@]}" >&2 || exit 1
}

# build_web: the web page into build-web/site (build_tree's rules), with the
# data files of the native tree build/, which ./demo and ./test configure.
build_web() {
    cmake --build "$VGAKIT_ROOT/build" --target assets >&2 || exit 1
    # Debian's emscripten finds its Node.js modules (acorn) there, also
    # under a Node.js that is not Debian's.
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    local root
    root=$(em-config EMSCRIPTEN_ROOT) || { echo "error: emscripten is not installed" >&2; exit 1; }
    build_tree "$VGAKIT_ROOT/build-web" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/Modules/Platform/Emscripten.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVGAKIT_WEB_ASSETS="$VGAKIT_ROOT/build/assets"
}

# browser_test_modules: installs the browser test's pinned npm packages
# (tests/web/package-lock.json) into build-web/browser-test, once for each
# lock; prints the node_modules folder. No browser is downloaded: the test
# drives Debian's Chromium.
browser_test_modules() {
    local dir="$VGAKIT_ROOT/build-web/browser-test"
    mkdir -p "$dir"
    if ! cmp -s "$VGAKIT_ROOT/tests/web/package-lock.json" "$dir/package-lock.json" ||
        [ ! -d "$dir/node_modules/puppeteer-core" ]; then
        cp "$VGAKIT_ROOT/tests/web/package.json" "$VGAKIT_ROOT/tests/web/package-lock.json" "$dir/"
        (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2) || {
            rm -f "$dir/package-lock.json"
            echo "error: could not install the browser test's npm packages" >&2
            exit 1
        }
    fi
    echo "$dir/node_modules"
}
