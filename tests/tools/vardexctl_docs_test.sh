#!/usr/bin/env bash
# Every command vardexctl --help lists is in its manual page and its bash completion; the page
# renders without warnings, and (where bash-completion is installed) completion offers the
# commands, sub-commands and actions.
# Usage: vardexctl_docs_test.sh VARDEXCTL SOURCE_FOLDER_OF_VARDEXCTL
set -euo pipefail
ctl=$1
page=$2/vardexctl.1
completion=$2/vardexctl.bash-completion
fail() { echo "FAIL: $*" >&2; exit 1; }

commands=$("$ctl" --help | sed -n '/^commands:/,/^$/p' | sed '1d;$d' | cut -c3-14 | sed 's/ *$//')
[ "$(echo "$commands" | wc -l)" -ge 19 ] || fail "--help lists: $commands"
# The command words the completion offers (its "commands" list, over two lines).
offered=$(sed -n '/local commands="/,/"/p' "$completion" | tr -d '"\n' | sed 's/.*commands=//')
while read -r word sub; do
  grep -Eq "^\.(B|BR|BI) \"?$word${sub:+ $sub}\\b" "$page" ||
    fail "the manual page has no entry for '$word${sub:+ $sub}'"
  [[ " $offered " == *" $word "* ]] || fail "the completion does not offer '$word'"
  [ -z "$sub" ] || grep -q "\\b$sub\\b" "$completion" ||
    fail "the completion does not offer '$word $sub'"
done <<<"$commands"
help=$("$ctl" --help)
for code in 0 1 2 3 64; do
  grep -Eq "^  $code +" <<<"$help" || fail "--help does not explain exit code $code"
  grep -Eq "^\.B $code$" "$page" || fail "the manual page does not explain exit code $code"
done

if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
fi

if [ -f /usr/share/bash-completion/bash_completion ]; then
  # shellcheck disable=SC1091
  source /usr/share/bash-completion/bash_completion
  # shellcheck disable=SC1090
  source "$completion"
  complete_words() {  # the words of a command line, the last one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vardexctl vardexctl "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}" 2>/dev/null
    echo "${COMPREPLY[*]}"
  }
  # bash splits words at ':', so a completion after "mouse:" comes without its prefix.
  while IFS='|' read -r line want; do
    read -ra words <<<"$line"
    [[ $line == *' ' ]] && words+=("")  # completing a new, still empty word
    got=$(complete_words "${words[@]}")
    [ "$got" = "$want" ] || fail "completing '$line': '$got', not '$want'"
  done <<'TABLE'
vardexctl mac|macro
vardexctl macro ex|export
vardexctl --profile 1 key s|set
vardexctl key set A mouse:w|wheel-up wheel-down
vardexctl key set A mouse:left B fu|function:
vardexctl --profile |0 1 2
vardexctl macro export --a|--all
TABLE
fi
echo "vardexctl documentation: ok"
