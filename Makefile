# Front door: `make run` builds and starts the calculator, `make test` builds
# and runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-sanitize fuzz clean bench bench-build bench-plot pari-dev install package

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/classno

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Installs bin/classno and share/man/man1/classno.1 under PREFIX, inside
# DESTDIR when it is set.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package under /usr, left in $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Every test again, program included, under ASan and UBSan.
SANITIZE_DIR ?= build-sanitize
test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLASSNO_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, from a copy of its seed corpus (new
# inputs stay out of the tree; a crash is left in $(FUZZ_DIR)).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = read_long_fuzz dialogue_fuzz
fuzz:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCLASSNO_FUZZ=ON -DCLASSNO_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	set -e; for target in $(FUZZ_TARGETS); do \
	  work=$$(mktemp -d); cp tests/fuzz/corpus/$$target/* "$$work"/; \
	  ./$(FUZZ_DIR)/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=20 \
	    -max_len=1024 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/$$target- "$$work"; \
	  rm -rf "$$work"; \
	done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR) $(FUZZ_DIR)

# Benchmarks, in a Release build of their own.
BENCH_DIR ?= build-bench
bench: bench-build
	./$(BENCH_DIR)/bench/count_bench $(BENCH_ARGS)
	./$(BENCH_DIR)/bench/memory_bench

bench-build: pari-dev
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DCLASSNO_BENCH=ON -DCLASSNO_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)

# libpari-dev gives the benchmarks their PARI/GP column: installed when
# missing (as root), else the command is shown.
pari-dev:
	@dpkg -s libpari-dev >/dev/null 2>&1 || { \
	  if [ "$$(id -u)" = 0 ]; then apt-get install -y --no-install-recommends libpari-dev; \
	  else echo "No PARI/GP column without libpari-dev: sudo apt-get install libpari-dev"; fi; }

# The time of one count against D, log-log, into doc/count_growth.svg
# (gnuplot from the Debian package gnuplot-nox, installed when missing).
bench-plot: bench-build
	@command -v gnuplot >/dev/null || { \
	  if [ "$$(id -u)" = 0 ]; then apt-get install -y --no-install-recommends gnuplot-nox; \
	  else echo "bench-plot needs gnuplot: sudo apt-get install gnuplot-nox"; exit 1; fi; }
	./$(BENCH_DIR)/bench/count_bench --benchmark_filter='^point/' \
	  --benchmark_out=$(BENCH_DIR)/count_growth.json --benchmark_out_format=json
	sh bench/plot_growth.sh $(BENCH_DIR)/count_growth.json doc/count_growth.svg
