# The two commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: play test test-sanitize fuzz build deps demo bench clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# Lays out demo/: a copy of the game directory with a configuration for
# local play, then starts a local game in this terminal.
demo: build
	scripts/make-demo $(BUILD)/game demo

play: demo
	cd demo && ./quorrel-draw LOCAL

# Every test, then a short run of each fuzz target (skipped where clang's
# libFuzzer runtime is missing).
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	scripts/fuzz 10 || [ $$? -eq 77 ]

# The unit and end-to-end tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/).
test-sanitize: deps
	scripts/sanitize

# Each fuzz target for ten minutes.
fuzz: deps
	scripts/fuzz 600

# A Release build of its own, in build-bench/.
bench: deps
	scripts/run-bench build-bench

clean:
	rm -rf $(BUILD) build-bench demo
