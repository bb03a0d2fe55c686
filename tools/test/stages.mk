# The stages of ./test, run by make so that they share one pool of jobs (make's jobserver):
# the three native builds compile side by side, each build's tests start as soon as it is
# built, and the web build starts when both the web's packages (installing meanwhile) and a
# core are free. On two cores this is the same work as one stage after another; on many, no
# core waits for a build's last link. Run by ./test (make -j N -f tools/test/stages.mk); each
# stage's output is in build-logs/STAGE.log.

.PHONY: all native asan tsan web fuzz build-native build-asan build-tsan web-deps build-web
all: native asan tsan web fuzz

STAGE := tools/test/stage.sh
CONFIGURE := cmake -DUPDRAFT_WERROR=ON
# Tests get as many parallel runs as the machine has cores (ctest keeps no jobserver).
CTEST := ctest --output-on-failure -j $(CORES)
# A leak check for every test: the sanitizer's and our own assertions fail the stage.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1

build-native:
	+@$(STAGE) $@ sh -c '$(CONFIGURE) -S . -B build && cmake --build build'
native: build-native
	@$(STAGE) test-native $(CTEST) --test-dir build

build-asan:
	+@$(STAGE) $@ sh -c '$(CONFIGURE) -S . -B build-asan -DUPDRAFT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug && cmake --build build-asan'
asan: build-asan
	@$(STAGE) test-asan env $(ASAN_ENV) $(CTEST) --test-dir build-asan

build-tsan:
	+@$(STAGE) $@ sh -c '$(CONFIGURE) -S . -B build-tsan -DUPDRAFT_TSAN=ON -DCMAKE_BUILD_TYPE=Debug && cmake --build build-tsan'
tsan: build-tsan
	@$(STAGE) test-tsan env $(TSAN_ENV) $(CTEST) --test-dir build-tsan -R Thread --no-tests=error

web-deps:
	@$(STAGE) $@ tools/web/deps.sh
build-web: web-deps
	+@$(STAGE) $@ tools/web/build.sh
web: build-web
	@$(STAGE) test-web node --test tests/web/

# The fuzz targets (tools/fuzz.sh: clang, AddressSanitizer and UndefinedBehaviorSanitizer), a
# short fixed number of inputs each past their seeds; `tools/fuzz.sh --seconds S` runs them longer.
FUZZ_RUNS := 1000
fuzz:
	+@$(STAGE) $@ tools/fuzz.sh --runs $(FUZZ_RUNS)
