# The two commands of the README: `make run` builds and starts the editor,
# `make test` builds everything and runs every test. Both install what they need.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: run test deps configure build bench clean install deb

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

# Installs norv, norv-cli, their data and the desktop files under PREFIX, then tells the
# desktop's caches about the entry and the file types (the .deb has dpkg's triggers for
# that). Nothing here names Norv as the default for a type: where another program
# already opens GEDCOM files, it stays the default and Norv is offered beside it.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	-command -v update-mime-database >/dev/null && update-mime-database $(PREFIX)/share/mime
	-command -v update-desktop-database >/dev/null && update-desktop-database $(PREFIX)/share/applications

# A Debian package of the same tree, installing under /usr: $(BUILD)/norv_*.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

bench: build
	cmake --build $(BUILD) --target bench_all

clean:
	rm -rf $(BUILD)
