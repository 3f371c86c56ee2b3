# Thin wrapper around CMake. `make demo` plays the demo game; `make test` runs everything CI runs.
BUILD ?= build
SAN_BUILD ?= $(BUILD)-san
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
FUZZ_LONG_SECONDS ?= 600
FUZZ_RUNS ?= 0
FUZZ_JOBS ?= $(JOBS)
FUZZ_WORKERS ?= 1
# LeakSanitizer is on in the sanitizer runs; scripts/lsan.supp lists the system libraries' own leaks.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps configure build demo test unit-test check-includes check-format format san-build san-test \
  fuzz-smoke fuzz-long crash-save soak bench clean install uninstall

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	cmake --build $(BUILD) --target demo_game -j $(JOBS)
	$(BUILD)/bin/zorvel $(BUILD)/games/demo

# Installs below PREFIX (and DESTDIR, for packaging). The list of what was written, with DESTDIR,
# is kept beside the build for `make uninstall` (CMake's own list leaves DESTDIR out and is
# rewritten by any install, the tests' too).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt

uninstall:
	cmake -DMANIFEST=$(abspath $(BUILD))/installed-files.txt -P scripts/uninstall.cmake

unit-test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer.
$(SAN_BUILD)/build.ninja: CMakeLists.txt | deps
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZORVEL_FUZZ=ON -DZORVEL_BENCH=OFF $(CMAKE_FLAGS)

san-build: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)

san-test: san-build
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600

# Each fuzz target for a short while, under the sanitizers.
fuzz-smoke: san-build
	./scripts/fuzz-smoke.sh $(SAN_BUILD)/bin $(FUZZ_SECONDS) $(JOBS)

# Each fuzz target until FUZZ_RUNS inputs (0: no bound) or FUZZ_LONG_SECONDS, on FUZZ_JOBS cores with
# FUZZ_WORKERS processes per target (FUZZ_TARGETS="script_step:6 slot_file:2" names targets and
# their workers); prints executions, coverage and findings per target (not part of `make test`).
# E.g. `make fuzz-long FUZZ_JOBS=8 FUZZ_RUNS=10000000 FUZZ_LONG_SECONDS=0`.
fuzz-long: san-build
	FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_WORKERS=$(FUZZ_WORKERS) FUZZ_RUNS=$(FUZZ_RUNS) \
	  FUZZ_LONG_SECONDS=$(FUZZ_LONG_SECONDS) \
	  ./scripts/fuzz-long.sh $(SAN_BUILD)/bin

# The long runs behind the suite's short ones (not part of `make test`): 100 + 25 kills during
# saving, and 24 virtual hours of the demo with a bot.
crash-save: build
	./scripts/crash-save.sh $(BUILD)

soak: build
	./scripts/soak.sh $(BUILD)

# Every include of another src/ library must be one its CMake file declares.
check-includes:
	cmake -DSOURCE_DIR=$(CURDIR) -P scripts/check_includes.cmake

# Every C++ file as the repository's .clang-format lays it out.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
check-format:
	@clang-format --dry-run --Werror $(FORMAT_FILES) && echo "every C++ file is laid out as .clang-format says"

format:
	@clang-format -i $(FORMAT_FILES)

test: check-includes check-format unit-test san-test fuzz-smoke

bench: build
	./scripts/run-benchmarks.sh $(BUILD)/bin

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
