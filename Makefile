# make test: install what is missing, build everything under the sanitizers and as users
#            run it, run every test in both.
# make run:  build the program with all it starts and start it.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# Debian packages the build needs; only the missing ones are installed.
PACKAGES := cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev locales qt6-base-dev libpolyclipping-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core python3-ezdxf hp2xx librecad xvfb xauth poppler-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: test test-sanitize test-release run deps bench clean screenshot

# The build users run (make run), which the tests check as well.
RUN_CONFIG := -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# Every test twice: under the sanitizers, and in the optimised build the program is run
# from, so that nothing the optimiser changes goes unseen.
test: test-sanitize test-release

test-sanitize: deps
	cmake -S . -B $(BUILD_DIR)/test -G Ninja -DQM_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR)/test -j $(JOBS)
	cd $(BUILD_DIR)/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

test-release: deps
	cmake -S . -B $(BUILD_DIR)/run $(RUN_CONFIG)
	cmake --build $(BUILD_DIR)/run -j $(JOBS)
	cd $(BUILD_DIR)/run && ctest --output-on-failure -j $(JOBS)

# The program, with everything it starts (the nesting engine beside it), started on the
# sample marker from the samples folder (the file tree lists what is there).
run: deps
	cmake -S . -B $(BUILD_DIR)/run $(RUN_CONFIG)
	cmake --build $(BUILD_DIR)/run -j $(JOBS) --target quillomar samples
	cd $(BUILD_DIR)/run/samples && ../bin/quillomar shirt.pat

# A picture of the running program under a virtual display: SHOT=file.png.
SHOT ?= $(BUILD_DIR)/quillomar.png
screenshot: deps
	tools/screenshot.sh $(SHOT)

bench: deps
	cmake -S . -B $(BUILD_DIR)/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=ON -DQM_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR)/bench -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)

# make fuzz: the libFuzzer targets of fuzz/, built with Debian's clang in their own
# build folder (every library instrumented for coverage), each run FUZZ_SECONDS on a
# corpus of its own in that folder, started from its seeds, regression inputs and the
# corpus kept in fuzz/corpus/ (make fuzz-corpus), so that long runs go on where the
# last one stopped on any machine.
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := clang libclang-rt-dev
FUZZ_DIR := $(BUILD_DIR)/fuzz
# No dynamic-type checks here: their cache is indexed by the vtable's address, so
# whether a check misses (an edge of its own) changes with the load address and the
# inputs run before, and every run found "new" coverage. The test build keeps them.
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=$(CURDIR)/fuzz/coverage-ignore.txt
FUZZ_ENV := QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp
FUZZ_TARGETS := $(sort $(patsubst fuzz/%/CMakeLists.txt,%,$(wildcard fuzz/*/CMakeLists.txt)))

.PHONY: fuzz
fuzz: deps
	@missing=""; for p in $(FUZZ_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQM_BUILD_FUZZ=ON -DQM_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  corpus=$(FUZZ_DIR)/corpus/$$t; art=$(FUZZ_DIR)/artifacts/$$t; mkdir -p $$corpus $$art; \
	  for d in fuzz/$$t/seeds fuzz/regress/$$t fuzz/corpus/$$t; do [ -d $$d ] && cp -n $$d/* $$corpus/ 2>/dev/null; done; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_ENV) \
	    $(FUZZ_DIR)/bin/fuzz_$$t $$corpus -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$$art/ \
	    -print_final_stats=1 || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "Faults found by:$$failed (inputs in $(FUZZ_DIR)/artifacts)"; exit 1; fi

# make fuzz-corpus FUZZ_TARGETS="...": keeps what the runs in build/fuzz grew, merged
# to the fewest inputs that reach the same coverage, in fuzz/corpus/<target>/.
.PHONY: fuzz-corpus
fuzz-corpus:
	@for t in $(FUZZ_TARGETS); do \
	  [ -d $(FUZZ_DIR)/corpus/$$t ] || continue; \
	  kept=$(FUZZ_DIR)/kept/$$t; rm -rf $$kept; mkdir -p $$kept; \
	  $(FUZZ_ENV) \
	    $(FUZZ_DIR)/bin/fuzz_$$t -merge=1 $$kept $(FUZZ_DIR)/corpus/$$t $$( [ -d fuzz/corpus/$$t ] && echo fuzz/corpus/$$t ) \
	    > $(FUZZ_DIR)/kept/$$t.log 2>&1 || { echo "merging $$t failed: $(FUZZ_DIR)/kept/$$t.log"; exit 1; }; \
	  rm -rf fuzz/corpus/$$t; mkdir -p fuzz/corpus; mv $$kept fuzz/corpus/$$t; \
	  echo "fuzz/corpus/$$t: $$(ls fuzz/corpus/$$t | wc -l) inputs"; \
	done
