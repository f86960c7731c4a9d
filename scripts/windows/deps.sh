#!/usr/bin/env bash
# Builds the static Windows x86_64 libraries Kestrune links against, from Debian's source
# packages, with Debian's MinGW-w64 compilers (posix thread model: the win32 one has no
# std::thread). The result is one prefix in a cache folder outside the repository, keyed by a
# hash of this script, so a second run on the same machine builds nothing.
#
#   deps.sh               installs the toolchain, builds what the cache lacks, prints the prefix
#   deps.sh --prefix      prints the prefix this script builds (built or not)
#   deps.sh --check       exits 0 when that prefix is complete, 1 when it is not
#
# KESTRUNE_WIN_CACHE sets the cache folder (default /var/cache/kestrune-win when writable, else
# ~/.cache/kestrune-win); JOBS the parallel jobs (default: the number of cores).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
default_cache=/var/cache/kestrune-win
if ! mkdir -p "$default_cache" 2>/dev/null || [[ ! -w $default_cache ]]; then
  default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestrune-win
fi
CACHE=${KESTRUNE_WIN_CACHE:-$default_cache}
KEY=$(sha256sum "$here/deps.sh" | cut -c1-16)
ROOT=$CACHE/$KEY
PREFIX=$ROOT/prefix
STAMP=$PREFIX/.complete

case ${1:-} in
  --prefix) echo "$PREFIX"; exit 0 ;;
  --check) [[ -f $STAMP ]]; exit ;;
  "") ;;
  *) echo "deps.sh: unknown option $1" >&2; exit 2 ;;
esac
JOBS=${JOBS:-$(nproc)}
HOST=x86_64-w64-mingw32
SRC=$CACHE/src   # source packages: the same for every key
BLD=$ROOT/build
LOGS=$ROOT/logs
mkdir -p "$SRC" "$BLD" "$LOGS" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
export DEBIAN_FRONTEND=noninteractive

# ccache, when the machine has it, makes a rebuild after a change of this script cheap: paths
# under the keyed folder are hashed relative to it, so a new key still finds the old objects.
export CCACHE_BASEDIR=$ROOT
launcher=()
command -v ccache >/dev/null && launcher=(ccache)
CC="${launcher[*]} $HOST-gcc-posix"
CXX="${launcher[*]} $HOST-g++-posix"
CC=${CC# }
CXX=${CXX# }

step() {  # step NAME FUNCTION: runs it once per key, logged, timed
  local name=$1 start=$SECONDS
  [[ -f $ROOT/.done-$name ]] && return 0
  echo "windows deps: $name ..." >&2
  if ! "$2" >"$LOGS/$name.log" 2>&1; then
    echo "windows deps: $name failed after $((SECONDS - start)) s; the end of $LOGS/$name.log:" >&2
    tail -25 "$LOGS/$name.log" >&2
    exit 1
  fi
  touch "$ROOT/.done-$name"
  echo "windows deps: $name done in $((SECONDS - start)) s" >&2
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# The cross compilers, Wine to run the tests, NSIS for the installer, and what unpacks sources.
toolchain() {
  local packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine nsis
                  dpkg-dev xz-utils make cmake pkg-config fonts-wqy-microhei x11-utils)
  local missing=() pkg status
  for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$pkg")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# Debian's source packages through a deb-src list of our own (the machine's apt set-up is not
# touched). PCRE2 comes from bookworm-security when the mirror has it, else from the release.
apt_src() {
  apt-get -o Dir::Etc::sourcelist="$SRC/deb-src.sources" -o Dir::Etc::sourceparts=/dev/null \
    -o Dir::State::Lists="$SRC/lists" -o Dir::Cache="$SRC/apt-cache" "$@"
}
sources() {
  mkdir -p "$SRC/lists/partial" "$SRC/apt-cache/archives/partial"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$SRC/deb-src.sources"
  apt_src update
  cd "$SRC"
  apt_src source --download-only wxwidgets3.2 libspng libdeflate curl googletest \
    nlohmann-json3 cpp-httplib
  apt_src source --download-only pcre2 || apt_src source --download-only pcre2=10.42-1
  local pkg dsc
  for pkg in wxwidgets3.2 libspng libdeflate pcre2 curl googletest nlohmann-json3 cpp-httplib; do
    dsc=$(ls -1 "${pkg}"_*.dsc | sort -V | tail -1)
    rm -rf "$SRC/$pkg"
    dpkg-source -x "$dsc" "$SRC/$pkg"
    echo "$pkg $(basename "$dsc" .dsc | cut -d_ -f2)" >>"$SRC/versions.new"
  done
  mv "$SRC/versions.new" "$SRC/versions.txt"
}

# wxWidgets for MSW, static. Debian's +dfsg source lacks the bundled image libraries: PNG is
# decoded by Kestrune itself and the icon is an .ico, so wx goes without them (and without SVG,
# which needs libpng).
wx() {
  rm -rf "$BLD/wx"
  mkdir -p "$BLD/wx"
  cd "$BLD/wx"
  "$SRC/wxwidgets3.2/configure" --host=$HOST --build=x86_64-pc-linux-gnu --prefix="$PREFIX" \
    CC="$CC" CXX="$CXX" --with-msw --disable-shared --enable-unicode --with-zlib=sys \
    --without-libpng --without-libjpeg --without-libtiff --without-expat --without-liblzma \
    --without-opengl --without-libcurl --disable-svg --disable-xrc --disable-html \
    --disable-webview --disable-mediactrl --disable-stc --disable-richtext --disable-propgrid \
    --disable-ribbon --disable-aui
  make -j"$JOBS"
  make install
}

write_pc() {  # write_pc NAME VERSION LIBS CFLAGS
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1, static, for $HOST
Version: $2
Libs: -L\${libdir} $3
Cflags: -I\${includedir} $4
EOF
}

# The CMake projects among the dependencies are configured with this small toolchain.
cmake_toolchain() {
  cat >"$BLD/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $HOST-gcc-posix)
set(CMAKE_CXX_COMPILER $HOST-g++-posix)
set(CMAKE_RC_COMPILER $HOST-windres)
set(CMAKE_FIND_ROOT_PATH $PREFIX /usr/$HOST)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF
  cmake_cross=(-DCMAKE_TOOLCHAIN_FILE="$BLD/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF)
  [[ ${#launcher[@]} -gt 0 ]] &&
    cmake_cross+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  return 0
}

version_of() { awk -v p="$1" '$1 == p { print $2 }' "$SRC/versions.txt"; }

libs() {
  cmake_toolchain
  # libspng: one C file.
  mkdir -p "$BLD/spng"
  $CC -O2 -DSPNG_STATIC -c "$SRC/libspng/spng/spng.c" -o "$BLD/spng/spng.o"
  $HOST-ar rcs "$PREFIX/lib/libspng.a" "$BLD/spng/spng.o"
  cp "$SRC/libspng/spng/spng.h" "$PREFIX/include/"
  write_pc spng "$(version_of libspng)" "-lspng -lz" "-DSPNG_STATIC"

  # libdeflate: its own Makefile, static library only.
  rm -rf "$BLD/libdeflate"
  cp -a "$SRC/libdeflate" "$BLD/libdeflate"
  make -C "$BLD/libdeflate" -j"$JOBS" CC="$CC" AR=$HOST-ar libdeflatestatic.lib
  cp "$BLD/libdeflate/libdeflatestatic.lib" "$PREFIX/lib/libdeflate.a"
  cp "$BLD/libdeflate/libdeflate.h" "$PREFIX/include/"
  write_pc libdeflate "$(version_of libdeflate)" "-ldeflate" ""

  # PCRE2: 8-bit, Unicode, with the JIT. Its .pc lacks the static define.
  cmake -S "$SRC/pcre2" -B "$BLD/pcre2" "${cmake_cross[@]}" -DPCRE2_SUPPORT_JIT=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SHOW_REPORT=OFF
  cmake --build "$BLD/pcre2" -j"$JOBS"
  cmake --install "$BLD/pcre2"
  sed -i 's|^Cflags: .*|Cflags: -I${includedir} -DPCRE2_STATIC|' \
    "$PREFIX/lib/pkgconfig/libpcre2-8.pc"

  # libcurl: HTTP and HTTPS only, TLS through Windows' own Schannel, zlib for gzip bodies.
  cmake -S "$SRC/curl" -B "$BLD/curl" "${cmake_cross[@]}" -DBUILD_CURL_EXE=OFF \
    -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON -DZLIB_LIBRARY=/usr/$HOST/lib/libz.a \
    -DZLIB_INCLUDE_DIR=/usr/$HOST/include
  cmake --build "$BLD/curl" -j"$JOBS"
  cmake --install "$BLD/curl"
  # Static libcurl needs CURL_STATICLIB; its Libs name zlib by a full path, which CMake would
  # place before the objects: say plainly what it links against.
  sed -i -e 's|^Cflags: .*|Cflags: -I${includedir} -DCURL_STATICLIB|' \
    -e 's|^Libs: .*|Libs: -L${libdir} -lcurl -lz -lws2_32 -ladvapi32 -lcrypt32 -lbcrypt -lwinmm -lshell32 -luser32|' \
    -e '/^Libs.private:/d' "$PREFIX/lib/pkgconfig/libcurl.pc"

  # GoogleTest with GoogleMock.
  cmake -S "$SRC/googletest" -B "$BLD/gtest" "${cmake_cross[@]}"
  cmake --build "$BLD/gtest" -j"$JOBS"
  cmake --install "$BLD/gtest"

  # nlohmann-json: headers and CMake package files.
  cmake -S "$SRC/nlohmann-json3" -B "$BLD/json" "${cmake_cross[@]}" -DJSON_BuildTests=OFF \
    -DJSON_Install=ON
  cmake --install "$BLD/json"

  # cpp-httplib (the tests' local server): one header, winsock.
  cp "$SRC/cpp-httplib/httplib.h" "$PREFIX/include/"
  write_pc cpp-httplib "$(version_of cpp-httplib)" "-lws2_32" ""
}

# The toolchain is checked on every run (a machine may have the cache but not the packages).
toolchain >&2
if [[ -f $STAMP ]]; then
  echo "$PREFIX"
  exit 0
fi
[[ -f $SRC/versions.txt ]] || step sources sources
# The libraries first: the project's core can be cross-built against them while wx builds.
step libs libs
step wx wx
cp "$SRC/versions.txt" "$PREFIX/versions.txt"
touch "$STAMP"
echo "$PREFIX"
