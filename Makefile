# The two commands a new user needs:
#   make run    set up, build and start VELLUMO
#   make test   set up, build and run every test suite
# Both install what is missing first (scripts/setup.sh), idempotently.

BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test setup build ui test-native test-ui tsan bench clean

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: build
	@bash scripts/test.sh $(BUILD)

# The store and server tests under ThreadSanitizer, in a build of their own.
tsan: setup
	cmake -S . -B build-tsan -G Ninja -DVELLUMO_TSAN=ON -DVELLUMO_DESKTOP=OFF $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L tsan

bench: build
	@bash scripts/bench.sh $(BUILD)

# The kill -9 durability test for many rounds: SOAK_ROUNDS (20), and
# VELLUMO_KILL_SEED=n to repeat a run's draws. It binds port 3584.
SOAK_ROUNDS ?= 20
.PHONY: soak
soak: build
	VELLUMO_KILL_ROUNDS=$(SOAK_ROUNDS) $(BUILD)/tests/server/server_kill_durability_test

# Each libFuzzer target for FUZZ_SECONDS, one after another, built with clang
# in build-fuzz/; an input that crashes is left in build-fuzz/crashes/<target>/.
FUZZ_SECONDS ?= 600
.PHONY: fuzz clean-fuzz
fuzz: setup
	@bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

clean: clean-fuzz
clean-fuzz:
	rm -rf build-fuzz

clean:
	rm -rf $(BUILD) build-tsan
