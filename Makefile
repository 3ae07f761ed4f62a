# The two commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: play test build deps demo bench clean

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

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD) demo
