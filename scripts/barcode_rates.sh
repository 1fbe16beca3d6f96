#!/bin/bash
# Decode rate of the inkread tool on bar codes drawn by zint: for every
# symbology, module width and page kind, how many codes come back exactly,
# how many come back wrong, and how many not at all.
#   scripts/barcode_rates.sh BUILD_DIR [MODULES]
# BUILD_DIR holds the inkread tool and tools/render_page; MODULES defaults to
# "1 2 3 4" (pixels a module). Needs zint and ImageMagick (scripts/setup.sh).
# With "real" instead of MODULES, the same counts for the real photographs
# and scans of the shared sample folder (each N.png beside its N.txt):
#   scripts/barcode_rates.sh BUILD_DIR real [SAMPLES_DIR]
# SAMPLES_DIR defaults to ../shared/samples/real-barcodes beside the repository.
set -eu
build=${1:?usage: barcode_rates.sh BUILD_DIR [MODULES | real [SAMPLES_DIR]]}
modules=${2:-1 2 3 4}
inkread=$build/inkread

# Real samples: a code counts as right when the image's codes include the
# expected text (Code 39 without its asterisks, Latin-1 as the tool writes it),
# as wrong when the tool gives any code but that one.
if [ "$modules" = real ]; then
  samples=${3:-$(dirname "$0")/../../shared/samples/real-barcodes}
  printf '%-10s %6s %5s %5s %5s\n' set images right wrong none
  for dir in "$samples"/*/; do
    set_name=$(basename "$dir") images=0 right=0 wrong=0 none=0
    for image in "$dir"*.png; do
      images=$((images + 1))
      want=$(iconv -f UTF-8 -t LATIN1 <"${image%.png}.txt")
      got=$("$inkread" --barcodes "$image" | tr -d '\r' | sed 's/^\*\(.*\)\*$/\1/')
      if [ -z "$got" ]; then none=$((none + 1))
      elif printf '%s\n' "$got" | grep -qxF -- "$want"; then
        right=$((right + 1))
        [ "$(printf '%s\n' "$got" | wc -l)" -gt 1 ] && echo "  also: $set_name/$(basename "$image"): $(echo $got)" >&2
      else wrong=$((wrong + 1)); echo "  wrong: $set_name/$(basename "$image"): $(echo $got)" >&2
      fi
    done
    printf '%-10s %6d %5d %5d %5d\n' "$set_name" "$images" "$right" "$wrong" "$none"
  done
  exit 0
fi
render=$build/tools/render_page
work=$(mktemp -d "${TMPDIR:-/tmp}/barcode-rates-XXXXXX")
trap 'rm -rf "$work"' EXIT

printf 'Invoice 2024 No. 4711\n' >"$work/line.txt"
"$render" --size 24 --margin 20 "$work/line.txt" "$work/text.pgm"

# symbology name, zint type, extra zint options, data values (expected text
# is computed below: zint's own check digits for EAN/UPC, asterisks for Code 39).
sets=(
  "code128-B|CODE128||Hello World|inkread-0.1|Order#7781|abcXYZ|Mixed_Case-9|Z/y.x+w|The End|qwerty"
  "code128-C|CODE128||20240517|1234567890|00112233|987654|55550000|31415926|271828|10203040"
  "code128-A|CODE128|--esc|LOT\\r42|A\\tB|X\\x1BY|CR\\r|TAB\\t9|ONE\\nTWO|B\\x07L|Q\\x1F"
  "ean-13|EANX||590123412345|400638133393|978020137962|123456789012|871234567890|761234567890|501234567890|301234567890"
  "upc-a|UPCA||03600029145|01234567890|12345678901|72527273070|04210000526|88888888888|61414100000|09876543210"
  "ean-8|EANX||9638507|5512345|1234567|4851234|6767898|8067431|5900127|5048706"
  "code-39|CODE39||CODE-39|ABC123|TEST SHEET|HELLO|A1B2C3|X.Y/Z|42 \$ %|INKREAD"
)

# The text zint encodes, as the engine writes it: control characters as '^'
# and a letter, EAN/UPC with their check digit, Code 39 with its asterisks.
expected() {
  local name=$1 data=$2 o c
  case $name in
    code128-A)
      for o in $(printf '%b' "$data" | od -An -tu1 -v); do
        c=$o
        if ((o < 32)); then printf '^'; c=$((o + 64)); fi
        printf "\\$(printf '%03o' "$c")"
      done ;;
    ean-13|ean-8|upc-a) with_check_digit "$data" ;;
    code-39) printf '*%s*' "$data" ;;
    *) printf '%s' "$data" ;;
  esac
}
# The digits and their modulo-10 check digit (weights 3 and 1 from the right).
with_check_digit() {
  local digits=$1 sum=0 i n=${#1}
  for ((i = 0; i < n; i++)); do
    local d=${digits:n-1-i:1}
    if ((i % 2 == 0)); then sum=$((sum + 3 * d)); else sum=$((sum + d)); fi
  done
  printf '%s%d' "$digits" $(((10 - sum % 10) % 10))
}

printf '%-10s %6s %-11s %5s %5s %5s\n' symbology module page right wrong none
for entry in "${sets[@]}"; do
  IFS='|' read -r -a fields <<<"$entry"
  name=${fields[0]} type=${fields[1]} extra=${fields[2]}
  for module in $modules; do
    scale=$(awk "BEGIN{print $module/2}")
    for page in alone below-text with-digits blurred turned-8 upright jpeg-20; do
      right=0 wrong=0 none=0
      for ((k = 3; k < ${#fields[@]}; k++)); do
        data=${fields[k]}
        want=$(expected "$name" "$data")
        options=(-b "$type" --scale="$scale" --height=40 -d "$data" -o "$work/sym.png")
        [ -n "$extra" ] && options+=("$extra")
        [ "$page" != with-digits ] && options+=(--notext)
        zint "${options[@]}" >/dev/null
        case $page in
          below-text) convert "$work/text.pgm" \( "$work/sym.png" -bordercolor white -border 20 \) \
                        -background white -gravity west -append -depth 8 "$work/page.pgm" ;;
          blurred) convert "$work/sym.png" -bordercolor white -border 20 -blur 0x0.7 -depth 8 "$work/page.pgm" ;;
          turned-8) convert "$work/sym.png" -bordercolor white -border 20 -background white -rotate 8 -depth 8 "$work/page.pgm" ;;
          upright) convert "$work/sym.png" -bordercolor white -border 20 -rotate 90 -depth 8 "$work/page.pgm" ;;
          jpeg-20) convert "$work/sym.png" -bordercolor white -border 20 -quality 20 "$work/page.jpg"
                   convert "$work/page.jpg" -depth 8 "$work/page.pgm" ;;
          *) convert "$work/sym.png" -bordercolor white -border 20 -depth 8 "$work/page.pgm" ;;
        esac
        got=$("$inkread" --barcodes "$work/page.pgm" | tr -d '\r' | head -1)
        if [ "$got" = "$want" ]; then right=$((right + 1))
        elif [ -n "$got" ]; then wrong=$((wrong + 1)); echo "  wrong: $name m$module $page: '$got' for '$want'" >&2
        else none=$((none + 1)); fi
      done
      printf '%-10s %6s %-11s %5d %5d %5d\n' "$name" "$module" "$page" "$right" "$wrong" "$none"
    done
  done
done
