# bash completion for tav_lst: the option words, in their "/" and "-" forms, the Unix
# options with their values, and file names. Installed as
# share/bash-completion/completions/tav_lst; bash-completion loads it on the first <Tab>
# after "tav_lst". Example: tav_lst prog.c /lc /p --n-up=2 prints two pages a sheet.

# The Unix options; those that take a value end in "=".
_tav_lst_long="--help --version -- --tabs= --highlight= --paper= --landscape --n-up= --pages="

_tav_lst() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _tav_lst_files "$cur"
      return 0
    fi
    # --help and --version end the command: nothing more to complete.
    [[ ${COMP_WORDS[i]} == --help || ${COMP_WORDS[i]} == --version ]] && return 0
  done
  case $prev in
    [/-][wWbBmM]) return 0 ;;  # the number of /w, /b or /m
  esac
  # A Unix option's value: after "--name=" (which bash may have split at "=" into
  # "--name", "=" and the value), or as the next word after "--name".
  local option="" value=$cur prefix=""
  if [[ $cur == --*=* ]]; then
    option=${cur%%=*} value=${cur#*=} prefix="$option="
  elif [[ $cur == = ]]; then
    option=$prev value=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  else
    case $prev in
      --tabs | --highlight | --paper | --n-up | --pages) option=$prev ;;
    esac
  fi
  if [[ -n $option ]]; then
    _tav_lst_values "$option" "$value" "$prefix"
    return 0
  fi
  case $cur in
    --*)
      mapfile -t COMPREPLY < <(compgen -W "$_tav_lst_long" -- "$cur")
      [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "-h -nol -p -lc -off -w -b -m $_tav_lst_long" -- "$cur")
      ;;
    /*)
      # An option word or an absolute path: both are offered.
      mapfile -t COMPREPLY < <(compgen -W "/h /nol /p /lc /off /w /b /m" -- "$cur")
      _tav_lst_files "$cur" append
      ;;
    *)
      _tav_lst_files "$cur"
      ;;
  esac
  return 0
}

# _tav_lst_values OPTION VALUE PREFIX: the values of OPTION that complete VALUE, each after
# PREFIX ("--name=" when the word was not split at "=").
_tav_lst_values() {
  local values=""
  case $1 in
    --tabs) values="2 4 8" ;;
    --highlight) values="auto always never" ;;
    --n-up) values="1 2 4" ;;
    --paper)
      # The names libpaper knows, where its tool is installed.
      values=$(paperconf -a 2>/dev/null || paper --all --no-size 2>/dev/null)
      [[ -n $values ]] || values="a4 letter legal a3 a5"
      ;;
  esac
  local v
  for v in $(compgen -W "$values" -- "$2"); do COMPREPLY+=("$3$v"); done
  return 0
}

# _tav_lst_files WORD [append]: the files and directories that complete WORD.
_tav_lst_files() {
  local files
  mapfile -t files < <(compgen -f -- "$1")
  if [[ ${2:-} == append ]]; then
    COMPREPLY+=("${files[@]}")
  else
    COMPREPLY=("${files[@]}")
  fi
  # Directories get their "/" and names are quoted as file names.
  ((${#files[@]} > 0)) && compopt -o filenames 2>/dev/null
  return 0
}

complete -F _tav_lst tav_lst
