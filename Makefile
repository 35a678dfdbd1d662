# Entry points: `make example` builds quelp and runs it on the bundled example setup;
# `make test` builds and runs the test suite, normally and under the sanitizers;
# `make bench` builds and runs the benchmark (BENCH_ARGS are passed to it).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build build-sanitize build-bench bench example test test-normal test-sanitize format tidy clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUELP_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)

build-bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELP_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS)

bench: build-bench
	build-bench/bench/quelp_bench $(BENCH_ARGS)
	bash bench/syscalls.sh build-bench/quelp

example: build
	bash examples/run-example.sh build/quelp

test-normal: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

test: test-normal test-sanitize

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

tidy: build
	clang-tidy -p build --quiet $$(git ls-files 'src/*.cc')

clean:
	rm -rf build build-sanitize build-bench run
