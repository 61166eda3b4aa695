#!/usr/bin/env bash
# Checks that no source file includes a header of a layer above its own, that no include climbs
# out of its folder with "../" (which would hide the layer it reaches), and that no client code
# outside platform/ includes a system or library header (the C++ standard library, zlib, Xerces
# and the compiler's intrinsics excepted). Exit 1 with the offending lines.
#   tools/check-layers.sh [ROOT]   ROOT defaults to the repository (tests pass a fixture tree)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# Lowest first; a layer may include its own headers and those of the layers before it. The
# script kit (simkin) includes nothing of the project.
layers="simkin platform net/coder app graphics ui net frontend world dialogs script client"

dirs=()
for layer in $layers; do [[ -d "$layer" ]] && dirs+=("$layer"); done
((${#dirs[@]})) || exit 0

# One pass: grep lists every include line as FILE:LINE, awk judges them all.
find "${dirs[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z \
  | xargs -0 -r grep -H -E '^[[:space:]]*#[[:space:]]*include' \
  | awk -v layers="$layers" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; i++) rank[order[i]] = i }
    function layer_of(path,   top) {
      if (path ~ /^net\/coder\//) return "net/coder"
      top = path; sub(/\/.*/, "", top)
      return top
    }
    {
      colon = index($0, ":")
      file = substr($0, 1, colon - 1)
      line = substr($0, colon + 1)
      own = layer_of(file)
      if (line ~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/) {
        target = line
        sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        if (target ~ /(^|\/)\.\.\//) {
          print file ": includes outside its folder: " target; bad = 1
        } else if (target ~ /\// && (layer_of(target) in rank) && rank[layer_of(target)] > rank[own]) {
          print file ": includes upward: " target; bad = 1
        }
      } else if (line ~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*</ && own != "platform") {
        hdr = line
        sub(/^[^<]*</, "", hdr); sub(/>.*/, "", hdr)
        if ((hdr ~ /\.h$/ || hdr ~ /\//) && hdr != "zlib.h" && hdr !~ /^xercesc\// \
            && hdr !~ /intrin\.h$/) {
          print file ": platform header outside platform/: <" hdr ">"; bad = 1
        }
      }
    }
    END { exit bad }'
