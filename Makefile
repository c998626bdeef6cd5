SHELL := /bin/bash
# decosim: thin wrapper over CMake.
#   make          build build/decosim (needs only CMake, make, g++ and ncurses)
#   make run      build and start decosim on the shipped default model (ARGS="..." adds options)
#   make test     build and run every test: unit, terminal and file tests, the same
#                 suite under AddressSanitizer and UndefinedBehaviorSanitizer, a
#                 short run of each fuzz target over its seed corpus and of the
#                 importer's mutation harness, and the Debian package check; a
#                 brief report ending "N passed, M failed"
#   make fuzz     run each fuzz target, and the importer's mutation harness,
#                 for FUZZ_SECONDS seconds
#   make bench    build and run the benchmarks
#   make package  build a Debian package with CPack in build-package/ and check it with lintian
# Missing Debian packages are installed first (as root) by scripts/setup: each
# target installs only what it needs.

# No "Entering directory" lines from the make that cmake --build runs.
MAKEFLAGS += --no-print-directory

BUILD_DIR := build
SANITIZE_DIR := build-sanitize
JOBS := $(shell nproc 2>/dev/null || echo 2)
MODEL := models/usn-workman-1965.model
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_TARGETS := model_loader profile_reader option_scanner plan_legs ndl_range setting_values

.PHONY: all setup setup-test configure build run test fuzz bench package clean

all: build

setup:
	@scripts/setup

setup-test:
	@scripts/setup --test

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target decosim

run: build
	./$(BUILD_DIR)/decosim -m $(MODEL) $(ARGS)

test: setup-test
	@JOBS=$(JOBS) FUZZ_SMOKE_SECONDS=$(FUZZ_SMOKE_SECONDS) scripts/run-tests

fuzz: setup-test
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug \
		-DDECOSIM_SANITIZE=ON -DDECOSIM_FUZZ=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@mkdir -p fuzz-corpus-work
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p fuzz-corpus-work/$$target; \
		./$(SANITIZE_DIR)/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(SANITIZE_DIR)/ fuzz-corpus-work/$$target fuzz/corpus/$$target || exit 1; \
	done
	@python3 fuzz/fuzz_import.py --seconds $(FUZZ_SECONDS) --artifacts $(SANITIZE_DIR)/fuzz_import-artifacts

bench:
	@scripts/setup --bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDECOSIM_BENCH=ON -DDECOSIM_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	./build-bench/decosim_bench
	@if [ -x bench/replay_bench ]; then bench/replay_bench build-bench/decosim; fi
	bench/headless_bench build-bench/decosim
	bench/batch_bench build-bench/decosim
	bench/vpm_b_bench build-bench/decosim
	bench/planner_bench build-bench/decosim
	bench/plot_bench build-bench/decosim
	@if [ -x bench/paced_run ]; then bench/paced_run build-bench/decosim; fi

package: setup-test
	@scripts/check-package

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-package build-bench fuzz-corpus-work
