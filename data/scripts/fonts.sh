#!/usr/bin/env bash
# Image fonts drawn from the DejaVu faces: per font a strip of the printable
# ASCII glyphs in white (coloured when drawn), rows below it of the further
# letters names are written with, and a descriptor in the fonts module's
# language that maps each character to its span of the picture.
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

# The letters beyond ASCII that names are written with: Latin-1's and
# Latin Extended-A's, and the Cyrillic block. A typed letter the font lacks
# has no width, and a text field refuses it.
extra_letters() {
  local cp
  for ((cp = 0xC0; cp <= 0x17F; cp++)); do printf "\\u$(printf '%04x' "$cp")\n"; done
  for ((cp = 0x400; cp <= 0x45F; cp++)); do printf "\\u$(printf '%04x' "$cp")\n"; done
}

# image_font <name> <face> <size>
image_font() {
  local name=$1 face=$2 size=$3
  local chars=() c i
  for ((i = 33; i < 127; i++)); do
    chars+=("$(printf "\\$(printf '%03o' "$i")")")
  done
  local extras=()
  mapfile -t extras < <(LC_ALL=C.UTF-8 extra_letters)
  mapfile -t rows < <(metrics "$face" "$size" "${chars[@]}" 'nn' 'n n' 'Hg' "${extras[@]}")
  if [ "${#rows[@]}" -ne $((${#chars[@]} + 3 + ${#extras[@]})) ]; then
    echo "fonts.sh: ImageMagick gave ${#rows[@]} metrics for $((${#chars[@]} + ${#extras[@]})) glyphs" >&2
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
  # The first row: the space, then the glyphs from '!' to '~'.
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
  local strip=$x
  # The other letters in further rows no wider than the first, each row drawn
  # on its own so that an accent over a capital stays in its row's cells.
  local row_chars=() row_cells=() row_widths=() row_offsets=() images=() r=0 first=$((${#chars[@]} + 3))
  local line_chars="" line_cells="" line_widths="" line_offsets=""
  local row_draw=() rx=0
  flush_row() {
    r=$((r + 1))
    row_chars+=("$line_chars")
    row_cells+=("$line_cells")
    row_widths+=("$line_widths")
    row_offsets+=("$line_offsets")
    images+=(\( -size "${strip}x${height}" xc:none -font "$face" -pointsize "$size" -fill white "${row_draw[@]}" \))
    line_chars="" line_cells="" line_widths="" line_offsets="" row_draw=() rx=0
  }
  for ((i = 0; i < ${#extras[@]}; i++)); do
    read -r w _ _ <<<"${rows[$((first + i))]}"
    w=$((w + 1))
    [ $((rx + w + 2 * pad)) -gt "$strip" ] && flush_row
    row_draw+=(-annotate "+$((rx + pad))+$ascent" "${extras[$i]}")
    line_chars+=" '${extras[$i]}'"
    line_cells+=" $((w + 2 * pad))"
    line_widths+=" $w"
    line_offsets+=" (-$pad 0)"
    rx=$((rx + w + 2 * pad))
  done
  [ -n "$line_chars" ] && flush_row
  png "data/fonts/$name.png" \( -size "${strip}x${height}" xc:none -font "$face" -pointsize "$size" -fill white \
    "${draws[@]}" \) "${images[@]}" -background none -append
  # Letters beyond one byte need the descriptor in UTF-16, which its reader
  # takes after a byte-order mark.
  {
    printf '\xff\xfe'
    {
      printf "Define Chars (' '"
      for c in "${chars[@]}"; do printf ' %s' "$(desc_char "$c")"; done
      printf ');\n'
      printf 'CreateHorzSpanRectList Rects (0 0 0 %d) (%s);\n' "$height" "${cells[*]}"
      for ((i = 0; i < ${#row_chars[@]}; i++)); do
        printf 'Define Chars%d (%s);\n' "$((i + 1))" "${row_chars[$i]# }"
        printf 'CreateHorzSpanRectList Rects%d (0 %d 0 %d) (%s);\n' "$((i + 1))" "$(((i + 1) * height))" "$height" \
          "${row_cells[$i]# }"
      done
      printf 'SetDefaultPointSize %d;\n' "$size"
      printf 'CreateLayer Main;\n'
      printf "LayerSetImage Main '%s.png';\n" "$name"
      printf 'LayerSetImageMap Main Chars Rects;\n'
      printf 'LayerSetCharWidths Main Chars (%s);\n' "${widths[*]}"
      printf 'LayerSetCharOffsets Main Chars (%s);\n' "${offsets[*]}"
      for ((i = 0; i < ${#row_chars[@]}; i++)); do
        printf 'LayerSetImageMap Main Chars%d Rects%d;\n' "$((i + 1))" "$((i + 1))"
        printf 'LayerSetCharWidths Main Chars%d (%s);\n' "$((i + 1))" "${row_widths[$i]# }"
        printf 'LayerSetCharOffsets Main Chars%d (%s);\n' "$((i + 1))" "${row_offsets[$i]# }"
      done
      printf 'LayerSetAscent Main %d;\n' "$ascent"
      printf 'LayerSetLineSpacingOffset Main 2;\n'
      printf 'LayerSetPointSize Main %d;\n' "$size"
    } | iconv -f UTF-8 -t UTF-16LE
  } | text "data/fonts/$name.txt"
}

image_font main_16 "$SANS" 16
image_font small_12 "$SANS" 12
image_font title_24 "$SERIF_BOLD" 24

# The faces' licence, named so that no resource walker takes it for a font.
text data/fonts/DejaVu_LICENSE </usr/share/doc/fonts-dejavu-core/copyright
