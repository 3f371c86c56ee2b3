# bash completion for zorvel: its options, and game folders.
_zorvel() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --config-dir|--save-dir)
      COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --events|--font)
      COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --log)
      COMPREPLY=($(compgen -W "error warn info debug" -- "$cur")); return ;;
    --scale|--until)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--fullscreen --window --scale --config-dir --save-dir --log
      --headless --events --until --font --version --help" -- "$cur"))
  else
    COMPREPLY=($(compgen -d -- "$cur"))
  fi
}
complete -o filenames -F _zorvel zorvel
