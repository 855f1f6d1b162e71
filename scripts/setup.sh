# Shared by ./demo and ./test: make sure the Debian packages are there, then
# configure and build into the given directory.
# Usage (sourced): setup_packages [extra packages...]; build_tree DIR [cmake args...]

VGAKIT_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev \
libgtest-dev libgmock-dev libbenchmark-dev liballegro4-dev libsdl2-image-dev"

missing_packages() {
    local p out=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out="$out $p"
    done
    echo "$out"
}

setup_packages() {
    local missing
    missing=$(missing_packages $VGAKIT_PACKAGES "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >&2 && apt-get install -y -qq --no-install-recommends $missing >&2 || {
            echo "error: could not install:$missing" >&2
            exit 1
        }
    else
        echo "error: missing Debian packages. Run:" >&2
        echo "  sudo apt-get install$missing" >&2
        exit 1
    fi
}

build_tree() {
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$VGAKIT_ROOT" -B "$dir" -G Ninja "$@" >&2 || exit 1
    fi
    cmake --build "$dir" >&2 || exit 1
}
