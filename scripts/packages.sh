# Sourced by the start and test scripts: installs the Debian packages the
# build needs when any of them is missing (as root, or through sudo).
KT43X_PACKAGES=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-svg-dev libgl-dev dbus-daemon
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql
  fonts-liberation2 fonts-comic-neue fonts-wqy-zenhei
  xvfb xauth poppler-utils
  shared-mime-info
  python3-jsonschema python3-rfc3987
  libxlsxwriter-dev python3-openpyxl
)

kt43x_install_packages() {
  local missing=()
  local p
  for p in "${KT43X_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# kt43x_build DIR [cmake options...]
kt43x_build() {
  local dir=$1
  shift
  cmake -S "$KT43X_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel
}
