#!/usr/bin/env bash
# One damaged data set: a copy of the sample data with one file damaged, the game run headless
# on it for 100 frames with key presses. Passes when the game ends with exit code 0, or with 2
# and a message naming the file, without a sanitizer report and within the time limit.
#   damaged-data.sh BINARY_DIR FILE DAMAGE
# FILE is qarn.dat, an atlas of the set, qarn.sav (the save the title reads, made from the
# sample's win.sav) or a file inside the archive (it is then laid beside the archive as a loose
# file, which the game reads first). DAMAGE is one of
#   cut-header  the first 20 bytes only        cut-half   the first half
#   flip        every 61st byte inverted       huge       a size field made 0x7FFFFFF0
#   huge-block  the archive's first block claims 2 GB
#   bad-name    a name made invalid CP932      root-renamed  an XML table's root renamed
# and the damages of files that pass the first checks, after which the game must also name
# the file with its reason when it runs on:
#   sparse-block  (qarn.dat) env.xml's entry points to a new last block that claims 0xFFFFFFF0
#                 decoded bytes from 0x1C71C71C stored ones (within nine to one; sparse on disk)
#   sparse-3g     the file made 3 GiB long (sparse)
#   fifo          a FIFO in its place, with no writer: opening it must not wait
#   folder        a folder in its place
set -euo pipefail
bin=$(cd "$1" && pwd)
file=$2
damage=$3
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$bin/sample-data" "$work/data"
mkdir -p "$work/save"
target="$work/data/$file"
if [ "$file" = qarn.sav ]; then
  mkdir -p "$work/save/Quorvantis/qarn/save"
  target="$work/save/Quorvantis/qarn/save/qarn.sav"
  cp "$bin/sample-data/saves/win.sav" "$target"
elif [ ! -f "$target" ]; then
  "$bin/tools/qarn-tool" unpack "$work/data/qarn.dat" "$work/unpacked" >/dev/null
  [ -f "$work/unpacked/$file" ] || { echo "$file is not in the sample data"; exit 1; }
  cp "$work/unpacked/$file" "$target"
fi
size=$(stat -c %s "$target")

# Writes the bytes given as \x escapes at offset.
poke() { printf "$2" | dd of="$target" bs=1 seek="$1" conv=notrunc status=none; }
u32() { od -An -tu4 -j "$1" -N4 "$target" | tr -d ' '; }

case "$damage" in
  cut-header) truncate -s 20 "$target" ;;
  cut-half) truncate -s $((size / 2)) "$target" ;;
  flip)
    # One pass: a process per byte took minutes on the larger atlas.
    perl -0777 -pi -e 'for (my $at = 7; $at < length; $at += 61) { substr($_, $at, 1) ^= "\xff" }' "$target"
    ;;
  huge)
    case "$file" in
      qarn.dat) poke 0 '\xf0\xff\xff\x7f' ;;                      # entry count
      *.utx) poke 264 '\xf0\xff\xff\x7f'; poke 268 '\xf0\xff\xff\x7f' ;;  # payload sizes
      *.wav) poke 4 '\xf0\xff\xff\x7f'; poke 40 '\xf0\xff\xff\x7f' ;;     # RIFF and data sizes
      *) echo "no size field known in $file"; exit 1 ;;
    esac
    ;;
  huge-block)
    # The first stored file's decoded and stored sizes.
    block=$(u32 $((32 + 260)))
    poke $((block + 16)) '\xf0\xff\xff\x7f\xf0\xff\xff\x7f'
    ;;
  bad-name)
    case "$file" in
      qarn.dat) poke 32 '\x81\x7f\xff' ;;  # the first entry's name
      *.xml) sed -i '0,/<ROOT>/s//<ROOT><\x81\x7f\xff a="\x81\x7f"\/>/' "$target" ;;  # an element before the rest
      *) poke $((size / 2)) '\x81\x7f\xff' ;;
    esac
    ;;
  root-renamed) sed -i 's/<ROOT>/<R00T>/; s/<\/ROOT>/<\/R00T>/' "$target" ;;
  sparse-block)
    [ "$file" = qarn.dat ] || { echo "sparse-block damages qarn.dat only"; exit 1; }
    # The entry named env.xml gets a block header at the end of the file; the file grows,
    # sparse, to hold the stored bytes the header claims.
    perl -e '
      open(my $f, "+<:raw", $ARGV[0]) or die; my $size = -s $f;
      read($f, my $head, 4); my $count = unpack("V", $head);
      for my $i (0 .. $count - 1) {
        seek($f, 32 + $i * 272, 0); read($f, my $e, 272);
        next unless unpack("Z*", $e) eq "env.xml";
        seek($f, 32 + $i * 272 + 260, 0); print $f pack("V", $size);
        seek($f, $size, 0); print $f ("\0" x 16) . pack("VVV", 0xFFFFFFF0, 0x1C71C71C, 0) . ("\0" x 8);
        truncate($f, $size + 36 + 0x1C71C71C) or die; exit 0;
      }
      die "no env.xml entry\n";' "$target"
    ;;
  sparse-3g) truncate -s 3G "$target" ;;
  fifo) rm -f "$target"; mkfifo "$target" ;;
  folder) rm -f "$target"; mkdir "$target" ;;
  *) echo "unknown damage $damage"; exit 1 ;;
esac
# The name the game's messages give: the damaged file's, or the entry's the damage changed.
named=$(basename "$file")
case "$damage" in
  sparse-block) must_name=1 named=env.xml ;;
  sparse-* | fifo | folder) must_name=1 ;;
  *) must_name=0 ;;
esac

keys="$work/keys"
frame=3
for key in Return N Down Return M Down Return Escape S L Up Escape; do
  echo "$frame $key down" >> "$keys"
  echo "$((frame + 1)) $key up" >> "$keys"
  frame=$((frame + 8))
done

status=0
# The time bound also catches an open that waits on a FIFO.
(cd "$work" && timeout 120 "$bin/qarn" --data "$work/data" --save-dir "$work/save" --fixed-step --frames 100 \
  --seed 5 --keys "$keys" > "$work/out" 2>&1) || status=$?
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$work/out"; then
  cat "$work/out"
  echo "FAIL: a sanitizer report on $file damaged by $damage"
  exit 1
fi
case $status in
  0)
    if [ "$must_name" = 1 ] && ! grep -qF "$named" "$work/out"; then
      cat "$work/out"
      echo "FAIL: ran on without naming $named ($file damaged by $damage)"
      exit 1
    fi
    echo "ran 100 frames on $file damaged by $damage; what the game said of it:"
    grep -F "$named" "$work/out" | sort | uniq -c | sort -rn | head -5 || true
    ;;
  2)
    if grep -qF "$named" "$work/out"; then
      echo "refused to start, naming $named: $(grep -F "$named" "$work/out" | head -1)"
    else
      cat "$work/out"
      echo "FAIL: exit 2 without naming $named"
      exit 1
    fi
    ;;
  124) tail -20 "$work/out"; echo "FAIL: hang on $file damaged by $damage"; exit 1 ;;
  *) tail -40 "$work/out"; echo "FAIL: exit $status on $file damaged by $damage"; exit 1 ;;
esac
