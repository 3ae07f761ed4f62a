# The two commands: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# Most tests wait on the game's processes and clocks rather than compute, so
# ctest runs three per processor.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 3 )))
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: play test test-sanitize fuzz configure game build deps demo install package bench clean

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The program and its game directory only: what play, install and package need.
game: configure
	cmake --build $(BUILD) -j$(JOBS) --target quorrel-draw

# The program and the tests (the benchmarks build with `make bench`).
build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Lays out demo/: a game directory with a configuration for local play,
# then starts a local game in this terminal.
demo: game
	scripts/make-demo $(BUILD)/game demo

play: demo
	cd demo && ./quorrel-draw LOCAL

# The program (stripped) in $(PREFIX)/bin, its manual page, and the
# template game directory in $(PREFIX)/share/quorrel-draw/game (DESTDIR
# stages it).
install: game
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same, under /usr, in $(BUILD)/.
package: game
	cd $(BUILD) && cpack -G DEB

# Every test, then a short run of each fuzz target (skipped where clang's
# libFuzzer runtime is missing). The fuzz targets build while the tests run,
# which mostly wait; a failed build shows again in the fuzz run.
test: build
	scripts/fuzz --build >$(BUILD)/fuzz-build.log 2>&1 & \
	(cd $(BUILD) && ctest --output-on-failure -j$(TEST_JOBS)); status=$$?; \
	wait; exit $$status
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
