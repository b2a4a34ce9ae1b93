#!/usr/bin/env bash
# Installs every Debian package the build, the application and the tests need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache mold make
  # time zones for the date tests
  tzdata
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-svg-dev libqt6svg6
  libgl-dev libxkbcommon-dev
  # metadata and media libraries
  libexempi-dev libexpat1-dev libexiv2-dev exiv2 libraw-dev libheif-dev libheif-examples
  libjxl-dev libjxl-tools
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  liblcms2-dev libicu-dev zlib1g-dev
  # network, crypto, storage, JSON
  libcurl4-openssl-dev libssl-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  # platform services: keychain (Secret Service), cameras, desktop integration
  libsecret-1-dev libgphoto2-dev libglib2.0-dev
  # peers used by tests
  libimage-exiftool-perl ffmpeg perl python3 python3-pyftpdlib python3-openssl openssl
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # peers the benchmarks compare with (exiftool, exiv2 and heif-enc are above)
  libvips-tools
  # the icon theme the interface draws its symbols from
  breeze-icon-theme
  # screenshots of the running application and driving it by hand
  xvfb xauth x11-apps netpbm xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
