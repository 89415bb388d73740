# Shared by the tests/e2e/spooler_*.sh scripts that list through the private CUPS server
# (cups_server.bash): the program run with its clock fixed, the queues waited on, a failure
# stop judged. Source it after e2e_lib.bash and cups_server.bash, with D the server's
# directory (inputs in $D/in, runs in $D/run).

# lst NAME [VAR=VALUE...] ARGS...: runs the program in $D/in with the clock fixed and the
# variables given (for the program only, not for lpstat and friends); its standard output
# in run/NAME.out, its standard error in run/NAME.err, its exit code in $rc.
lst() {
  local name=$1
  shift
  rc=0
  (cd "$D/in" && run_fixed "$@" >"$D/run/$name.out" 2>"$D/run/$name.err") || rc=$?
}

# Unfinished jobs on any queue (a job on a stopped queue stays here for ever).
pending_jobs() { lpstat -o 2>/dev/null || true; }
idle() { [ -z "$(pending_jobs)" ]; }
wait_idle() {
  wait_until 30 idle && return 0
  fail "jobs still pending: $(pending_jobs)"
  return 1
}
# The number of the job last made on QUEUE, finished or not.
last_job() { lpstat -W all -o "$1" | sed -n "s/^$1-\([0-9]*\) .*/\1/p" | sort -n | tail -n 1; }

# expect_failure NAME MESSAGE ADDRESS: the failure stop of the last run (exit 255, the
# report line on standard output).
expect_failure() {
  local name=$1 message=$2 address=$3 want got
  want="$message in module TAV_LST1 at address $address"
  [ "$rc" -eq 255 ] || fail "$name: exit code $rc, expected 255"
  got=$(tr -d '\r' <"$D/run/$name.out" | grep -v '^$' | tail -n 1)
  [ "$got" = "$want" ] || fail "$name: report '$got', expected '$want'"
}

# write_long_bas FILE: a BASIC program whose listing fails (one line is longer than a source line may be) after
# its job has been made and several pages sent.
write_long_bas() {
  {
    awk 'BEGIN { for (i = 1; i <= 4000; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }'
    head -c 40000 /dev/zero | tr '\0' X
    printf '\r\n'
  } >"$1"
}
