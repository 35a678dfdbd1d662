# Entry points: `make example` builds quelp and runs it on the bundled example setup;
# `make test` builds and runs the test suite, normally and under the sanitizers;
# `make fuzz` builds the fuzz targets with clang and runs each for FUZZ_SECONDS.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= config area_list jam_reader msg_reader posting
FUZZ_CXX ?= $(shell command -v clang++-14 || command -v clang++)

.PHONY: all build build-sanitize build-fuzz example test test-normal test-sanitize fuzz format \
	tidy clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUELP_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)

example: build
	bash examples/run-example.sh build/quelp

test-normal: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

test: test-normal test-sanitize

build-fuzz:
	CXX=$(FUZZ_CXX) cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELP_FUZZ=ON \
	  -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS)

# The targets run side by side, each on one core.
fuzz: build-fuzz
	bash tests/fuzz/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

tidy: build
	clang-tidy -p build --quiet $$(git ls-files 'src/*.cc')

clean:
	rm -rf build build-sanitize build-fuzz run
