#!/usr/bin/env bash
# The help, the manual page and the bash completion of vardexctl come from one command table:
# every command --help lists has its own help (the same by "help CMD" and "CMD --help"), an entry
# in the manual page and a place in the completion; the page carries the version and the date and
# renders without warnings, and (where bash-completion is installed) completion offers the
# commands, sub-commands, options and names.
# Usage: vardexctl_docs_test.sh VARDEXCTL MANUAL_PAGE BASH_COMPLETION
set -euo pipefail
ctl=$1
page=$2
completion=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

help=$("$ctl" --help)
commands=$(sed -n '/^commands:/,/^$/p' <<<"$help" | grep -E '^  [a-z]' | cut -c3-16 | sed 's/ *$//')
[ "$(wc -l <<<"$commands")" -ge 21 ] || fail "--help lists: $commands"
offered=$(grep -o 'local commands="[^"]*"' "$completion" | sed 's/.*="//; s/"$//')
while read -r word sub; do
  name=$word${sub:+ $sub}
  grep -Eq "^\.(B|BI) \"?${name//-/\\\\-}\"?( |$)" "$page" ||
    fail "the manual page has no entry for '$name'"
  [[ " $offered " == *" $word "* ]] || fail "the completion does not offer '$word'"
  [ -z "$sub" ] || grep -q "\[$word\]=\"[^\"]*\\b$sub\\b" "$completion" ||
    fail "the completion does not offer '$name'"
  # shellcheck disable=SC2086
  own=$("$ctl" help $name)
  # shellcheck disable=SC2086
  [ "$("$ctl" $name --help)" = "$own" ] || fail "'$name --help' differs from 'help $name'"
  grep -q "^usage: vardexctl \[OPTIONS\] $name" <<<"$own" || fail "help $name: $own"
  grep -q '^example:' <<<"$own" || fail "help $name has no example"
done <<<"$commands"
for code in 0 1 2 3 4 64; do
  grep -Eq "^  $code +" <<<"$help" || fail "--help does not explain exit code $code"
  grep -Eq "^\.B $code$" "$page" || fail "the manual page does not explain exit code $code"
done
grep -Eq '^\.TH VARDEXCTL 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" "Vardex Tolmar [0-9]+\.[0-9]+\.[0-9]+"' \
  "$page" || fail "the manual page carries no date and version: $(head -1 "$page")"
# Every command with --json output documents it in the page's JSON OUTPUT section.
json_entries=$(sed -n '/^\.SH JSON OUTPUT/,/^\.SH /p' "$page" | grep -c '^\.B "')
[ "$json_entries" -ge 18 ] || fail "the JSON OUTPUT section documents $json_entries commands"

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
  # bash splits words at ':' and '=', so a completion after "mouse:" comes without its prefix.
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
vardexctl key set KEY_LEFTM|KEY_LEFTMETA
vardexctl key set A media:KEY_MU|KEY_MUTE
vardexctl --profile |0 1 2
vardexctl --names |own evdev
vardexctl macro export --a|--all
vardexctl update --y|--yes
vardexctl names m|media mouse
vardexctl lighting set effect=bre|breathing
vardexctl help mac|macro
TABLE
fi
echo "vardexctl documentation: ok"
