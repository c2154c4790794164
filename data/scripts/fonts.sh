#!/usr/bin/env bash
# Image fonts drawn from the DejaVu faces: per font a strip of the printable
# ASCII glyphs in white (coloured when drawn) and a descriptor in the fonts
# module's language that maps each character to its span of the strip.
# DejaVu's licence goes beside them.
source "$(dirname "$0")/lib.sh"

# ImageMagick reads escapes in drawn text: % and \ are doubled, @ escaped.
im_text() {
  case "$1" in
    %) printf '%%%%' ;;
    \\) printf '\\\\' ;;
    @) printf '\\@' ;;
    *) printf '%s' "$1" ;;
  esac
}

# A character in the descriptor's quotes (the apostrophe in double ones).
desc_char() {
  case "$1" in
    \') printf '"%s"' "'" ;;
    \\) printf "'\\\\\\\\'" ;;
    *) printf "'%s'" "$1" ;;
  esac
}

# metrics <face> <size> <text>...: "width ascent descent" per text, in order.
metrics() {
  local face=$1 size=$2
  shift 2
  local args=() t
  for t in "$@"; do args+=(-annotate 0 "$(im_text "$t")"); done
  "$CONVERT" -debug annotate xc: -font "$face" -pointsize "$size" "${args[@]}" null: 2>&1 |
    awk '/Metrics: text: / {
      w = $0; sub(/.*; width: /, "", w); sub(/;.*/, "", w)
      a = $0; sub(/.*; ascent: /, "", a); sub(/;.*/, "", a)
      d = $0; sub(/.*; descent: /, "", d); sub(/;.*/, "", d)
      # Whole pixels: widths and the ascent round up, the descent down.
      printf "%d %d %d\n", (w == int(w)) ? w : int(w) + 1, (a == int(a)) ? a : int(a) + 1, (d == int(d)) ? d : int(d) - (d < 0)
    }'
}

# image_font <name> <face> <size>
image_font() {
  local name=$1 face=$2 size=$3
  local chars=() c i
  for ((i = 33; i < 127; i++)); do
    chars+=("$(printf "\\$(printf '%03o' "$i")")")
  done
  mapfile -t rows < <(metrics "$face" "$size" "${chars[@]}" 'nn' 'n n' 'Hg')
  if [ "${#rows[@]}" -ne $((${#chars[@]} + 3)) ]; then
    echo "fonts.sh: ImageMagick gave ${#rows[@]} metrics for ${#chars[@]} glyphs" >&2
    exit 1
  fi
  local nn space_row ascent descent
  read -r nn _ _ <<<"${rows[${#chars[@]}]}"
  read -r space_row _ _ <<<"${rows[$((${#chars[@]} + 1))]}"
  read -r _ ascent descent <<<"${rows[$((${#chars[@]} + 2))]}"
  local height=$((ascent - descent + 1))
  # Each glyph gets a clear margin of a quarter of the size on both sides of
  # its advance, so that what overhangs it (a serif, the hook of a "j") stays
  # in its own cell instead of marking its neighbour's; the offsets put the
  # cell back by its margin when drawn.
  local pad=$((size / 4))
  # The space first, then the glyphs from '!' to '~'.
  local space=$((space_row - nn))
  local widths=("$space") cells=($((space + 2 * pad))) offsets=("(-$pad 0)") x=$((space + 2 * pad)) draws=() w
  for ((i = 0; i < ${#chars[@]}; i++)); do
    read -r w _ _ <<<"${rows[$i]}"
    w=$((w + 1))
    draws+=(-annotate "+$((x + pad))+$ascent" "$(im_text "${chars[$i]}")")
    widths+=("$w")
    cells+=($((w + 2 * pad)))
    offsets+=("(-$pad 0)")
    x=$((x + w + 2 * pad))
  done
  png "data/fonts/$name.png" -size "${x}x${height}" xc:none -font "$face" -pointsize "$size" -fill white \
    "${draws[@]}"
  {
    printf "Define Chars (' '"
    for c in "${chars[@]}"; do printf ' %s' "$(desc_char "$c")"; done
    printf ');\n'
    printf 'CreateHorzSpanRectList Rects (0 0 0 %d) (%s);\n' "$height" "${cells[*]}"
    printf 'SetDefaultPointSize %d;\n' "$size"
    printf 'CreateLayer Main;\n'
    printf "LayerSetImage Main '%s.png';\n" "$name"
    printf 'LayerSetImageMap Main Chars Rects;\n'
    printf 'LayerSetCharWidths Main Chars (%s);\n' "${widths[*]}"
    printf 'LayerSetCharOffsets Main Chars (%s);\n' "${offsets[*]}"
    printf 'LayerSetAscent Main %d;\n' "$ascent"
    printf 'LayerSetLineSpacingOffset Main 2;\n'
    printf 'LayerSetPointSize Main %d;\n' "$size"
  } | text "data/fonts/$name.txt"
}

image_font main_16 "$SANS" 16
image_font small_12 "$SANS" 12
image_font title_24 "$SERIF_BOLD" 24

# The faces' licence, named so that no resource walker takes it for a font.
text data/fonts/DejaVu_LICENSE </usr/share/doc/fonts-dejavu-core/copyright
