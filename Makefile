# The two commands of the README: `make run` builds and starts the editor,
# `make test` builds everything and runs every test. Both install what they need.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps configure build bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/norv ]; then exec ./$(BUILD)/norv; \
	else exec ./$(BUILD)/norv-cli info share/samples/SAMPLE.GEN; fi

test: CMAKE_FLAGS += -DNORV_WERROR=ON
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench_all

clean:
	rm -rf $(BUILD)
