SHELL := /bin/bash
# decosim: thin wrapper over CMake.
#   make          build build/decosim
#   make run      build and start decosim on the shipped default model (ARGS="..." adds options)
#   make test     build and run every test: unit, terminal and file tests, the same
#                 suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a
#                 short run of each fuzz target over its seed corpus
#   make fuzz     run each fuzz target for FUZZ_SECONDS seconds
#   make bench    build and run the benchmarks
#   make package  build a Debian package with CPack
# Missing Debian packages are installed first (as root) by scripts/setup.

BUILD_DIR := build
SANITIZE_DIR := build-sanitize
JOBS := $(shell nproc 2>/dev/null || echo 2)
MODEL := models/usn-workman-1965.model
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_TARGETS := model_loader profile_reader option_scanner

.PHONY: all setup configure build run test test-sanitize fuzz-smoke fuzz bench package clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDECOSIM_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target decosim

run: build
	./$(BUILD_DIR)/decosim -m $(MODEL) $(ARGS)

test: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@echo "== unit, terminal and file tests"
	@./$(BUILD_DIR)/decosim_tests
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory fuzz-smoke
	@echo "== Debian package"
	@scripts/check-package $(BUILD_DIR)

$(SANITIZE_DIR)/decosim_tests: setup
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug \
		-DDECOSIM_SANITIZE=ON -DDECOSIM_FUZZ=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

# The programs the tests start inherit these settings: a sanitizer report ends
# them with status 86, which no test expects, so it fails the run.
test-sanitize: $(SANITIZE_DIR)/decosim_tests
	@echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
	@ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86 \
		./$(SANITIZE_DIR)/decosim_tests

# New inputs go to a scratch corpus (the first directory); the seeds stay as they are.
fuzz-smoke: $(SANITIZE_DIR)/decosim_tests
	@echo "== fuzz targets over their seed corpora, $(FUZZ_SMOKE_SECONDS) s each"
	@for target in $(FUZZ_TARGETS); do \
		scratch=$$(mktemp -d); \
		./$(SANITIZE_DIR)/fuzz_$$target -max_total_time=$(FUZZ_SMOKE_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(SANITIZE_DIR)/ $$scratch fuzz/corpus/$$target > $$scratch.log 2>&1; status=$$?; \
		grep -E "stat::number_of_executed_units" $$scratch.log | sed "s/^/$$target: /"; \
		if [ $$status -ne 0 ]; then cat $$scratch.log; rm -rf $$scratch $$scratch.log; exit 1; fi; \
		rm -rf $$scratch $$scratch.log; \
	done

fuzz: $(SANITIZE_DIR)/decosim_tests
	@mkdir -p fuzz-corpus-work
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p fuzz-corpus-work/$$target; \
		./$(SANITIZE_DIR)/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(SANITIZE_DIR)/ fuzz-corpus-work/$$target fuzz/corpus/$$target || exit 1; \
	done

bench:
	@scripts/setup --bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDECOSIM_BENCH=ON -DDECOSIM_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	./build-bench/decosim_bench
	@if [ -x bench/replay_bench ]; then bench/replay_bench build-bench/decosim; fi

package: configure
	@scripts/check-package $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-bench fuzz-corpus-work
