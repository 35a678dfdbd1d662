# Entry points: `make example` builds quelp and runs it on the bundled example setup;
# `make test` builds and runs the test suite, normally and under the sanitizers.
# `make install` (PREFIX, DESTDIR) and `make package` (a Debian package) install it.
# `make bench` builds and runs the benchmark (BENCH_ARGS are passed to it).
# `make fuzz` builds the fuzz targets with clang and runs each for FUZZ_SECONDS.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= config area_list area_sources jam_reader msg_reader squish_reader posting
FUZZ_CXX ?= $(shell command -v clang++-14 || command -v clang++)

.PHONY: all build configure-tests build-sanitize build-bench bench build-fuzz example test \
  test-normal test-sanitize fuzz format tidy install package clean

all: build

# The program alone: needs only cmake and a compiler. A build directory that `make test`
# configured keeps its tests and -Werror.
build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build build -j $(JOBS)

# The same build directory with the tests and warnings as errors.
configure-tests:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DQUELP_WERROR=ON

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUELP_SANITIZE=ON \
	  -DBUILD_TESTING=ON -DQUELP_WERROR=ON
	cmake --build build-sanitize -j $(JOBS)

build-bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELP_BENCH=ON -DBUILD_TESTING=OFF \
	  -DQUELP_WERROR=ON
	cmake --build build-bench -j $(JOBS)

bench: build-bench
	build-bench/bench/quelp_bench $(BENCH_ARGS)
	bash bench/syscalls.sh build-bench/quelp

example: build
	bash examples/run-example.sh build/quelp
	@echo
	bash examples/run-node-example.sh build/quelp husky

test-normal: configure-tests
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

test: test-normal test-sanitize

build-fuzz:
	CXX=$(FUZZ_CXX) cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELP_FUZZ=ON \
	  -DQUELP_WERROR=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS)

# The targets run side by side, each on one core.
fuzz: build-fuzz
	bash tests/fuzz/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

tidy:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELP_WERROR=ON
	cmake --build build -j $(JOBS)
	clang-tidy -p build --quiet $$(git ls-files 'src/*.cc')

# Installs below $(DESTDIR)$(PREFIX): bin/quelp, the manual pages, share/doc/quelp, and
# the systemd units in lib/systemd/system (/lib/systemd/system for PREFIX=/usr). The build
# is configured for $(PREFIX), so that the service names the installed program.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build

# build/quelp_<version>-<revision>_<arch>.deb, installing to /usr (needs dpkg-dev): the
# build directory is configured for the prefix /usr.
package:
	rm -f build/quelp_*.deb
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build -j $(JOBS)
	cd build && cpack -G DEB

clean:
	rm -rf build build-sanitize build-bench build-fuzz run
