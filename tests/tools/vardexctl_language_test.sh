#!/usr/bin/env bash
# vardexctl speaks the tray utility's language: at the first start the desktop's (as gettext reads
# it), from then on the stored choice whatever the desktop says; its names are that language's.
# Usage: vardexctl_language_test.sh VARDEXCTL
set -euo pipefail
ctl=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_DATA_HOME=$top/data XDG_CONFIG_HOME=$top/config HOME=$top
unset LC_ALL LC_MESSAGES LANGUAGE

keys=$(LANG=de_AT.UTF-8 "$ctl" names keys)
grep -q ' Entf ' <<<"$keys" || fail "the German desktop does not give German key names: $keys"
grep -q ' Bild↑ ' <<<"$keys" || fail "no Bild↑ among the German key names"
# Stored at the first start: a French desktop now changes nothing.
keys=$(LANG=fr_FR.UTF-8 "$ctl" names keys)
grep -q ' Entf ' <<<"$keys" || fail "the stored German choice is not kept: $keys"
! grep -q ' Suppr ' <<<"$keys" || fail "a French desktop overrides the stored choice"
LANG=fr_FR.UTF-8 "$ctl" names media | grep -q 'Lauter' || fail "media names are not German"
# A fresh settings folder: LANGUAGE goes before LANG, and Chinese comes through whole.
rm -rf "$top/config" "$top/data"
LANG=de_DE.UTF-8 LANGUAGE=zh_CN:de "$ctl" names media | grep -q '音量加' ||
  fail "LANGUAGE=zh_CN:de does not give Chinese"
echo "vardexctl language: ok"
