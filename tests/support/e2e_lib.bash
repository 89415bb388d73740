# Shared by every tests/e2e/*.sh script: counting failures, skipping for a missing tool,
# the fixed clock, and waiting with a deadline. Source it first; the other helpers
# (screen_tmux.bash, spooler_run.bash, cups_server.bash) build on it.
set -euo pipefail
: "${TAV_LST:?}" "${TAV_SOURCE_DIR:?}"

FAILURES=0
# fail MESSAGE...: one failure, said on standard error; the script goes on.
fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# finish: the script's end: exit 1 after any failure, else "ok" and 0.
finish() {
  if ((FAILURES > 0)); then
    echo "$FAILURES failure(s)" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}

# skip SENTENCE: the test cannot run here; CTest counts exit 77 as skipped.
skip() {
  echo "skipped: $*"
  exit 77
}

# The preloaded clock library, found where Debian puts it for this machine's ABI.
FAKETIME_LIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)

# skip_unless TOOL...: skips the script unless every tool is there. A tool is a command
# name, or one of the words faketime (the clock library), cupsd (the CUPS server) and
# cups-filters (CUPS's text and PDF filters).
skip_unless() {
  local tool
  for tool in "$@"; do
    case $tool in
      faketime) [ -n "$FAKETIME_LIB" ] || skip "faketime is not installed (scripts/install-test-deps.sh installs it)" ;;
      cupsd) [ -x /usr/sbin/cupsd ] || skip "cupsd is not installed (scripts/install-test-deps.sh installs it)" ;;
      cups-filters) [ -x /usr/lib/cups/filter/texttopdf ] ||
        skip "cups-filters is not installed (scripts/install-test-deps.sh installs it)" ;;
      *) command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed" ;;
    esac
  done
}

# The fixed clock of every golden header (12-22-1991 09:05:07, UTC), as VAR=VALUE words for
# env: `env "${FIXED_CLOCK[@]}" "$TAV_LST" ...`. The files keep their real (set) dates.
FIXED_CLOCK=(LD_PRELOAD="$FAKETIME_LIB" FAKETIME='1991-12-22 09:05:07' FAKETIME_DONT_FAKE_MONOTONIC=1
  NO_FAKE_STAT=1 TZ=UTC)

# run_fixed [VAR=VALUE...] ARGS...: the program on ARGS with the clock fixed and the
# variables given (for the program alone), no standard input, 60 s at most; the caller
# redirects its output. Its status is the program's.
run_fixed() {
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
    vars+=("$1")
    shift
  done
  env "${FIXED_CLOCK[@]}" "${vars[@]}" timeout 60 "$TAV_LST" "$@" </dev/null
}

# wait_until LIMIT COMMAND...: runs COMMAND every 20 ms until it succeeds (status 0) or LIMIT
# seconds (a decimal allowed) have passed; the status is COMMAND's last.
wait_until() {
  local limit=$1
  shift
  local deadline
  deadline=$(($(date +%s%N) / 1000000 + $(awk -v l="$limit" 'BEGIN { printf "%d", l * 1000 }')))
  until "$@"; do
    (($(date +%s%N) / 1000000 < deadline)) || return 1
    sleep 0.02
  done
}
