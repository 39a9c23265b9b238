# Shared by run.sh and test.sh: installs the Debian packages the build needs
# (only when one is missing) and configures and builds a build directory.
# Source it; it defines pexaro_install_deps and pexaro_build.

PEXARO_PACKAGES="cmake g++ make ninja-build pkg-config qt6-base-dev libqcustomplot-dev \
libserialport-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
xvfb xauth locales dpkg-dev file desktop-file-utils libxml2-utils groff-base shared-mime-info \
fonts-freefont-ttf lintian appstream qt6-translations-l10n libc-l10n libmosquitto-dev mosquitto \
openssl"

pexaro_install_deps() {
  local missing=""
  for p in $PEXARO_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    echo "Installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
  fi
  # The tests run under a decimal-comma locale as well.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
}

# pexaro_build BUILD_DIR [cmake options...]
pexaro_build() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$(nproc)"
}
