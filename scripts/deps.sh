# Installs the Debian packages that building, running and testing need. Sourced by
# play.sh and test.sh.
TAVRIN_PACKAGES=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config
  liblua5.1-0-dev zlib1g-dev libogg-dev libvorbis-dev libtheora-dev
  libboost-dev libboost-regex-dev libsdl2-dev libpng-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-vlgothic xvfb xauth ccache
)

install_deps() {
  local sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  local missing=()
  for p in "${TAVRIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}
