# bash completion for tav_lst: the option words, in their "/" and "-" forms, and file names.
# Installed as share/bash-completion/completions/tav_lst; bash-completion loads it on the
# first <Tab> after "tav_lst".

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
  case $cur in
    --*)
      mapfile -t COMPREPLY < <(compgen -W "--help --version --" -- "$cur")
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "-h -nol -p -lc -off -w -b -m --help --version --" -- "$cur")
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
