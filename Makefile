# Thin wrapper around CMake. `make demo` plays the demo game; `make test` runs everything CI runs.
BUILD ?= build
SAN_BUILD ?= $(BUILD)-san
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?=

.PHONY: all deps configure build demo test unit-test check-includes check-format format san-build san-test fuzz-smoke bench clean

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

unit-test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer.
$(SAN_BUILD)/build.ninja: CMakeLists.txt | deps
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZORVEL_FUZZ=ON -DZORVEL_BENCH=OFF $(CMAKE_FLAGS)

san-build: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)

san-test: san-build
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# Each fuzz target for a short while, under the sanitizers.
fuzz-smoke: san-build
	./scripts/fuzz-smoke.sh $(SAN_BUILD)/bin $(FUZZ_SECONDS)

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
