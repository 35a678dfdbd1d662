#!/usr/bin/env bash
# Runs the real program on generated setups and prints what a message costs it: system
# calls per message by kind (net of a run that posts nothing), the bytes it reads of the
# configuration and of the area list against their sizes, and the time per message with
# and without fsync (eatmydata), a JAM area's against a Squish area's, and in a *.MSG
# area holding many messages against an empty one.
#   syscalls.sh <path-to-quelp> [messages] [stored]
# messages: how many the runs post (255); stored: how many messages the well-filled *.MSG
# area holds (10000).
# Needs strace; the eatmydata comparison is left out when eatmydata is missing.
set -euo pipefail

quelp="$(realpath "${1:?usage: syscalls.sh <path-to-quelp> [messages] [stored]}")"
count="${2:-255}"
stored="${3:-10000}"
command -v strace >/dev/null || { echo "syscalls.sh: strace is needed" >&2; exit 1; }
if ! strace -o /dev/null true 2>/dev/null; then
  # A container may forbid tracing; the figures cannot be had there.
  echo "syscalls.sh: strace cannot trace here, nothing measured" >&2
  exit 0
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/quelp-syscalls-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

u32le() {
  local v=$1
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $(((v >> 8) & 255)))"
  printf "\\x$(printf %02x $(((v >> 16) & 255)))\\x$(printf %02x $(((v >> 24) & 255)))"
}

# Fresh, empty message bases: the netmail directory, a *.MSG area and a JAM area; with a
# number argument the *.MSG area starts with that many stored messages.
make_bases() {
  rm -rf host/netmail host/msgs
  mkdir -p host/netmail host/msgs/local
  {
    printf 'JAM\000'
    u32le 1700000000
    u32le 0
    u32le 0
    u32le 4294967295
    u32le 1
    head -c 1000 /dev/zero
  } >host/msgs/echo.jhr
  : >host/msgs/echo.jdt
  : >host/msgs/echo.jdx
  : >host/msgs/echo.jlr
  # An empty Squish base: the 256-byte base header (next unique id 1, frames to start at
  # 256, frame headers of 28 bytes) and an empty index.
  {
    printf '\000\001\000\000'
    head -c 16 /dev/zero
    u32le 1
    head -c 96 /dev/zero
    u32le 256
    head -c 6 /dev/zero
    printf '\034\000'
    head -c 124 /dev/zero
  } >host/msgs/squish.sqd
  : >host/msgs/squish.sqi
  local i
  for ((i = 1; i <= ${1:-0}; i++)); do printf '%0400d' 0 >"host/msgs/local/$i.msg"; done
}

# The area list: 98 other areas first, so a lookup reads the whole list.
mkdir -p host
{
  echo "% Area list of the generated host"
  for ((i = 1; i <= 98; i++)); do printf 'msgs/other%03d  OTHER.%03d  *.MSG  area %d\n' "$i" "$i" "$i"; done
  echo "msgs/local      LOCAL      *.MSG  local area"
  echo "msgs/echo       ECHO       JAM    echo area"
  echo "msgs/squish     SQUISH     Squish squish area"
} >host/TM.BBS

# write_config FILE NUMMSGS AREA... : one section per message, the areas taken in turn.
write_config() {
  local file=$1 number=$2
  shift 2
  local areas=("$@") n
  {
    printf '[General]\r\nTMPATH host/\r\nTMBBS TM.BBS\r\nNUMMSGS %d\r\n' "$number"
    for ((n = 1; n <= count; n++)); do
      printf '\r\n[MESSAGE-%d]\r\n%% message %d\r\nSENDDATE 00-00 ALL\r\n' "$n" "$n"
      printf 'SENDERNAME Bench Sysop\r\nSENDERADDRESS 2:280/5555.0\r\nRECNAME All\r\n'
      printf 'RECADDRESS 2:280/1.0\r\nSUBJECT Notice %d\r\nAREA %s\r\n' "$n" "${areas[$(((n - 1) % ${#areas[@]}))]}"
      printf 'ORIGIN The Bench BBS\r\nMSGTEXT A line of text as a canned message carries it.\r\n'
      printf 'MSGTEXT And a second one.\r\n'
    done
  } >"$file"
}

# calls_of FILE: "syscall calls" lines of an strace -c summary.
calls_of() {
  awk '$1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" { print $NF, $4 }' "$1"
}

# per_message LABEL MESSAGES AREA [STORED]: system calls per message by kind, net of a
# run of the same configuration that posts nothing.
per_message() {
  local label=$1 messages=$2 area=$3 stored=${4:-0}
  local saved_count=$count
  count=$messages
  write_config full.cfg "$messages" "$area"
  write_config none.cfg 0 "$area"
  count=$saved_count
  make_bases "$stored"
  strace -f -c -o none.txt "$quelp" none.cfg /F >/dev/null
  make_bases "$stored"
  strace -f -c -o full.txt "$quelp" full.cfg /F >/dev/null
  join -a1 -e0 -o 0,1.2,2.2 <(calls_of full.txt | sort) <(calls_of none.txt | sort) |
    awk -v n="$messages" '{ d = ($2 - $3) / n; if (d > 0.005) printf "%.1f %s\n", d, $1 }' |
    sort -k1,1nr >kinds.txt
  awk -v label="$label" '
    { total += $1; kinds = kinds " " $2 " " $1 }
    END { printf "%-22s %7.1f per message:%s\n", label, total, kinds }' kinds.txt
}

echo "== system calls per message ($count messages, net of a run posting none)"
per_message "netmail (*.MSG)" "$count" NETMAIL
per_message "*.MSG area" "$count" LOCAL
per_message "JAM area" "$count" ECHO
per_message "Squish area" "$count" SQUISH
per_message "*.MSG, $stored stored" "$count" LOCAL "$stored"

echo "== bytes read per run ($count messages: netmail, *.MSG and JAM in turn)"
write_config mixed.cfg "$count" NETMAIL LOCAL ECHO
make_bases
strace -f -y -e trace=read,pread64 -o reads.txt "$quelp" mixed.cfg /F >/dev/null
for pair in "configuration:mixed.cfg" "area list:TM.BBS"; do
  label=${pair%%:*} file=${pair#*:}
  size=$(stat -c %s "$(find . -maxdepth 2 -name "$file" | head -n1)")
  read_bytes=$(awk -v f="/$file>" 'index($0, f) { sub(/.*= /, ""); if ($1 + 0 > 0) s += $1 } END { print s + 0 }' reads.txt)
  printf '%-14s %9d bytes read, file %7d bytes, %.1f times its size\n' "$label" "$read_bytes" "$size" "$(awk -v a="$read_bytes" -v b="$size" 'BEGIN { print a / b }')"
done

# run_ms CONFIG [PREFIX...]: the best of five wall times of a run, in milliseconds, each
# on fresh bases (the *.MSG area holding $held messages).
held=0
run_ms() {
  local config=$1 best="" start end i
  shift
  for ((i = 0; i < 5; i++)); do
    make_bases "$held"
    # The bases' files written back before the clock starts, so that the run does not pay
    # for the writing of the messages made for it.
    sync
    start=$(date +%s%N)
    "$@" "$quelp" "$config" /F >/dev/null
    end=$(date +%s%N)
    if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e6 }'
}

# per_message_ms CONFIG [PREFIX...]: milliseconds per message of the run, net of the run
# posting none.
per_message_ms() {
  local full none config=$1
  shift
  full=$(run_ms "$config" "$@")
  none=$(run_ms none.cfg "$@")
  awk -v f="$full" -v z="$none" -v n="$count" 'BEGIN { printf "%.3f ms (run %.1f ms, start-up %.1f ms)", (f - z) / n, f, z }'
}

echo "== time per message ($count messages, mixed, best of five, net of a run posting none)"
write_config none.cfg 0 NETMAIL LOCAL ECHO
printf 'with fsync:    %s\n' "$(per_message_ms mixed.cfg)"
if command -v eatmydata >/dev/null; then
  printf 'without fsync: %s (eatmydata)\n' "$(per_message_ms mixed.cfg eatmydata)"
else
  echo "without fsync: eatmydata not installed"
fi

# The same number of messages into the *.MSG area, empty and holding $stored messages: a
# save numbers its message from the listing kept for the run, so the size of the
# directory should cost next to nothing.
echo "== time per message in a *.MSG area ($count messages, best of five, net of a run posting none)"
write_config local.cfg "$count" LOCAL
write_config none.cfg 0 LOCAL
ms_of() { awk '{ print $1 }' <<<"$1"; }
# compare_area LABEL [PREFIX...]: the empty area against the filled one.
compare_area() {
  local label=$1 empty filled
  shift
  held=0
  empty=$(per_message_ms local.cfg "$@")
  held=$stored
  filled=$(per_message_ms local.cfg "$@")
  printf '%-14s empty %s\n' "$label" "$empty"
  printf '%-14s %d stored %s, %.2f times the empty area\n' "" "$stored" "$filled" \
    "$(awk -v a="$(ms_of "$filled")" -v b="$(ms_of "$empty")" 'BEGIN { print (b > 0 ? a / b : 0) }')"
}
compare_area "with fsync:"
if command -v eatmydata >/dev/null; then
  compare_area "without fsync:" eatmydata
else
  echo "without fsync: eatmydata not installed"
fi
held=0

echo "== JAM against Squish (time per message, $count messages each, best of five, net of a run posting none)"
for pair in "JAM:ECHO" "Squish:SQUISH"; do
  label=${pair%%:*} area=${pair#*:}
  write_config one.cfg "$count" "$area"
  write_config none.cfg 0 "$area"
  full=$(run_ms one.cfg)
  none=$(run_ms none.cfg)
  awk -v l="$label" -v f="$full" -v z="$none" -v n="$count" \
    'BEGIN { printf "%-7s %.3f ms per message (run %.1f ms)\n", l, (f - z) / n, f }'
done
