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
  # The space first, then the glyphs from '!' to '~'.
  local widths=($((space_row - nn))) x=$((space_row - nn)) draws=() w
  for ((i = 0; i < ${#chars[@]}; i++)); do
    read -r w _ _ <<<"${rows[$i]}"
    w=$((w + 1))
    draws+=(-annotate "+$x+$ascent" "$(im_text "${chars[$i]}")")
    widths+=("$w")
    x=$((x + w))
  done
  png "data/fonts/$name.png" -size "${x}x${height}" xc:none -font "$face" -pointsize "$size" -fill white \
    "${draws[@]}"
  {
    printf "Define Chars (' '"
    for c in "${chars[@]}"; do printf ' %s' "$(desc_char "$c")"; done
    printf ');\n'
    printf 'CreateHorzSpanRectList Rects (0 0 0 %d) (%s);\n' "$height" "${widths[*]}"
    printf 'SetDefaultPointSize %d;\n' "$size"
    printf 'CreateLayer Main;\n'
    printf "LayerSetImage Main '%s.png';\n" "$name"
    printf 'LayerSetImageMap Main Chars Rects;\n'
    printf 'LayerSetCharWidths Main Chars (%s);\n' "${widths[*]}"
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
