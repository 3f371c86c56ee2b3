# bash completion for zrv: its commands, their options, and files.
_zrv() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  if [[ $COMP_CWORD -eq 1 ]]; then
    COMPREPLY=($(compgen -W "list extract pack script picture wady anim cursor build lint new
      --help" -- "$cur"))
    return
  fi
  local options=""
  case ${COMP_WORDS[1]} in
    extract) options="--convert" ;;
    pack) options="--script --media --width --raw" ;;
    script) [[ $COMP_CWORD -eq 2 ]] && options="compile decompile" ;;
    picture) [[ $COMP_CWORD -eq 2 ]] && options="encode decode" || options="--run --no-run --delta --no-delta" ;;
    wady) [[ $COMP_CWORD -eq 2 ]] && options="encode decode" || options="--block --byte --scale --loop-start" ;;
    anim) [[ $COMP_CWORD -eq 2 ]] && options="build info" ;;
    cursor) [[ $COMP_CWORD -eq 2 ]] && options="build" || options="--rate --hotspot" ;;
    build) options="-q --quiet --json --archive --depfile --stamp" ;;
    new) options="--title --font" ;;
  esac
  options="$options --help"
  if [[ $cur == -* || ( $COMP_CWORD -eq 2 && $options == [a-z]* ) ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _zrv zrv
