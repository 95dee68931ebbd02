# Wraps the commands of the README: `make demo`, `make test` and `make package`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)

.PHONY: deps build demo test test-release test-asan test-fuzz package update-po clean web

deps:
	./tools/scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

demo: build
	./tools/scripts/demo.sh $(BUILD)

# The web page (emscripten), a static folder: python3 -m http.server -d $(BUILD)/web
web: build
	JOBS=$(JOBS) ./web/build.sh $(BUILD) $(BUILD)/web $(BUILD)/web-build

# The plain build's tests include the package test (packaging/package_test.sh).
test: deps test-release test-asan test-fuzz

# The desktop tests drive real X servers, input methods and window managers; on a machine
# loaded past its cores one of them can miss an event now and then, so a failed test is run
# again (at most three times in all) before it counts as failed.
CTEST_RETRY = --repeat until-pass:3

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) $(CTEST_RETRY)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/scripts/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) $(CTEST_RETRY)

test-fuzz: deps
	./tools/scripts/fuzz-smoke.sh $(FUZZ_BUILD)

# The Debian package of both programs, in $(BUILD)/ (qm_VERSION_ARCH.deb), built by
# dpkg-buildpackage from a copy of the tree (debian/). QM_MAINTAINER='Name <address>' names
# the maintainer; DEB_BUILD_OPTIONS=nocheck skips the tests the build runs.
export QM_MAINTAINER
package: deps
	JOBS=$(JOBS) ./packaging/build-deb.sh $(BUILD)

# Regenerates po/qm.pot from the sources (xgettext) and merges it into po/*.po (msgmerge).
update-po:
	./po/update-po.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
