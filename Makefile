# Front door: `make run` builds and starts the calculator, `make test` builds
# and runs every test.
BUILD_DIR ?= build
# The makes that CMake's build and this file's own recipes start say no
# "Entering directory" lines: the folder is in every command that names it.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-packages test-sanitize fuzz clean bench bench-build bench-plot pari-dev install package help

all: build

# The program alone needs only make, CMake and a C++20 compiler, so the build
# folder starts without the tests; `make test` adds them.
$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCLASSNO_TESTS=OFF

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program, whatever else the folder holds: the first prompt comes
# without waiting for the tests to compile.
# On a terminal whose locale is neither UTF-8 nor Shift-JIS (LANG unset, or
# naming a locale the system lacks) the banner shows garbled: a line says so
# first, and what mends it.
run: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target classno
	@charmap=$$(locale charmap 2>/dev/null); if [ -t 1 ]; then case $$charmap in UTF-8|SHIFT_JIS|CP932) ;; \
	  *) echo "note: the character set $${charmap:-unknown} garbles the Japanese text; LANG=C.UTF-8 make run shows it";; \
	  esac; fi
	./$(BUILD_DIR)/classno

# CTest in the folder given, then what it skipped and why, whatever the result.
RUN_CTEST = ctest --output-on-failure -j $(JOBS) --output-junit ctest-results.xml; status=$$?; \
  sh $(CURDIR)/cmake/skipped_tests.sh ctest-results.xml; exit $$status

test: test-packages $(BUILD_DIR)/CMakeCache.txt
	cmake -S . -B $(BUILD_DIR) -DCLASSNO_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && $(RUN_CTEST)

# What the tests need beyond the program's tools: GoogleTest, and groff,
# dpkg-shlibdeps and file (which CPack's Debian generator calls) for the
# package test. Installed when missing (as root), else the command is shown.
TEST_PACKAGES = libgtest-dev groff-base:groff dpkg-dev:dpkg-shlibdeps file:file
test-packages:
	@sh cmake/need_packages.sh $(TEST_PACKAGES)

# Installs bin/classno, share/man/man1/classno.1.gz and share/doc/classno/ under PREFIX, inside
# DESTDIR when it is set.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package under /usr, left in $(BUILD_DIR). The members of the .deb
# take their modes from the files CPack writes: umask 022 for them.
package: build
	cd $(BUILD_DIR) && umask 022 && cpack -G DEB

# Every test again, program included, under ASan and UBSan.
SANITIZE_DIR ?= build-sanitize
test-sanitize: test-packages
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLASSNO_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(RUN_CTEST)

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

# GoogleTest from Debian's sources, built with a cross compiler: $(call
# cross_googletest,TOOLCHAIN,BUILD_DIR,PREFIX).
define cross_googletest
	cmake -S /usr/src/googletest -B $(2)/googletest-build -DCMAKE_TOOLCHAIN_FILE=$(1) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(3)
	cmake --build $(2)/googletest-build -j $(JOBS)
	cmake --install $(2)/googletest-build
endef

$(WINDOWS_GTEST)/lib/libgtest.a:
	bash cmake/windows-tools.sh test
	$(call cross_googletest,$(WINDOWS_TOOLCHAIN),$(WINDOWS_DIR),$(WINDOWS_GTEST))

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
	cmake --build $(WINDOWS_DIR) --target windows_zip

# 64-bit Arm Linux: a cross build with Debian's aarch64 compiler in
# $(ARM64_DIR) (build-arm64/classno), tested under QEMU's user-mode emulator:
# every unit, platform and end-to-end test cross-built and run through
# CTest's emulator, over a root of the build's own (cmake/arm64-root.sh).
# Each target installs what it needs when it is missing (cmake/arm64-tools.sh).
ARM64_DIR ?= build-arm64
ARM64_TESTS ?= OFF
ARM64_TOOLCHAIN = $(CURDIR)/cmake/aarch64-linux-gnu.cmake
ARM64_GTEST = $(CURDIR)/$(ARM64_DIR)/googletest
ARM64_ROOT = $(CURDIR)/$(ARM64_DIR)/arm64-root
.PHONY: arm64 test-arm64 package-arm64

arm64:
	bash cmake/arm64-tools.sh $(if $(filter ON,$(ARM64_TESTS)),test,build)
	cmake -S . -B $(ARM64_DIR) -DCMAKE_TOOLCHAIN_FILE=$(ARM64_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release \
	  -DCLASSNO_TESTS=$(ARM64_TESTS) -DCMAKE_FIND_ROOT_PATH=$(ARM64_GTEST) -DCLASSNO_ARM64_ROOT=$(ARM64_ROOT)
	cmake --build $(ARM64_DIR) -j $(JOBS) --target classno

$(ARM64_GTEST)/lib/libgtest.a:
	bash cmake/arm64-tools.sh test
	$(call cross_googletest,$(ARM64_TOOLCHAIN),$(ARM64_DIR),$(ARM64_GTEST))

# The root comes before the build: test discovery runs the tests under QEMU.
test-arm64: $(ARM64_GTEST)/lib/libgtest.a
	bash cmake/arm64-root.sh $(ARM64_ROOT)
	$(MAKE) arm64 ARM64_TESTS=ON
	cmake --build $(ARM64_DIR) -j $(JOBS)
	cd $(ARM64_DIR) && ctest --output-on-failure -j $(JOBS)

# The instructions counts take on the Arm build, counted under QEMU
# (bench/qemu_instructions.sh): a count near 2^31 on every path it has, and
# trial division against the prime pass near their crossover.
.PHONY: bench-arm64
bench-arm64:
	bash cmake/arm64-tools.sh test
	bash cmake/arm64-root.sh $(ARM64_ROOT)
	$(MAKE) arm64
	cmake --build $(ARM64_DIR) -j $(JOBS) --target count_runs
	bash bench/qemu_instructions.sh $(ARM64_DIR)/count_runs $(ARM64_ROOT)

# build-arm64/classno_VERSION_arm64.deb, VERSION from CMakeLists.txt
package-arm64:
	bash cmake/arm64-tools.sh package
	$(MAKE) arm64
	cd $(ARM64_DIR) && umask 022 && cpack -G DEB

# The web page: the program built with emscripten beside the page around it
# (web/), a static site in $(WEB_SITE). `make serve-web` serves it on
# 127.0.0.1; `make test-web` drives it in the system's Chromium and Firefox ESR.
.PHONY: web serve-web test-web bench-page
WEB_DIR ?= build-web
WEB_SITE = $(WEB_DIR)/site
# The site's files under their own names, before each is named by its hash.
WEB_PLAIN_SITE = $(WEB_DIR)/plain-site
# The commit the page names at its foot.
WEB_COMMIT := $(shell git rev-parse --short HEAD 2>/dev/null || echo unknown)
# The second module, with WebAssembly SIMD, for the browsers that have it.
WEB_SIMD_DIR = $(WEB_DIR)/cmake-simd
WEB_PORT ?= 8000
WEB_PAGE_FILES = web/index.html web/page.css web/icon.svg web/manifest.webmanifest web/classno_page.js \
  web/classno_worker.js web/line_discipline.js web/output_decoder.js web/program_run.js web/results_table.js \
  web/run_status.js web/scroll_sync.js web/terminal_fit.js web/terminal_room.js web/terminal_text.js web/transcript.js web/spoken_dialogue.js web/style_sheets.js \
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
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_SIMD_DIR) -DCMAKE_BUILD_TYPE=Release -DCLASSNO_TESTS=OFF \
	  -DCLASSNO_WEB_SIMD=ON
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_SIMD_DIR) -j $(JOBS)
	rm -rf $(WEB_PLAIN_SITE) && mkdir -p $(WEB_PLAIN_SITE)/xterm
	cp $(WEB_PAGE_FILES) $(WEB_DIR)/cmake/classno.js $(WEB_DIR)/cmake/classno.wasm $(WEB_PLAIN_SITE)/
	cp $(WEB_SIMD_DIR)/classno_simd.js $(WEB_SIMD_DIR)/classno_simd.wasm $(WEB_PLAIN_SITE)/
	cp $(XTERM_DIR)/lib/xterm.mjs $(XTERM_DIR)/css/xterm.css $(XTERM_DIR)/LICENSE $(WEB_PLAIN_SITE)/xterm/
	@# The page's Japanese font, cut down by Debian's fonttools (so Debian's python3).
	/usr/bin/python3 web/subset_font.py --source calc/run_calculator.cpp --out $(WEB_PLAIN_SITE)/fonts
	@# The site itself: each file named by a hash of its content, the version at the page's foot.
	python3 web/hash_site.py --from $(WEB_PLAIN_SITE) --to $(WEB_SITE) --version $(RELEASE_VERSION) \
	  --commit $(WEB_COMMIT)

serve-web:
	@test -f $(WEB_SITE)/index.html || { echo "no page in $(WEB_SITE): run make web first" >&2; exit 1; }
	python3 web/serve.py --directory $(WEB_SITE) --port $(WEB_PORT)

# The page's logic and the program's worker under node's test runner, then the page in headless
# Chromium and Firefox ESR (Debian's, both driven by puppeteer-core, which
# downloads no browser), each test once in each; WEB_ENGINES=firefox (or
# chromium) runs one of them.
test-web: web
	sh cmake/need_packages.sh chromium firefox-esr fonts-ipafont-gothic python3:python3
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	node --test tests/web/page_logic_test.mjs tests/web/transcript_test.mjs
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR)/cmake -j $(JOBS) --target count_sums
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_SIMD_DIR) -j $(JOBS) --target count_sums
	WEB_DIR=$(WEB_DIR) WEB_SIMD_DIR=$(WEB_SIMD_DIR) node --test tests/web/module_counts_test.mjs
	WEB_SITE=$(WEB_SITE) node --test tests/web/worker_test.mjs
	WEB_SITE=$(WEB_SITE) WEB_DIR=$(WEB_DIR) node --test --test-concurrency=1 tests/web/browser_test.mjs \
	  tests/web/site_test.mjs tests/web/page_use_test.mjs tests/web/page_heard_test.mjs \
	  tests/web/page_deploy_test.mjs tests/web/page_fit_test.mjs

# The page's speed in each engine (first prompt, a pasted batch), printed,
# then Lighthouse's scores in Chromium for a phone and a desktop (which fails
# below 90 for performance, 100 for accessibility and best practices).
bench-page: web
	sh cmake/need_packages.sh chromium firefox-esr fonts-ipafont-gothic python3:python3
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	WEB_SITE=$(WEB_SITE) node tests/web/page_speed.mjs
	WEB_SITE=$(WEB_SITE) node tests/web/page_lighthouse.mjs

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
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_SIMD_DIR) -j $(JOBS) --target count_loop
	@echo "native:"; ./$(BENCH_DIR)/bench/count_loop
	@echo "WebAssembly with SIMD (node):"; node $(WEB_SIMD_DIR)/count_loop_simd.js
	@echo "WebAssembly without SIMD (node):"; node $(WEB_DIR)/cmake/count_loop.js

# A release in $(RELEASE_DIR)/artefacts: the Debian packages (this machine's
# and 64-bit Arm's), the Windows ZIP,
# the web site as a ZIP with a README.txt on hosting, the source archive of
# the commit, and SHA256SUMS. Each is built in a folder of its own under
# $(RELEASE_DIR). Every time stamp in them is the commit's (SOURCE_DATE_EPOCH)
# and every mode is set, so two clones of one commit give the same bytes
# under any umask: `make test-release` builds two and compares them.
# A tree with uncommitted changes to tracked files is refused (RELEASE_DIRTY=1
# builds it anyway, the version marked -dirty), and so is a tag v* on the
# commit that names another version. A run that fails leaves no artefacts.
.PHONY: release release-steps test-release
RELEASE_DIR ?= build-release
PROJECT_VERSION := $(shell sed -n '/^project/s/.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
RELEASE_DIRTY ?=
RELEASE_VERSION := $(PROJECT_VERSION)$(if $(RELEASE_DIRTY),-dirty)
RELEASE_ARTEFACTS = $(RELEASE_DIR)/artefacts
WEB_ARCHIVE_NAME = classno-$(RELEASE_VERSION)-web
SOURCE_ARCHIVE_NAME = classno-$(RELEASE_VERSION)
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif
release:
	@$(MAKE) --no-print-directory release-steps || { rm -rf $(RELEASE_ARTEFACTS); \
	  echo "make release failed: $(RELEASE_ARTEFACTS) removed" >&2; exit 1; }

# The builds below read the -dirty mark from the environment.
release-steps: export CLASSNO_VERSION_SUFFIX = $(if $(RELEASE_DIRTY),-dirty)
release-steps:
	rm -rf $(RELEASE_ARTEFACTS)
	@test -n "$(SOURCE_DATE_EPOCH)" || { echo "no commit time: set SOURCE_DATE_EPOCH" >&2; exit 1; }
	@changes=$$(git status --porcelain --untracked-files=no) || exit 1; \
	if [ -n "$$changes" ] && [ -z "$(RELEASE_DIRTY)" ]; then \
	  printf 'uncommitted changes to tracked files:\n%s\n' "$$changes" >&2; \
	  echo "commit them, or make release RELEASE_DIRTY=1 for a release marked $(PROJECT_VERSION)-dirty" >&2; exit 1; fi
	@for tag in $$(git tag --points-at HEAD --list 'v[0-9]*'); do [ "$$tag" = v$(PROJECT_VERSION) ] || { \
	  echo "the commit is tagged $$tag, but CMakeLists.txt says version $(PROJECT_VERSION)" >&2; exit 1; }; done
	@bash tests/release/version_test.sh .
	sh cmake/need_packages.sh python3:python3 dpkg-dev:dpkg-shlibdeps unzip:unzip
	cmake -S . -B $(RELEASE_DIR)/linux -DCMAKE_BUILD_TYPE=Release -DCLASSNO_TESTS=OFF
	cmake --build $(RELEASE_DIR)/linux -j $(JOBS)
	cd $(RELEASE_DIR)/linux && umask 022 && cpack -G DEB
	$(MAKE) package-windows WINDOWS_DIR=$(RELEASE_DIR)/windows
	$(MAKE) package-arm64 ARM64_DIR=$(RELEASE_DIR)/arm64
	$(MAKE) web WEB_DIR=$(RELEASE_DIR)/web
	mkdir -p $(RELEASE_ARTEFACTS)
	sed 's/@VERSION@/$(RELEASE_VERSION)/' packaging/web/README.txt > $(RELEASE_DIR)/web/README.txt
	cmake -DCHANGELOG=packaging/changelog -DOUTPUT=$(RELEASE_DIR)/web/CHANGES.txt -P packaging/changes_text.cmake
	cp packaging/web/nginx.conf $(RELEASE_DIR)/web/nginx.conf
	cp packaging/web/htaccess $(RELEASE_DIR)/web/.htaccess
	python3 packaging/deterministic_zip.py $(RELEASE_ARTEFACTS)/$(WEB_ARCHIVE_NAME).zip $(WEB_ARCHIVE_NAME) \
	  $(RELEASE_DIR)/web/site $(RELEASE_DIR)/web/README.txt $(RELEASE_DIR)/web/nginx.conf $(RELEASE_DIR)/web/.htaccess \
	  $(RELEASE_DIR)/web/CHANGES.txt LICENSE packaging/web/LICENSES.txt
	cp $(RELEASE_DIR)/linux/classno_$(subst -,+,$(RELEASE_VERSION))_*.deb \
	  $(RELEASE_DIR)/arm64/classno_$(subst -,+,$(RELEASE_VERSION))_arm64.deb \
	  $(RELEASE_DIR)/windows/classno-$(RELEASE_VERSION)-win64.zip $(RELEASE_ARTEFACTS)/
	@# The commit as git keeps it (a dirty tree: as it stands, in a commit of
	@# the same time), modes 755 and 644, every time the commit's; gzip
	@# without name or time.
	set -e; tree=$$(if [ -n "$(RELEASE_DIRTY)" ]; then GIT_COMMITTER_DATE="$(SOURCE_DATE_EPOCH) +0000" \
	  GIT_AUTHOR_DATE="$(SOURCE_DATE_EPOCH) +0000" git stash create; fi); \
	git -c tar.umask=0022 archive --format=tar --prefix=$(SOURCE_ARCHIVE_NAME)/ $${tree:-HEAD} | gzip -9n \
	  > $(RELEASE_ARTEFACTS)/$(SOURCE_ARCHIVE_NAME).tar.gz
	cd $(RELEASE_ARTEFACTS) && sha256sum classno* > SHA256SUMS && chmod 644 classno* SHA256SUMS
	bash tests/release/release_test.sh $(RELEASE_ARTEFACTS) $(RELEASE_VERSION) $(RELEASE_DIR)
	@echo "release $(RELEASE_VERSION) in $(RELEASE_ARTEFACTS)/:"; ls -l $(RELEASE_ARTEFACTS)

# Two clones of the commit checked out, in folders of different names and
# depths, each running `make release`, the second under umask 077; their
# artefacts must be the same bytes. Then the web site served as its README.txt
# says, in the system's Chromium and Firefox ESR; then the checks that refuse
# a release: a changed tracked file, a version that one place states
# otherwise.
RELEASE_TEST_DIR ?= build-test-release
test-release:
	@git diff --quiet HEAD || echo "note: uncommitted changes are not in the clones, which build HEAD"
	rm -rf $(RELEASE_TEST_DIR) && mkdir -p $(RELEASE_TEST_DIR)/second/clone
	@# The commit is taken once, before the clones: a commit made while the
	@# releases build must not become the second clone's.
	set -e; commit=$$(git rev-parse HEAD); \
	git clone -q --no-hardlinks . $(RELEASE_TEST_DIR)/first; \
	git clone -q --no-hardlinks . $(RELEASE_TEST_DIR)/second/clone/of-the-commit; \
	for clone in first second/clone/of-the-commit; do git -C $(RELEASE_TEST_DIR)/$$clone checkout -q --detach $$commit; done
	env -u SOURCE_DATE_EPOCH $(MAKE) -C $(RELEASE_TEST_DIR)/first release JOBS=$(JOBS) RELEASE_DIR=build-release
	umask 077 && env -u SOURCE_DATE_EPOCH $(MAKE) -C $(RELEASE_TEST_DIR)/second/clone/of-the-commit release \
	  JOBS=$(JOBS) RELEASE_DIR=build-release
	bash tests/release/compare_releases.sh $(RELEASE_TEST_DIR)/first/build-release/artefacts \
	  $(RELEASE_TEST_DIR)/second/clone/of-the-commit/build-release/artefacts
	sh cmake/need_packages.sh chromium firefox-esr
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	node tests/release/web_site_test.mjs $(RELEASE_TEST_DIR)/first/build-release/artefacts/$(WEB_ARCHIVE_NAME).zip
	bash tests/release/refusals_test.sh $(RELEASE_TEST_DIR)/first

# `make run` and `make test` in a bare Debian bookworm (debootstrap's minbase,
# cached in FRESH_CACHE, by default ~/.cache/classno-fresh) with only the
# packages README.md's first screen names, as a user and as root, from a
# clone of HEAD in $(FRESH_DIR). Needs root.
FRESH_DIR ?= build-fresh
.PHONY: test-fresh
test-fresh:
	sh tests/fresh/fresh_debian.sh . $(FRESH_DIR) $(JOBS)

# After every build folder above is named: each one goes.
clean:
	@# A Wine server left running on a deleted prefix can no longer be stopped by name.
	@if [ -d $(WINDOWS_PREFIX) ] && command -v wineserver >/dev/null; then \
	  WINEPREFIX=$(WINDOWS_PREFIX) wineserver -k 2>/dev/null || true; fi
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(WEB_DIR) $(WINDOWS_DIR) $(ARM64_DIR)
	rm -rf $(RELEASE_DIR) $(RELEASE_TEST_DIR)
	rm -rf --one-file-system $(FRESH_DIR)

help:
	@echo "make TARGET, one of:"
	@echo "  build           the program, a Release build in build/ (and its tests once make test has added them); the default"
	@echo "  run             build the program alone (make, CMake and a C++20 compiler), then start it"
	@echo "  test            install GoogleTest and the rest when missing, build, then run every test (CTest; \`ctest -LE slow\` in build/ leaves out the slow ones)"
	@echo "  test-fresh      make run and make test in a bare Debian bookworm chroot, as a user and as root (needs root)"
	@echo "  test-packages   install what the tests need (GoogleTest, groff, dpkg-dev, file) when missing; make test does it first"
	@echo "  test-sanitize   every test again, program included, under ASan and UBSan (build-sanitize/)"
	@echo "  fuzz            each fuzz target for FUZZ_SECONDS (60) with clang++ (build-fuzz/)"
	@echo "  bench           the benchmarks in a Release build of their own (build-bench/)"
	@echo "  bench-build     only build the benchmarks"
	@echo "  bench-plot      the time of one count against D, log-log, into doc/count_growth.svg"
	@echo "  bench-web       the count's loop natively and in both WebAssembly modules under node, in one run"
	@echo "  bench-page      the page's speed in each browser engine (first prompt, a pasted batch), then Lighthouse's scores"
	@echo "  bench-web-page  the page against the native program in each engine (a pasted batch, a table of results)"
	@echo "  pari-dev        install libpari-dev, the benchmarks' PARI/GP column, when missing"
	@echo "  install         bin/classno, the manual page and the docs under PREFIX (/usr/local), inside DESTDIR"
	@echo "  package         a Debian package under /usr, left in build/"
	@echo "  web             the web page, built with emscripten (a module with SIMD, one without), in build-web/site"
	@echo "  serve-web       serve the built page on 127.0.0.1:WEB_PORT (8000)"
	@echo "  test-web        the page's logic and both modules' counts under node, then the page in headless Chromium and Firefox ESR"
	@echo "  windows         the MinGW-w64 cross build, build-windows/classno.exe"
	@echo "  test-windows    the Windows build's tests under Wine, and its end-to-end tests from a host build"
	@echo "  package-windows build-windows/classno-VERSION-win64.zip"
	@echo "  arm64           the 64-bit Arm cross build, build-arm64/classno"
	@echo "  test-arm64      the Arm build's unit, platform and end-to-end tests under QEMU"
	@echo "  package-arm64   build-arm64/classno_VERSION_arm64.deb"
	@echo "  bench-arm64     instructions of counts on the Arm build under QEMU, path by path, and the crossover"
	@echo "  release         the .debs (this machine's, arm64), the Windows ZIP, the web site ZIP and the source archive with SHA256SUMS in build-release/artefacts (RELEASE_DIRTY=1: from a tree with changes)"
	@echo "  release-steps   the steps of make release, without its removal of the artefacts when one fails"
	@echo "  test-release    two clones of HEAD each make a release (one under umask 077); their bytes must be the same"
	@echo "  clean           remove every build folder above"
	@echo "  help            this list"
