#!/usr/bin/env bash
# Outside inputs that pass the first checks: the game or the tool run on one of them must end
# by itself within the time bound, with its exit code and a message naming the file or option,
# and without a sanitizer report.
#   outside-inputs.sh BINARY_DIR CASE
# CASE is one of
#   keys-endless     --keys naming an endless character device (/dev/zero)
#   keys-fifo        --keys naming a FIFO nobody writes
#   trace-fifo       --trace naming a FIFO nobody reads
#   screenshot-fifo  a screenshot to a FIFO nobody reads: the run goes on, then exit 1
#   unpack-sparse    qarn-tool unpack of an archive whose block claims 0xFFFFFFF0 decoded bytes
#                    from 0x1C71C71C stored ones (sparse on disk)
#   pack-5g          qarn-tool pack of a folder holding a file of 5 GiB (sparse)
#   encode-fifo      qarn-tool lzss-encode of a FIFO nobody writes
#   list-outside     qarn-tool list of an archive (in a folder named 城) whose entry 黄城左右.scm
#                    points outside the file: both names are shown as they are, not garbled
#   unpack-no-memory qarn-tool unpack of a 200 MiB block under a 150 MB address-space limit
set -euo pipefail
bin=$(cd "$1" && pwd)
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$bin/tools/qarn-tool"
export bin work tool  # for the run below, in a shell of its own under the time bound
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
need_display() { [ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }; }
game() { "$bin/qarn" --data "$bin/sample-data" --save-dir "$work/save" --fixed-step "$@"; }

# A small archive of two files, made by the tool itself.
small_archive() {
  mkdir -p "$work/src"
  printf 'function main() end\n' > "$work/src/黄城左右.scm"
  printf '<ROOT/>\n' > "$work/src/a.xml"
  "$tool" pack "$work/x.dat" "$work/src" > /dev/null
}
# The offset field of the archive's entry number $1 (from 0).
entry_offset_at() { echo $((32 + $1 * 272 + 260)); }
poke_u32() {  # FILE OFFSET VALUE
  perl -e 'open(my $f, "+<:raw", $ARGV[0]) or die; seek($f, $ARGV[1], 0); print $f pack("V", $ARGV[2]);' "$@"
}

expect_code=0
expect_text=""
case "$case_name" in
  keys-endless)
    need_display
    expect_code=2 expect_text="/dev/zero.*not a regular file"
    run() { game --frames 5 --keys /dev/zero; }
    ;;
  keys-fifo)
    need_display
    mkfifo "$work/keys"
    expect_code=2 expect_text="$work/keys.*not a regular file"
    run() { game --frames 5 --keys "$work/keys"; }
    ;;
  trace-fifo)
    need_display
    mkfifo "$work/trace"
    expect_code=2 expect_text="trace file $work/trace"
    run() { game --frames 5 --trace "$work/trace"; }
    ;;
  screenshot-fifo)
    need_display
    mkfifo "$work/shot.png"
    expect_code=1 expect_text="screenshot $work/shot.png could not be written"
    run() { game --frames 5 --screenshot "3:$work/shot.png"; }
    ;;
  unpack-sparse)
    small_archive
    size=$(stat -c %s "$work/x.dat")
    poke_u32 "$work/x.dat" "$(entry_offset_at 1)" "$size"
    perl -e 'open(my $f, ">>:raw", $ARGV[0]) or die; print $f ("\0" x 16) . pack("VVV", 0xFFFFFFF0, 0x1C71C71C, 0) . ("\0" x 8);' "$work/x.dat"
    truncate -s $((size + 36 + 0x1C71C71C)) "$work/x.dat"
    expect_code=1 expect_text="黄城左右.scm: 4294967280 bytes, more than the 256 MiB"
    run() { "$tool" unpack "$work/x.dat" "$work/out"; }
    ;;
  pack-5g)
    mkdir -p "$work/src"
    truncate -s 5G "$work/src/big.bin"
    expect_code=1 expect_text="$work/src/big.bin: 5368709120 bytes, more than the 256 MiB"
    run() { "$tool" pack "$work/x.dat" "$work/src"; }
    ;;
  encode-fifo)
    mkfifo "$work/in"
    expect_code=1 expect_text="cannot read $work/in: not a regular file"
    run() { "$tool" lzss-encode "$work/in" "$work/out"; }
    ;;
  list-outside)
    small_archive
    poke_u32 "$work/x.dat" "$(entry_offset_at 1)" 4000000000
    mkdir "$work/城"
    mv "$work/x.dat" "$work/城/x.dat"
    expect_code=0 expect_text="archive $work/城/x.dat: entry 黄城左右.scm points outside the file"
    run() { "$tool" list "$work/城/x.dat"; }
    ;;
  unpack-no-memory)
    # A block within the bound, whose memory a limit on the address space denies.
    ! ldd "$tool" | grep -q libasan || { echo "the sanitizer's shadow memory takes no address-space limit"; exit 77; }
    small_archive
    size=$(stat -c %s "$work/x.dat")
    poke_u32 "$work/x.dat" "$(entry_offset_at 1)" "$size"
    perl -e 'open(my $f, ">>:raw", $ARGV[0]) or die; print $f ("\0" x 16) . pack("VVV", 200 << 20, 200 << 20, 1) . ("\0" x 8);' "$work/x.dat"
    truncate -s $((size + 36 + (200 << 20))) "$work/x.dat"
    expect_code=1 expect_text="黄城左右.scm: no memory for its 209715200 bytes"
    run() { ulimit -v 150000 && "$tool" unpack "$work/x.dat" "$work/out"; }
    ;;
  *) echo "unknown case $case_name"; exit 1 ;;
esac

status=0
timeout 60 bash -c "$(declare -f run game); run" > "$work/out.txt" 2>&1 || status=$?
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$work/out.txt"; then
  cat "$work/out.txt"
  echo "FAIL: a sanitizer report in $case_name"
  exit 1
fi
if [ "$status" = 124 ]; then
  cat "$work/out.txt"
  echo "FAIL: $case_name did not end within 60 s"
  exit 1
fi
if [ "$status" != "$expect_code" ] || ! grep -qE -- "$expect_text" "$work/out.txt"; then
  cat "$work/out.txt"
  echo "FAIL: $case_name ended with $status, expected $expect_code and a line matching: $expect_text"
  exit 1
fi
echo "$case_name: exit $status; $(grep -E -- "$expect_text" "$work/out.txt" | head -1)"
