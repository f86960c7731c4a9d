# The two commands a new machine needs: `make run` and `make test`.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON
JOBS ?= $(shell nproc)

# Fuzzing (clang + libFuzzer) and the sanitizer build of the core tests, each in its own folder.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
SAN_DIR ?= build-san
SAN_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

# `make install`: under PREFIX, staged under DESTDIR when it is set.
PREFIX ?= /usr/local

# The Windows build (cross-compiled with MinGW-w64, tested under Wine), in its own folder.
WIN_BUILD_DIR ?= build-win
WIN_PREFIX = $(shell scripts/windows/deps.sh --prefix)

.PHONY: all deps build run test bench format clean po fuzz fuzz-build test-sanitize install package \
	windows-deps windows test-windows windows-dist

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/CMakeCache.txt
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/kestrune

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The Debian package (prefix /usr): $(BUILD_DIR)/kestrune_<version>-1_<arch>.deb.
package: build
	rm -f $(BUILD_DIR)/kestrune_*.deb
	cd $(BUILD_DIR) && cpack -G DEB
	@ls $(BUILD_DIR)/kestrune_*.deb

bench: build
	@if [ -x bench/run.sh ]; then bench/run.sh $(BUILD_DIR); else echo "no benchmarks yet"; fi

# gcc is the compiler whose warnings fail the build; clang only builds the fuzz targets.
$(FUZZ_DIR)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRUNE_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"

fuzz-build: deps $(FUZZ_DIR)/CMakeCache.txt
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target kestrune_fuzzers

# Runs every target for FUZZ_SECONDS, FUZZ_JOBS at a time; grown corpora stay in $(FUZZ_DIR).
fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

$(SAN_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(SAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON \
	  -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SAN_FLAGS)"

# The core tests under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails them.
test-sanitize: deps $(SAN_DIR)/CMakeCache.txt
	@cmake --build $(SAN_DIR) -j $(JOBS) --target kestrune_core_tests
	cd $(SAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./kestrune_core_tests --gtest_brief=1

# po/kestrune.pot afresh from the sources, merged into every po/<lang>.po; lists what is left to
# translate. The build fails until the template is current and every catalog complete.
po: deps $(BUILD_DIR)/CMakeCache.txt
	@cmake --build $(BUILD_DIR) --target po

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)

# Windows: the libraries once per machine (cached outside the repository), then both programs
# and the test programs; `test-windows` runs them under Wine, `windows-dist` packs dist/.
windows-deps:
	@scripts/windows/deps.sh >/dev/null

$(WIN_BUILD_DIR)/CMakeCache.txt: | windows-deps
	cmake -S . -B $(WIN_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DKESTRUNE_WIN_PREFIX=$(WIN_PREFIX) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON

windows: windows-deps $(WIN_BUILD_DIR)/CMakeCache.txt
	@cmake --build $(WIN_BUILD_DIR) -j $(JOBS)

windows-dist: deps windows
	scripts/windows/dist.sh $(WIN_BUILD_DIR) dist

test-windows: windows-dist build
	xvfb-run -a -s "-screen 0 1600x1200x24" scripts/windows/test.sh $(WIN_BUILD_DIR) dist $(BUILD_DIR)
