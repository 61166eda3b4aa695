#!/usr/bin/env bash
# The layer check on a small tree: one file of each fault and one clean file. It must name
# exactly the four faulty files, each with its fault, and pass the clean tree.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{simkin,platform,app,ui,frontend}
printf '#include <SDL.h>\n#include "platform/File.h"\n' >"$tree/platform/Window.cpp"
printf '#include "app/Event.h"\n#include "platform/File.h"\n#include <vector>\n#include <zlib.h>\n' >"$tree/ui/Clean.cpp"
printf '#include "frontend/MainMenuPane.h"\n' >"$tree/app/Upward.cpp"
printf '#include <vector>\n  #  include <SDL2/SDL.h>\n' >"$tree/ui/System.h"
printf '#include "../frontend/LoginDialogPane.h"\n' >"$tree/ui/Escape.cpp"
printf '#include "simkin/skRValue.h"\n#include "platform/File.h"\n#include <xercesc/dom/DOM.hpp>\n' >"$tree/simkin/Kit.cpp"
printf '#include "simkin/skRValue.h"\n' >"$tree/platform/Script.cpp"

status=0
out=$(bash "$check" "$tree") || status=$?
expected='app/Upward.cpp: includes upward: frontend/MainMenuPane.h
simkin/Kit.cpp: includes upward: platform/File.h
ui/Escape.cpp: includes outside its folder: ../frontend/LoginDialogPane.h
ui/System.h: platform header outside platform/: <SDL2/SDL.h>'
if [[ $status -ne 1 || "$out" != "$expected" ]]; then
  printf 'faulty tree: exit %s, output:\n%s\nexpected exit 1 and:\n%s\n' "$status" "$out" "$expected"
  exit 1
fi

rm "$tree/app/Upward.cpp" "$tree/ui/Escape.cpp" "$tree/ui/System.h" "$tree/simkin/Kit.cpp"
if ! out=$(bash "$check" "$tree"); then
  printf 'clean tree refused:\n%s\n' "$out"
  exit 1
fi
echo "layer check fixture: ok"
