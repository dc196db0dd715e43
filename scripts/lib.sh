# Shared by the run and test commands: packages, build, and the local back end's data folders.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(cmake ninja-build ccache g++ pkg-config
    qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev
    libqt6opengl6-dev libgl-dev
    libcpp-httplib-dev nlohmann-json3-dev libssl-dev libpq-dev libcrypt-dev libicu-dev
    postgresql-15 postgresql-client-15 postgresql-contrib openssl fonts-roboto
    clang-format poppler-utils curl tzdata nginx mold)

log() { printf '>> %s\n' "$*" >&2; }

# Loopback ports for the servers the scripts start.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
    local p=$(( (RANDOM % 12000) + 20000 ))
    while ! port_free "$p"; do p=$((p + 1)); done
    echo "$p"
}

# Installs only what is missing, so a second call costs one dpkg query.
ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run as root or install them)" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build_all [TARGET...]: every target, or only the ones named (and what they need).
build_all() {
    # Paths relative to the tree, so work trees of one clone share the compiler cache.
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        log "configuring the build in $BUILD_DIR: the first build takes several minutes"
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$BUILD_DIR" "${targets[@]}" -- -j"${JOBS:-$(nproc)}"
}

# Starts the back end of DATA holding the large clinic of backend/server/benchmark (20,000
# patients, 200,000 appointments), loading it once, with a signed-in user for the benchmarks:
# LARGE_CLINIC_EMAIL, its password in DATA/secrets/benchmark_user.
LARGE_CLINIC_EMAIL=benchmark@clinica.local
large_clinic_up() {
    local data="$1"
    "$ROOT/scripts/backend" up "$data" --raised-limits
    set -a
    source "$data/backend.env"
    set +a
    if [ ! -f "$data/large_clinic.loaded" ]; then
        log "loading the large clinic (takes a minute)"
        psql -X -q -v ON_ERROR_STOP=1 -f "$ROOT/backend/server/benchmark/large_clinic.sql" >/dev/null
        (umask 077; openssl rand -hex 12 >"$data/secrets/benchmark_user")
        "$ROOT/scripts/backend" user add "$data" "$LARGE_CLINIC_EMAIL" 'Medição' 'Recepção' \
            <"$data/secrets/benchmark_user"
        touch "$data/large_clinic.loaded"
    fi
}
