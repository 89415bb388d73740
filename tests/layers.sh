#!/usr/bin/env bash
# The layers point down only. Each folder of src/ may include its own headers and those of
# the layers below it, and only the POSIX code (and main.cpp) may include system headers:
#   front/    -> front/ listing/ platform/ text/
#   listing/  -> listing/ lexer/ platform/ text/
#   lexer/    -> lexer/ text/
#   platform/ -> platform/ text/
#   posix/    -> posix/ platform/ text/
#   text/     -> text/
# Within posix/, the screen and the printer include nothing of each other.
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
check front "front listing platform text" no
check listing "listing lexer platform text" no
check lexer "lexer text" no
check platform "platform text" no
check posix "posix platform text" yes
check text "text" no
for pair in "screen printer" "printer screen"; do
  set -- $pair
  while IFS= read -r hit; do
    echo "$hit: posix/$1/ must not include posix/$2/"
    status=1
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"posix/$2/" "$src/posix/$1")
done
# The libraries too: neither links the other.
for pair in "screen printer" "printer screen"; do
  set -- $pair
  if grep -qw "tav_$2" "$src/posix/$1/CMakeLists.txt"; then
    echo "$src/posix/$1/CMakeLists.txt: tav_$1 must not link tav_$2"
    status=1
  fi
done
((status == 0)) && echo "layers: every include points down"
exit $status
