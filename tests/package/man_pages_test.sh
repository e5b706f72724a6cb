#!/usr/bin/env bash
# The manual pages of vardex-tolmar and vardex-kbsim follow their programs: every switch, option
# and control request that --help lists has an entry in the page (in every language of the tray
# utility's page, whose name line is translated), and the pages render without warnings.
# (vardexctl's page has its own test.)
# Usage: man_pages_test.sh VARDEX_TOLMAR VARDEX_KBSIM MAN_FOLDER
set -euo pipefail
tolmar=$1
kbsim=$2
pages=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# An entry: a tagged paragraph or synopsis line naming the word in bold (troff's "\-" for "-").
has_entry() {
  local page=$1 word=${2//-/\\\\-}
  grep -Eq "^\.(B|BR|BI|RB) (.*[ \"])?${word}\b" "$page" || fail "$page has no entry for '$2'"
}

translated="$pages/de/vardex-tolmar.1 $pages/fr/vardex-tolmar.1 $pages/es/vardex-tolmar.1
  $pages/zh_CN/vardex-tolmar.1"
for page in "$pages/vardex-tolmar.1" $translated; do
  for switch in $("$tolmar" --help | grep -oE '^  (/[A-Za-z]+|--[a-z]+)'); do
    has_entry "$page" "$switch"
  done
done
english_name=$(sed -n '/^\.SH/{n;p;q}' "$pages/vardex-tolmar.1")
for page in $translated; do
  [ "$(sed -n '/^\.SH/{n;p;q}' "$page")" != "$english_name" ] || fail "$page keeps the English name line"
done
kbsim_help=$("$kbsim" --help)
for option in $(grep -oE '^  --[a-z-]+' <<<"$kbsim_help"); do
  has_entry "$pages/vardex-kbsim.1" "$option"
done
# The control requests: the words at the start of the lines between "Control requests" and
# "Example".
requests=$(sed -n '/^Control requests/,/^Example/p' <<<"$kbsim_help" |
  grep -oE '^  [a-z-]+( \| [a-z-]+)?' | tr -d '|' | xargs -n1 | sort -u)
[ "$(wc -l <<<"$requests")" -ge 10 ] || fail "--help lists too few requests: $requests"
for request in $requests; do
  has_entry "$pages/vardex-kbsim.1" "$request"
done

if command -v man >/dev/null; then
  for page in "$pages/vardex-tolmar.1" "$pages/vardex-kbsim.1" $translated; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
  done
fi
echo "manual pages: ok"
