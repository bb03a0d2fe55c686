#!/usr/bin/env bash
# One stage of ./test: runs the command with its output in build-logs/STAGE.log and says in
# one line how it went. A failing stage prints its log (the end of a long one) and fails.
# Usage: tools/test/stage.sh STAGE COMMAND...
set -uo pipefail
stage=$1; shift
mkdir -p build-logs
log=build-logs/$stage.log
start=$(date +%s)
echo "== $stage: started"
"$@" >"$log" 2>&1
status=$?
took=$(( $(date +%s) - start ))
if [ "$status" -ne 0 ]; then
  lines=$(wc -l <"$log")
  echo "== $stage: FAILED after $took s (exit $status); $log, $([ "$lines" -gt 600 ] && echo 'its last 600 lines' || echo 'in full'):"
  tail -n 600 "$log" | sed "s/^/[$stage] /"
  exit "$status"
fi
echo "== $stage: done in $took s"
