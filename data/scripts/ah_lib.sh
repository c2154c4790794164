# Shared by the second layer's group scripts (sourced, not run), beside
# lib.sh: where their files go and how their XML reaches the merged files
# that ash_hollow.sh writes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
: "${AH_STAGE:?run data/scripts/make_all, whose ash_hollow.sh sets AH_STAGE}"
# The second layer's folder below data/: a file there replaces the file of
# the same path below data/ in its archives.
AH=ash_hollow

# fragment <kind> [name]: stdin as one fragment of a merged file. Kinds:
#   properties     the skin (xml/properties.xml), merged into the first layer's
#   properties_en  the language skin (xml_en/properties_en.xml), likewise
#   texts          the English texts (xml_en/en.xml), likewise
#   resources      the resource manifest (xml/resources.xml), likewise
#   resources_en   the language's manifest (xml/resources_en.xml), likewise
#   level          the town level (xml/levels/main.xml), likewise
# Each fragment is a whole document whose root is <root> (<ResourceManifest>
# for the manifests); a group may write several of one kind (name tells
# them apart; the default is the script's name).
fragment() {
  local kind=$1 name=${2:-${SCRIPT_NAME%.sh}}
  mkdir -p "$AH_STAGE/$kind"
  cat >"$AH_STAGE/$kind/$name.xml"
}
