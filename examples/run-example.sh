#!/usr/bin/env bash
# Runs quelp on a fresh copy of the example host setup and shows what it wrote.
#   run-example.sh <path-to-quelp> [work-directory]
# The work directory (default in a source tree: run/example below the repository; an
# installed copy needs it given) is removed and made again on every run, so the
# repository itself never gains files. An existing directory is only replaced when it
# holds an earlier example run.
set -euo pipefail

usage="usage: run-example.sh <path-to-quelp> [work-directory]"
quelp="$(realpath "${1:?$usage}")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -n "${2:-}" ]; then
  work="$2"
elif [ -f "$here/../CMakeLists.txt" ]; then
  work="$here/../run/example"
else
  echo "$usage (give the work directory)" >&2
  exit 2
fi
if [ -e "$work" ] && [ ! -f "$work/QUELP.CFG" ] && [ -n "$(ls -A "$work" 2>/dev/null)" ]; then
  echo "run-example.sh: $work is not empty and holds no earlier example run; not replacing it" >&2
  exit 2
fi

rm -rf "$work"
mkdir -p "$work"
cp -R "$here/QUELP.CFG" "$here/host" "$work/"
cd "$work"
work="$(pwd)"

# The message bases the area list names: the netmail directory, a *.MSG directory and
# an empty JAM base (its 1024-byte header and three empty files).
mkdir -p host/netmail host/msgs/local
u32le() {
  local v=$1
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))"
  printf "\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"
}
{
  printf 'JAM\000'          # signature
  u32le "$(date +%s)"       # date created
  u32le 0                   # modification counter
  u32le 0                   # active messages
  u32le 4294967295          # password CRC: none
  u32le 1                   # number of the first message
  head -c 1000 /dev/zero    # reserved
} > host/msgs/quelptest.jhr
: > host/msgs/quelptest.jdt
: > host/msgs/quelptest.jdx
: > host/msgs/quelptest.jlr

# The copy is dated the day before, as a configuration written on an earlier day: today's
# date would mean "already ran today" to a run without /F, and the check says so.
touch -d "yesterday 12:00" QUELP.CFG

# Before the first run: the configuration check, then a preview of one day (New Year's
# Eve, so that the New Year message shows why it is not due). Neither writes anything.
echo "Checking the configuration in $work: quelp --check QUELP.CFG"
"$quelp" --check QUELP.CFG
echo
echo "Previewing a day: quelp --dry-run --date 2026-12-31 QUELP.CFG"
"$quelp" --dry-run --date 2026-12-31 QUELP.CFG
echo

echo "Running quelp in $work (forced with /F):"
status=0
"$quelp" QUELP.CFG /F || status=$?
echo
echo "quelp ended with exit code $status. Files of the message bases:"
for base in host/netmail host/msgs/local; do
  for f in "$base"/*; do
    [ -e "$f" ] || continue
    echo
    echo "== $f ($(stat -c %s "$f") bytes); its text:"
    # A stored message is a 190-byte header followed by the text; control lines begin
    # with character 1, shown here as ^A.
    tail -c +191 "$f" | tr -d '\000' | tr '\r' '\n' | sed 's/\x01/^A/g'
  done
done
echo
echo "== JAM base host/msgs/quelptest:"
ls -l host/msgs/quelptest.*
echo "Its message texts (names, addresses and control lines are in the header file):"
tr '\r' '\n' < host/msgs/quelptest.jdt
exit "$status"
