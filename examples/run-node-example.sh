#!/usr/bin/env bash
# Runs quelp on a fresh copy of one of the example tosser nodes and shows what it wrote.
#   run-node-example.sh <path-to-quelp> husky|crashmail [work-directory]
# husky: a fidoconfig with an included area file (hpt's areas: a Squish, a JAM and a
# *.MSG area, netmail in a *.MSG directory); crashmail: crashmail.prefs (netmail in a JAM
# base). The work directory (default in a source tree: run/<node>-example below the
# repository) is made afresh on every run, and only replaced when it holds an earlier
# run of this script.
set -euo pipefail

usage="usage: run-node-example.sh <path-to-quelp> husky|crashmail [work-directory]"
quelp="$(realpath "${1:?$usage}")"
node="${2:?$usage}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
case "$node" in
  husky | crashmail) ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
if [ -n "${3:-}" ]; then
  work="$3"
elif [ -f "$here/../CMakeLists.txt" ]; then
  work="$here/../run/$node-example"
else
  echo "$usage (give the work directory)" >&2
  exit 2
fi
if [ -e "$work" ] && [ ! -f "$work/QUELP.CFG" ] && [ -n "$(ls -A "$work" 2>/dev/null)" ]; then
  echo "run-node-example.sh: $work is not empty and holds no earlier example run; not replacing it" >&2
  exit 2
fi

rm -rf "$work"
mkdir -p "$work"
cp -R "$here/$node/." "$work/"
cd "$work"
work="$(pwd)"
# The tosser's directories (and those of its areas quelp does not make).
mkdir -p in out msgbase/bad msgbase/dupe
# The configuration was written on an earlier day (today's date means "already ran").
touch -d "yesterday 12:00" QUELP.CFG

echo "The areas quelp sees in $work: quelp --areas QUELP.CFG"
"$quelp" --areas QUELP.CFG
echo
echo "Making the bases that are not there yet (the tosser would make them on its first toss):"
while read -r tag; do
  "$quelp" --create "$tag" QUELP.CFG || true
done < <("$quelp" --areas QUELP.CFG | awk 'NR > 1 && /--create/ { print $1 }')
echo
echo "Checking the configuration: quelp --check QUELP.CFG"
"$quelp" --check QUELP.CFG || true
echo
echo "Running quelp (forced with /F):"
status=0
"$quelp" QUELP.CFG /F || status=$?
echo
echo "quelp ended with exit code $status. What each area holds now:"
"$quelp" --areas QUELP.CFG | awk 'NR > 1 && /exists/ { print $1 }' | while read -r tag; do
  echo
  echo "== quelp --list $tag"
  "$quelp" --list "$tag" QUELP.CFG || true
done
exit "$status"
