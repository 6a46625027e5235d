# Two commands do everything on a fresh Debian machine: `make play` and `make test`.
# JOBS sets the parallelism of every step (`make test JOBS=3`).
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan
WEB := build-web
# Warnings fail the optimised build of our own code (`make build WERROR=OFF` to look past one).
WERROR ?= ON
export JOBS

# make install PREFIX=/usr/local DESTDIR=/tmp/root: the installed tree (DESTDIR optional).
PREFIX ?= /usr/local

.PHONY: play test deps build build-asan install package web serve-web bench fuzz clean crash-test format format-check layers lint golden stages progression balance

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBEAMRUN_WERROR=$(WERROR) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBEAMRUN_SANITIZE=ON -DBEAMRUN_BENCH=OFF > /dev/null
	@cmake --build $(ASAN) -j $(JOBS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip > /dev/null

# build/beamrun_<version>_<arch>.deb, its dependencies read from the binary.
package: build
	@cd $(BUILD) && cpack -G DEB > cpack.log || { cat cpack.log; exit 1; }
	@ls $(BUILD)/beamrun_*.deb

# The browser build (Debian's emscripten): index.html, beamrun.js, .wasm, .data.
web: deps
	@bash scripts/web-build.sh $(WEB)

# Serves build-web/ on 127.0.0.1 (PORT, default 8080) and prints the address.
serve-web: web
	@bash scripts/serve-web.sh $(WEB)

play: build
	@bash scripts/play.sh $(BUILD)/beamrun

# The quick source gates run first, so a format or layering slip fails in
# seconds; clang-tidy needs the optimised build's compile_commands.json.
test: deps format-check layers build lint build-asan package web
	@bash scripts/test.sh $(BUILD) $(ASAN)
	@bash scripts/web-test.sh $(WEB)

format: deps
	@bash scripts/format.sh

format-check: deps
	@bash scripts/format.sh --check

layers:
	@bash scripts/check-layers.sh
	@bash scripts/check-managers.sh
	@bash scripts/check-logging.sh

lint: build
	@bash scripts/lint.sh $(BUILD)

# Rewrites the checked-in event-file hash after a change that alters play on purpose.
golden: build
	@bash scripts/golden.sh $(BUILD)

# The save crash test alone; KILLS sets the number of random kills (default 50).
crash-test: build
	@KILLS=$(or $(KILLS),50) bash scripts/crash-test.sh $(BUILD)/beamrun

# Rewrites assets/StageData/Stage_1..30.json from tools/stagegen.
stages: build
	@$(BUILD)/stagegen assets/StageData

# Plays RUNS autoplay runs on a fresh save and plots them to build/progression.png.
progression: build
	@RUNS=$(or $(RUNS),60) bash scripts/progression.sh $(BUILD)

# The balance lab: SESSIONS fresh-save sessions of HOURS of play at each of
# SKILLS, in parallel; rows, figures and plots in build/balance/.
balance: build
	@SESSIONS=$(or $(SESSIONS),8) SKILLS="$(or $(SKILLS),0.25 0.5 1)" HOURS=$(or $(HOURS),8) \
	  bash scripts/balance.sh $(BUILD)

bench: build web
	@bash scripts/bench.sh $(BUILD)
	@bash scripts/web-bench.sh $(WEB)

# Fuzzes every reader for FUZZ_SECONDS each (default 60) with clang 14.
fuzz: deps
	@bash scripts/fuzz.sh run

clean:
	rm -rf $(BUILD) $(ASAN) $(WEB) build-fuzz
