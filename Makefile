# Two commands do everything on a fresh Debian machine: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan

.PHONY: play test deps build build-asan bench clean crash-test

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBEAMRUN_SANITIZE=ON -DBEAMRUN_BENCH=OFF > /dev/null
	@cmake --build $(ASAN) -j $(JOBS)

play: build
	@bash scripts/play.sh $(BUILD)/beamrun

test: build build-asan
	@bash scripts/test.sh $(BUILD) $(ASAN)

# The save crash test alone; KILLS sets the number of random kills (default 50).
crash-test: build
	@KILLS=$(or $(KILLS),50) bash scripts/crash-test.sh $(BUILD)/beamrun

bench: build
	@bash scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN)
