#!/usr/bin/env bash
# Checks that no source file includes a header of a layer above its own, and that no client code
# outside platform/ includes a system or library header (the C++ standard library, zlib, Xerces
# and the compiler's intrinsics excepted). Exit 1 with the offending lines.
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest first; a layer may include its own headers and those of the layers before it. The
# script kit (simkin) includes nothing of the project.
layers=(simkin platform net/coder app graphics ui net frontend world dialogs script client)

layer_of() {  # path -> layer name
  case "$1" in
    net/coder/*) echo net/coder ;;
    net/*) echo net ;;
    dialogs/*) echo dialogs ;;
    *) echo "${1%%/*}" ;;
  esac
}

rank_of() {
  local i
  for i in "${!layers[@]}"; do [[ "${layers[$i]}" == "$1" ]] && { echo "$i"; return; }; done
  echo -1
}

status=0
for layer in "${layers[@]}"; do
  [[ -d "$layer" ]] || continue
  own=$(rank_of "$layer")
  while IFS= read -r file; do
    [[ "$(layer_of "$file")" == "$layer" ]] || continue
    while IFS= read -r line; do
      target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$line")
      if [[ -n "$target" && "$target" == */* ]]; then
        rank=$(rank_of "$(layer_of "$target")")
        if (( rank > own )); then
          echo "$file: includes upward: $target"
          status=1
        fi
      fi
      system=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' <<<"$line")
      if [[ -n "$system" && "$layer" != platform ]]; then
        case "$system" in
          *.h|*/*)
            case "$system" in
              zlib.h|xercesc/*|*intrin.h) ;;
              *) echo "$file: platform header outside platform/: <$system>"; status=1 ;;
            esac ;;
        esac
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$layer" -name '*.h' -o -name '*.cpp' | sort)
done
exit $status
