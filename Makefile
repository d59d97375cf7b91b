# Tulima — the two commands: `make run` and `make test`. Both install what is missing first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps page shell run test serve bench package clean

all: shell

deps:
	@bash scripts/deps.sh

page: deps
	cd page && npm run --silent build

shell: page
	cmake -S shell -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Without a display (a server, a container) it runs on a virtual one.
run: shell
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/app/tulima; else xvfb-run -a $(BUILD)/app/tulima; fi

# One ctest run holds everything: shell unit tests, page unit tests, both end-to-end suites.
test: shell
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Browser mode: the built page on http://127.0.0.1:8765/
serve: page
	node page/serve.mjs

# The Debian package of the program: $(BUILD)/tulima_<version>_<arch>.deb
package: shell
	@bash scripts/package.sh $(BUILD)

bench: shell
	cd page && npm run --silent bench
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b" || true; done

clean:
	rm -rf $(BUILD) page/dist
