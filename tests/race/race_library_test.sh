#!/usr/bin/env bash
# The race library LIB (what the score server replays runs with) references no transcendental
# function of the C library, whose results differ between libraries and versions, and nothing
# of the sound, PNG or HTTP libraries.
set -euo pipefail
source "$(dirname "$0")/../support/skip.sh"
need_tools "the race library's symbols" nm
lib=$1
[ -f "$lib" ] || { echo "no library $lib"; exit 1; }
undefined=$(nm -u --format=just-symbols "$lib" | sort -u)
[ -n "$undefined" ] || { echo "nm found no symbols in $lib"; exit 1; }
math=$(grep -E '^(__)?(sin|cos|tan|exp|exp2|expm1|log|log2|log10|log1p|pow|sincos)(f|l)?(_finite)?$' \
  <<<"$undefined" || true)
libraries=$(grep -E '^(xmp_|png_|curl_)' <<<"$undefined" || true)
if [ -n "$math$libraries" ]; then
  echo "the race library references:"
  echo "$math$libraries"
  exit 1
fi
echo "race library clean: $(wc -l <<<"$undefined") undefined symbols, none of them maths or libraries"
