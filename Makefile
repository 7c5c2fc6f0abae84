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

# Installs bin/classno, share/man/man1/classno.1.gz and share/doc/classno/ under PREFIX, inside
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
	@# A Wine server left running on a deleted prefix can no longer be stopped by name.
	@if [ -d $(WINDOWS_PREFIX) ] && command -v wineserver >/dev/null; then \
	  WINEPREFIX=$(WINDOWS_PREFIX) wineserver -k 2>/dev/null || true; fi
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(WEB_DIR) $(WINDOWS_DIR)

# Benchmarks, in a Release build of their own. The repetitions of all the
# columns are interleaved at random, so that a machine whose speed wanders
# slows them alike and the ratios between them hold.
BENCH_DIR ?= build-bench
BENCH_ARGS ?= --benchmark_enable_random_interleaving=true --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
bench: bench-build
	./$(BENCH_DIR)/bench/count_bench $(BENCH_ARGS)
	./$(BENCH_DIR)/bench/memory_bench

BENCH_CONFIGURE = cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DCLASSNO_BENCH=ON -DCLASSNO_TESTS=OFF
bench-build: pari-dev
	$(BENCH_CONFIGURE)
	cmake --build $(BENCH_DIR) -j $(JOBS)

# libpari-dev gives the benchmarks their PARI/GP column: installed when
# missing (as root), else the command is shown and the column left out.
pari-dev:
	@sh cmake/need_packages.sh libpari-dev || echo "the benchmarks go without their PARI/GP column"

# The time of one count against D, log-log, into doc/count_growth.svg
# (gnuplot from the Debian package gnuplot-nox, installed when missing).
bench-plot: bench-build
	@sh cmake/need_packages.sh gnuplot-nox:gnuplot
	./$(BENCH_DIR)/bench/count_bench --benchmark_filter='^point/' \
	  --benchmark_out=$(BENCH_DIR)/count_growth.json --benchmark_out_format=json
	sh bench/plot_growth.sh $(BENCH_DIR)/count_growth.json doc/count_growth.svg

# Windows: a MinGW-w64 cross build in $(WINDOWS_DIR) (build-windows/classno.exe),
# tested under Wine: the portable and platform tests cross-built and run
# through CTest's emulator, the end-to-end tests from a host build beside it.
# Each target installs what it needs when it is missing (cmake/windows-tools.sh).
WINDOWS_DIR ?= build-windows
WINDOWS_TESTS ?= OFF
WINDOWS_TOOLCHAIN = $(CURDIR)/cmake/mingw-w64-x86_64.cmake
WINDOWS_GTEST = $(CURDIR)/$(WINDOWS_DIR)/googletest
WINDOWS_HOST_DIR = $(WINDOWS_DIR)/host
WINDOWS_PREFIX = $(CURDIR)/$(WINDOWS_DIR)/wine-prefix
.PHONY: windows test-windows package-windows

windows:
	bash cmake/windows-tools.sh $(if $(filter ON,$(WINDOWS_TESTS)),test,build)
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	  -DCLASSNO_TESTS=$(WINDOWS_TESTS) -DCMAKE_FIND_ROOT_PATH=$(WINDOWS_GTEST)
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target classno

# GoogleTest from Debian's sources, built with the cross compiler.
$(WINDOWS_GTEST)/lib/libgtest.a:
	bash cmake/windows-tools.sh test
	cmake -S /usr/src/googletest -B $(WINDOWS_DIR)/googletest-build -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(WINDOWS_GTEST)
	cmake --build $(WINDOWS_DIR)/googletest-build -j $(JOBS)
	cmake --install $(WINDOWS_DIR)/googletest-build

# The prefix is prepared before the first Wine call of the build (test
# discovery); Wine's server for it is stopped at the end. A cross-built test
# that fails is run once more: a Wine start has been seen to fail at once,
# without output, under parallel load.
test-windows: $(WINDOWS_GTEST)/lib/libgtest.a
	$(MAKE) windows WINDOWS_TESTS=ON
	bash cmake/wine-run.sh $(WINDOWS_PREFIX) --version
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	cmake -S . -B $(WINDOWS_HOST_DIR) -DCMAKE_BUILD_TYPE=Release -DCLASSNO_TESTS=OFF \
	  -DCLASSNO_WINDOWS_EXE=$(CURDIR)/$(WINDOWS_DIR)/classno.exe -DCLASSNO_WINE_PREFIX=$(WINDOWS_PREFIX)
	cmake --build $(WINDOWS_HOST_DIR) -j $(JOBS)
	status=0; \
	(cd $(WINDOWS_DIR) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2) || status=1; \
	(cd $(WINDOWS_HOST_DIR) && ctest --output-on-failure -j $(JOBS)) || status=1; \
	WINEPREFIX=$(WINDOWS_PREFIX) wineserver -k 2>/dev/null || true; \
	exit $$status

# build-windows/classno-VERSION-win64.zip, VERSION from CMakeLists.txt
package-windows:
	bash cmake/windows-tools.sh package
	$(MAKE) windows
	cd $(WINDOWS_DIR) && cpack -G ZIP

# The web page: the program built with emscripten beside the page around it
# (web/), a static site in $(WEB_SITE). `make serve-web` serves it on
# 127.0.0.1; `make test-web` drives it in the system's Chromium and Firefox ESR.
.PHONY: web serve-web test-web bench-page
WEB_DIR ?= build-web
WEB_SITE = $(WEB_DIR)/site
WEB_PORT ?= 8000
WEB_PAGE_FILES = web/index.html web/page.css web/icon.svg web/manifest.webmanifest web/classno_page.js \
  web/classno_worker.js web/line_discipline.js web/output_decoder.js web/program_run.js web/results_table.js \
  web/run_status.js web/terminal_fit.js web/terminal_text.js web/style_sheets.js \
  web/offline.js web/served_check.js web/service_worker.js
XTERM_DIR = web/node_modules/@xterm/xterm
# emscripten's JavaScript optimizer needs Debian's acorn, found through NODE_PATH.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web:
	sh cmake/need_packages.sh emscripten:emcc node-acorn nodejs:node npm:npm cmake:cmake \
	  fonts-noto-cjk python3-fonttools python3-brotli
	cd web && npm ci --no-audit --no-fund
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_DIR)/cmake -DCMAKE_BUILD_TYPE=Release -DCLASSNO_TESTS=OFF
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR)/cmake -j $(JOBS)
	rm -rf $(WEB_SITE) && mkdir -p $(WEB_SITE)/xterm
	cp $(WEB_PAGE_FILES) $(WEB_DIR)/cmake/classno.js $(WEB_DIR)/cmake/classno.wasm $(WEB_SITE)/
	cp $(XTERM_DIR)/lib/xterm.mjs $(XTERM_DIR)/css/xterm.css $(XTERM_DIR)/LICENSE $(WEB_SITE)/xterm/
	@# The page's Japanese font, cut down by Debian's fonttools (so Debian's python3).
	/usr/bin/python3 web/subset_font.py --source calc/run_calculator.cpp --out $(WEB_SITE)/fonts
	@# What the service worker caches for use offline: every file of the site.
	cd $(WEB_SITE) && find . -type f ! -name site_files.txt | sed 's|^\./||' | LC_ALL=C sort > site_files.txt

serve-web:
	@test -f $(WEB_SITE)/index.html || { echo "no page in $(WEB_SITE): run make web first" >&2; exit 1; }
	python3 web/serve.py --directory $(WEB_SITE) --port $(WEB_PORT)

# The page's logic under node's test runner, then the page in headless
# Chromium and Firefox ESR (Debian's, both driven by puppeteer-core, which
# downloads no browser), each test once in each; WEB_ENGINES=firefox (or
# chromium) runs one of them.
test-web: web
	sh cmake/need_packages.sh chromium firefox-esr fonts-ipafont-gothic python3:python3
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	node --test tests/web/page_logic_test.mjs
	WEB_SITE=$(WEB_SITE) WEB_DIR=$(WEB_DIR) node --test --test-concurrency=1 tests/web/browser_test.mjs \
	  tests/web/site_test.mjs tests/web/page_use_test.mjs

# The page's speed in each engine (first prompt, a pasted batch), printed.
bench-page: web
	sh cmake/need_packages.sh chromium firefox-esr fonts-ipafont-gothic python3:python3
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	WEB_SITE=$(WEB_SITE) node tests/web/page_speed.mjs

# The page's own speed against the native program in each engine (a pasted
# batch on the terminal, a table of results), printed.
.PHONY: bench-web-page
bench-web-page: web build
	sh cmake/need_packages.sh chromium firefox-esr fonts-ipafont-gothic python3:python3
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	WEB_SITE=$(WEB_SITE) node tests/web/page_against_native.mjs

# The count's speed in WebAssembly (under node, the engine of Chromium)
# against the native build, in one run.
.PHONY: bench-web
bench-web: web
	$(BENCH_CONFIGURE)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target count_loop
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR)/cmake -j $(JOBS) --target count_loop
	@echo "native:"; ./$(BENCH_DIR)/bench/count_loop
	@echo "WebAssembly (node):"; node $(WEB_DIR)/cmake/count_loop.js
