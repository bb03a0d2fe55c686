#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each on its seed corpus: fuzz/corpus/<target>/, our own small seeds, and the large
# hostile ones fuzz/make_seeds.py writes (the faults the loaders once had: 100,000 nested
# objects, a chain of 3,000 template files, names of megabytes). Inputs up to 1 MiB.
#
#   tools/fuzz.sh --runs N        a check of fixed cost, target after target (./test uses it):
#                                 every seed once, then N inputs of up to 4 KiB made from the
#                                 small seeds in a fresh corpus
#   tools/fuzz.sh --seconds S     the targets side by side, each for S seconds (an hour:
#                                 --seconds 3600), each growing its corpus in
#                                 build-fuzz/corpus/<target>/ from one run to the next
#   tools/fuzz.sh ... TARGET...   only these (prefs, script, scene, svg)
#
# What a run finds goes to build-fuzz/findings/<target>-..., its log to build-fuzz/fuzz_<target>.log.
# The check builds without optimisation into build-fuzz-check/ (its build is most of its cost);
# the long runs build optimised into build-fuzz/.
# UPDRAFT_JOBS: parallel compiles (default: every core; under ./test, its pool of jobs).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
  --runs) runs=$2; limit=(); out=build-fuzz-check; flags="-O0 -gline-tables-only"; shift 2 ;;
  --seconds) limit=(-max_total_time="$2"); out=build-fuzz; flags="-O1 -gline-tables-only"; shift 2 ;;
  *) echo "usage: tools/fuzz.sh --runs N | --seconds S [prefs script scene svg]" >&2; exit 2 ;;
esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(prefs script scene svg)
for t in "${targets[@]}"; do
  case "$t" in prefs | script | scene | svg) ;; *) echo "fuzz: no target \"$t\" (prefs, script, scene, svg)" >&2; exit 2 ;; esac
done

# Under ./test the build takes its share of make's pool of jobs; alone, every core.
jobs=()
case " ${MAKEFLAGS:-} " in
  *jobserver*) ;;
  *) jobs=(-j "${UPDRAFT_JOBS:-$(nproc)}") ;;
esac
# Unity mode: a few large files instead of a hundred small ones compile in a third of the time.
CXX=clang++ cmake -S . -B "$out" -DUPDRAFT_FUZZ=ON -DUPDRAFT_SANITIZE=ON -DUPDRAFT_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS_FUZZ="$flags" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
cmake --build "$out" "${jobs[@]}" --target "${targets[@]/#/fuzz_}"

python3 fuzz/make_seeds.py "$out/seeds"
mkdir -p "$out/findings"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# Every seed of a target once as it stands: our small ones and the large hostile ones,
# whatever their size.
replay() {
  local t=$1
  if ! "$out/fuzz_$t" -rss_limit_mb=4096 -timeout=30 fuzz/corpus/"$t"/* "$out/seeds/$t"/* >"$out/replay_$t.log" 2>&1; then
    tail -n 40 "$out/replay_$t.log"
    echo "== fuzz_$t FAILS on a seed: $out/replay_$t.log"
    return 1
  fi
}

# A target's seeds, then made inputs grown from the small seeds into the working corpus
# (the first folder: what the run adds goes there). The large seeds are left out of the
# growing: inputs made from half a megabyte take a second each, where small ones take
# microseconds and grow toward the length limit on their own. Says how it went in a line, or
# the end of its log.
fuzz() {
  local t=$1 corpus=$2
  shift 2
  replay "$t" || return 1
  mkdir -p "$corpus"
  if ! "$out/fuzz_$t" "$@" -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 \
       -artifact_prefix="$out/findings/$t-" "$corpus" "fuzz/corpus/$t" >"$out/fuzz_$t.log" 2>&1; then
    tail -n 40 "$out/fuzz_$t.log"
    echo "== fuzz_$t FOUND something: $out/fuzz_$t.log, $out/findings/"
    return 1
  fi
  echo "== fuzz_$t: the seeds, then $(grep -E '^stat::number_of_executed_units' "$out/fuzz_$t.log" | tr -s ' ' | cut -d' ' -f2) inputs"
}

status=0
if [ "$mode" = --runs ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  # A fixed seed: the check makes the same inputs every time, so it passes or fails for good.
  for t in "${targets[@]}"; do fuzz "$t" "$scratch/$t" -runs="$runs" -max_len=4096 -seed=1 || status=1; done
else
  pids=()
  for t in "${targets[@]}"; do
    fuzz "$t" "$out/corpus/$t" "${limit[@]}" -max_len=1048576 &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
fi
exit $status
