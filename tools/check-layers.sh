#!/usr/bin/env bash
# Checks the include rules of the tree:
#   - a subsystem folder includes only its own layer and the layers below it
#       platform < app, media < data < ui < app/actions < battle, staging, field, script < app/main
#     (a sub-folder belongs to its subsystem's layer unless it has a layer of its own, as the
#     timed actions in app/actions/ and the composition root in app/main/ have; tools/ and
#     tests/ stand outside the layers and may include anything of the game);
#   - only platform/ includes the desktop and codec libraries (SDL, GL, epoxy, FreeType,
#     fontconfig, iconv, png, uuid, vorbis, ogg), in the game folders, tools/ and tests/ alike.
# Every include that breaks a rule must have its own line, with a reason, in the exception list.
#
# usage: tools/check-layers.sh [ROOT [EXCEPTIONS]]
#   ROOT defaults to the tree this script lives in, EXCEPTIONS to ROOT/tools/layers.txt.
# Prints FILE:LINE: and the rule for each fault and exits with 1; exits with 0 when clean,
# with 2 on a bad call or a malformed exception list.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
list=${2:-$root/tools/layers.txt}
if [ $# -gt 2 ] || [ ! -d "$root" ] || [ ! -f "$list" ]; then
  echo "usage: tools/check-layers.sh [ROOT [EXCEPTIONS]] (ROOT a folder, EXCEPTIONS a file)" >&2
  exit 2
fi
list=$(cd "$(dirname "$list")" && pwd)/$(basename "$list")
cd "$root"

folders=()
for d in platform app media data ui battle staging field script tools tests; do
  [ -d "$d" ] && folders+=("$d")
done
if [ ${#folders[@]} -eq 0 ]; then
  echo "check-layers: no subsystem folders under $root" >&2
  exit 2
fi

# The sources in a fixed order; one line per file ("F path"), then one per include directive
# ("path:line:text").
mapfile -t sources < <(find "${folders[@]}" -type f \( -name "*.h" -o -name "*.hpp" -o -name "*.cpp" -o -name "*.cc" -o -name "*.inc" \) | LC_ALL=C sort)
{
  printf "F %s\n" "${sources[@]}"
  [ ${#sources[@]} -eq 0 ] || LC_ALL=C grep -nHE "^[[:space:]]*#[[:space:]]*include" "${sources[@]}" || true
} | LC_ALL=C awk -v list="$list" -v listname="${2:-tools/layers.txt}" '
function fail(msg) { print msg; faults++ }
function top(path,   i) { i = index(path, "/"); return i ? substr(path, 1, i - 1) : path }
# The layer unit a path belongs to: the longest layered folder it lies in ("app/actions" for
# app/actions/X.h, "app" for app/X.h), or "" outside the layers.
function unit(path,   k, best) {
  best = ""
  for (k in layer) if (index(path "/", k "/") == 1 && length(k) > length(best)) best = k
  return best
}
function dir(path,   i) { for (i = length(path); i > 0; i--) if (substr(path, i, 1) == "/") return substr(path, 1, i - 1); return "" }
# Folds "." and ".." out of a relative path; "" when it would leave the tree.
function normal(path,   n, parts, out, m, i) {
  n = split(path, parts, "/"); m = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") { if (m == 0) return ""; m--; continue }
    out[++m] = parts[i]
  }
  path = ""
  for (i = 1; i <= m; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
# The library family an included name belongs to, or "".
function family(name) {
  if (name ~ /^FT_[A-Z0-9_]*$/ || name ~ /^(ft2build\.h|freetype2?\/)/) return "freetype"
  if (name ~ /^(SDL2\/|SDL[_.])/) return "SDL"
  if (name ~ /^(GL|GLES[0-9]*|KHR|EGL)\//) return "GL"
  if (name ~ /^epoxy\//) return "epoxy"
  if (name ~ /^fontconfig\//) return "fontconfig"
  if (name ~ /^iconv\.h$/) return "iconv"
  if (name ~ /^(png\.h|pngconf\.h|libpng[0-9]*\/)/) return "png"
  if (name ~ /^uuid\//) return "uuid"
  if (name ~ /^vorbis\//) return "vorbis"
  if (name ~ /^ogg\//) return "ogg"
  return ""
}
# An exception names a file or a folder (ending in "/") and a header, a folder of headers
# (ending in "/") or, for libraries, a family.
function covers(pattern, value) {
  if (pattern ~ /\/$/) return substr(value, 1, length(pattern)) == pattern
  return pattern == value
}
function excused(kind, file, target, fam,   i) {
  for (i = 1; i <= nex; i++) {
    if (exkind[i] != kind || !covers(exfile[i], file)) continue
    if (covers(extarget[i], target) || (kind == "library" && extarget[i] == fam)) { used[i] = 1; return 1 }
  }
  return 0
}
function skipped(file,   i) {
  for (i = 1; i <= nskip; i++) if (covers(skip[i], file)) return 1
  return 0
}
BEGIN {
  layer["platform"] = 0; layer["app"] = 1; layer["media"] = 1; layer["data"] = 2; layer["ui"] = 3
  layer["app/actions"] = 4
  layer["battle"] = 5; layer["staging"] = 5; layer["field"] = 5; layer["script"] = 5
  layer["app/main"] = 6
  split("SDL GL epoxy freetype fontconfig iconv png uuid vorbis ogg", names, " ")
  for (i in names) known[names[i]] = 1
  bad = 0; n = 0
  while ((getline line < list) > 0) {
    n++
    sub(/\r$/, "", line)
    if (line ~ /^[ \t]*(#|$)/) continue
    k = split(line, w, /[ \t]+/)
    if (w[1] == "skip" && k >= 3) { skip[++nskip] = w[2]; skipline[nskip] = n; continue }
    if ((w[1] == "upward" || w[1] == "library") && k >= 4) {
      nex++; exkind[nex] = w[1]; exfile[nex] = w[2]; extarget[nex] = w[3]; exline[nex] = n
      if (w[1] == "upward" && !(top(w[3]) in layer)) {
        print listname ":" n ": an upward exception names a header of a subsystem folder, not \"" w[3] "\""; bad++
      }
      if (w[1] == "library" && w[3] !~ /[.\/]/ && !(w[3] in known)) {
        print listname ":" n ": \"" w[3] "\" is neither a header nor a library family"; bad++
      }
      continue
    }
    print listname ":" n ": expected \"upward FILE HEADER REASON\", \"library FILE HEADER-OR-FAMILY REASON\" or \"skip FOLDER/ REASON\""
    bad++
  }
  if (bad) exit 2
}
/^F / {
  file = substr($0, 3)
  if (file != "" && !skipped(file)) files++
  next
}
{
  # path:line:text; paths hold no colon in this tree.
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2); lineno = rest; sub(/:.*/, "", lineno)
  text = substr(rest, length(lineno) + 2)
  if (skipped(file)) next
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
  quoted = 0
  if (match(text, /^"[^"]*"/)) { name = substr(text, 2, RLENGTH - 2); quoted = 1; shown = substr(text, 1, RLENGTH) }
  else if (match(text, /^<[^>]*>/)) { name = substr(text, 2, RLENGTH - 2); shown = substr(text, 1, RLENGTH) }
  else { name = text; sub(/[ \t\/].*/, "", name); shown = name }
  where = file ":" lineno ": "
  from = unit(file)

  fam = family(name)
  if (fam != "" && from != "platform" && !excused("library", file, name, fam)) {
    fail(where "includes " shown " (" fam "), which only platform/ may include; no exception in " listname)
  }

  if (from == "") next
  target = name
  if (quoted && !(top(target) in layer)) target = normal(dir(file) "/" target)
  to = unit(target)
  if (to == "" || layer[to] <= layer[from]) next
  if (!excused("upward", file, target, "")) {
    fail(where "includes \"" target "\" upward (" from "/, layer " layer[from] " -> " to "/, layer " layer[to] "); no exception in " listname)
  }
}
END {
  if (bad) exit 2
  if (files == 0) { print "check-layers: no source files found"; exit 2 }
  for (i = 1; i <= nex; i++) if (!used[i]) print listname ":" exline[i] ": note: no include uses this exception" > "/dev/stderr"
  if (faults) { print faults " include fault(s); fix the include or add an exception with its reason to " listname; exit 1 }
  print "check-layers: " files " files, includes follow the layers"
}'
