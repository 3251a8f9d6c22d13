# How many jobs play.sh and test.sh run at a time: JOBS from the environment (JOBS=3 ./play.sh),
# a whole number from 1 up, or as many as there are cores. Sourced by play.sh and test.sh,
# which check it before they install or build anything.
read_jobs() {
  JOBS=${JOBS:-$(nproc)}
  if ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): JOBS must be a whole number from 1 up, not '$JOBS'" >&2
    exit 1
  fi
}
