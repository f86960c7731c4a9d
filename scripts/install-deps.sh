#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kestrune need.
# Idempotent: quiet when everything is there; runs apt-get update only when it must install.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev wx3.2-i18n libgtk-3-dev
  libspng-dev libdeflate-dev zlib1g-dev
  libpcre2-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev
  xvfb xauth openbox locales
  fonts-wqy-microhei imagemagick
  clang libclang-rt-14-dev
  gettext lintian help2man libgtk-3-bin xdotool desktop-file-utils xdg-utils
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
