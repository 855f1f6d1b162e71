# Shared by ./demo and ./test: make sure the Debian packages are there, then
# configure and build into the given directory.
# Usage (sourced): setup_packages REQUIRED... [-- OPTIONAL...]; build_tree DIR [cmake args...] [-- targets...]
#
# As root, whatever is missing is installed with apt-get. Otherwise a missing
# required package stops the script with the one apt-get line to run; a
# missing optional one (Xvfb and xdotool for the window tests) only warns.

# What building vgademo needs; the benchmarks add the rest.
VGAKIT_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev \
libgtest-dev libgmock-dev"
VGAKIT_BENCH_PACKAGES="libbenchmark-dev liballegro4-dev libsdl2-image-dev"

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
        export DEBIAN_FRONTEND=noninteractive
        { apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing_req $missing_opt; } >&2 || {
            echo "error: could not install:$missing_req$missing_opt" >&2
            exit 1
        }
    elif [ -n "$missing_req" ]; then
        echo "error: missing Debian packages. Run:" >&2
        echo "  sudo apt-get install$missing_req$missing_opt" >&2
        exit 1
    else
        echo "note: without$missing_opt some tests are skipped (sudo apt-get install$missing_opt)" >&2
    fi
}

# build_tree DIR [cmake -D args...] [-- targets...]: configures DIR (again
# when the arguments change; cmake keeps that quick) and builds the targets,
# or everything.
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
        cmake -S "$VGAKIT_ROOT" -B "$dir" -G Ninja "${args[@]}" >&2 || exit 1
        echo "$want" > "$stamp"
    fi
    cmake --build "$dir" "${targets[@]}" >&2 || exit 1
}
