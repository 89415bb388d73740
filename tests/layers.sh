#!/usr/bin/env bash
# The layers point down only. Each folder of src/ may include its own headers and those of
# the layers below it, and only the POSIX code (and main.cpp) may include system headers:
#   front/    -> front/ listing/ platform/
#   listing/  -> listing/ platform/
#   platform/ -> platform/
#   posix/    -> posix/ platform/
# C++ standard headers (no ".h") and the compiler's SIMD intrinsics are allowed everywhere.
set -u
src="${1:-${TAV_SOURCE_DIR:?}/src}"
status=0
check() {
  local folder=$1 allowed=$2 system=$3
  while IFS= read -r hit; do
    local file=${hit%%:*} rest=${hit#*:}
    local line=${rest%%:*} text=${rest#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
      local layer=${BASH_REMATCH[1]}
      [[ " $allowed " == *" $layer "* ]] && continue
      echo "$file:$line: $folder/ must not include $layer/: $text"
      status=1
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^>]+\.h)\> ]]; then
      local header=${BASH_REMATCH[1]}
      [[ $system == yes || $header == *intrin.h ]] && continue
      echo "$file:$line: $folder/ reaches the OS only through platform/: $text"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$src/$folder")
}
check front "front listing platform" no
check listing "listing platform" no
check platform "platform" no
check posix "posix platform" yes
((status == 0)) && echo "layers: every include points down"
exit $status
