# Tulima — the two commands: `make run` and `make test`. Both install what is missing first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps page shell desktop run test serve bench package clean

all: shell

deps:
	@bash scripts/deps.sh

page: deps
	cd page && npm run --silent build

shell: page
	cmake -S shell -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The desktop entry and the icon in the user's data folder, so the tray icon, notifications and the
# autostart entry show Tulima's name and icon for the program built here (the package installs its own).
DATA_HOME ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)
desktop: shell
	install -Dm644 shell/app/data/id.tulima.app.svg $(DATA_HOME)/icons/hicolor/scalable/apps/id.tulima.app.svg
	mkdir -p $(DATA_HOME)/applications
	sed 's|^Exec=tulima|Exec=$(abspath $(BUILD))/app/tulima|' shell/app/data/id.tulima.app.desktop > $(DATA_HOME)/applications/id.tulima.app.desktop.new
	mv $(DATA_HOME)/applications/id.tulima.app.desktop.new $(DATA_HOME)/applications/id.tulima.app.desktop

# Without a display (a server, a container) it runs on a virtual one.
run: desktop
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
