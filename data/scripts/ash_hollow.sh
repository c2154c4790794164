#!/usr/bin/env bash
# The second layer's content: the files `ashhollow` reads in place of the
# first layer's, below data/ash_hollow/ (the build packs that folder over
# data/ into the second layer's archives, see `pack`). Its skin, language
# skin and texts start from the first layer's and gain each screen group's
# part; so does its town level. Each group script (ah_<group>.sh, run in
# the order below) draws its pictures straight into data/ash_hollow/ and
# writes its XML as fragments (ah_lib.sh: `fragment <kind>`), which this
# script merges with xml_merge.py.
source "$(dirname "$0")/lib.sh"
SCRIPTS=$(cd "$(dirname "$0")" && pwd)

AH_STAGE=$(mktemp -d)
export AH_STAGE
trap 'rm -rf "$AH_STAGE"' EXIT

for group in menu town shops schools quests designs; do
  if [ -f "$SCRIPTS/ah_$group.sh" ]; then
    bash "$SCRIPTS/ah_$group.sh"
  fi
done

text ash_hollow/xml/app.xml <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<root><app product="AshHollow" title="Ash Hollow" log_enabled="true"/></root>
XML
# The window's title once the language's texts are read.
mkdir -p "$AH_STAGE/texts"
cat >"$AH_STAGE/texts/00_app.xml" <<'XML'
<root><app title="Ash Hollow"/></root>
XML

# merged <path below data/> <kind> [base below data/]: the base (if any)
# with every fragment of that kind, in the groups' order.
merged() {
  local path=$1 kind=$2 base=${3:-}
  local fragments=()
  if [ -d "$AH_STAGE/$kind" ]; then
    mapfile -t fragments < <(ls "$AH_STAGE/$kind"/*.xml | sort)
  fi
  local args=()
  [ -n "$base" ] && args+=(--base "$DATA/$base")
  [ -z "$base" ] && [ ${#fragments[@]} -eq 0 ] && return 0
  python3 "$SCRIPTS/xml_merge.py" "$(out "$path")" "${args[@]}" "${fragments[@]}"
}

merged ash_hollow/xml/properties.xml properties xml/properties.xml
merged ash_hollow/xml_en/properties_en.xml properties_en xml_en/properties_en.xml
merged ash_hollow/xml_en/en.xml texts xml_en/en.xml
merged ash_hollow/xml/resources.xml resources xml/resources.xml
merged ash_hollow/xml/resources_en.xml resources_en xml/resources_en.xml
merged ash_hollow/xml/levels/main.xml level xml/levels/main.xml
