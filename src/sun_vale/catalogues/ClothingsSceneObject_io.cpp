// The clothing catalogue's saved block and the character images' clothing-set
// callback.
#include "sun_vale/catalogues/ClothingsSceneObject.h"

#include "game/logic/AppFileLayout.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/characters/SubjectImageHooksInstall.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// A string takes its length word at least; an owned entry its version word,
// its name and its colour count; a colour its version word, six floats and a
// byte.
constexpr std::int32_t clothing_string_bytes = 4;
// An owned piece with an empty name and no colours still takes 4 + 4 + 4 = 12 bytes, and a colour
// 4 + 6 * 4 + 1 = 29. They are least sizes for the count readers, so a field added to the saved
// entry changes them too.
constexpr std::int32_t owned_entry_bytes = 12;
constexpr std::int32_t color_bytes = 29;

// Writes the entries in the field order read_owned expects, so the two must change together. A
// failed stream ends the loops early.
void write_owned(orvel::io::OStream& stream, const std::vector<ClothingsSceneObject::OwnedItem>& owned)
{
    stream.write_count(owned.size());
    for (const ClothingsSceneObject::OwnedItem& item : owned) {
        if (!stream.good())
            return;
        // The entry's version word. read_owned reads it without branching on it, so a new entry
        // layout needs a new number here and a test there.
        stream.write_raw32(std::int32_t{0});
        stream.write_string(item.name);
        stream.write_count(item.colors.size());
        for (const PartColor& color : item.colors) {
            if (!stream.good())
                return;
            color.write(stream);
        }
    }
}

// Stops at the first failed read, keeping the entries read whole.
void read_owned(orvel::io::IStream& stream, std::vector<ClothingsSceneObject::OwnedItem>& owned)
{
    owned.clear();
    const std::int32_t count = read_bounded_list_count(stream, owned_entry_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        ClothingsSceneObject::OwnedItem item;
        std::int32_t entry_version = 0;
        stream.read_raw32(entry_version);
        stream.read_string(item.name);
        // After a failed name read the colour count is taken as 0, so no count is asked of a
        // failed stream and the check below drops the entry.
        const std::int32_t colors = stream.good() ? read_bounded_list_count(stream, color_bytes) : 0;
        for (std::int32_t c = 0; c < colors && stream.good(); ++c) {
            PartColor color;
            color.read(stream);
            if (stream.good())
                item.colors.push_back(color);
        }
        // A piece cut off in its name or among its colours is not added, so the list never holds
        // half an entry.
        if (!stream.good())
            return;
        owned.push_back(std::move(item));
    }
}

} // namespace

// Saves three tables in a fixed order: owned, worn, added amounts. Each is a group count followed
// by the group's name and its contents. The added amounts come last because blocks before version
// 1 end after the worn table.
void ClothingsSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    stream.write_count(owned_items_.size());
    for (const auto& [group, owned] : owned_items_) {
        if (!stream.good())
            break;
        stream.write_string(group);
        write_owned(stream, owned);
    }
    stream.write_count(worn_items_.size());
    for (const auto& [group, worn] : worn_items_) {
        if (!stream.good())
            break;
        stream.write_string(group);
        orvel::io::write_strings(stream, worn);
    }
    stream.write_count(worn_added_.size());
    for (const auto& [group, added] : worn_added_) {
        if (!stream.good())
            break;
        stream.write_string(group);
        write_float_table(stream, added);
    }
}

// Only fills the tables: no parameter change is applied to the hero here, as put_on would do. Each
// group is read into a local and stored once whole, so a failure keeps the groups before it and
// drops the one being read.
void ClothingsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    owned_items_.clear();
    // Cleared before any early return, so that an older block does not leave amounts from the
    // previous state to be taken back later.
    worn_added_.clear();
    // The smallest group is an empty name and an empty list, two 4-byte words, hence 8 bytes. The
    // other two tables use the same bound.
    std::int32_t count = read_bounded_count(stream, 2 * clothing_string_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string group;
        stream.read_string(group);
        std::vector<OwnedItem> owned;
        if (stream.good())
            read_owned(stream, owned);
        if (!stream.good())
            return;
        owned_items_[group] = std::move(owned);
    }
    worn_items_.clear();
    count = stream.good() ? read_bounded_count(stream, 2 * clothing_string_bytes) : 0;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string group;
        stream.read_string(group);
        std::vector<std::string> worn;
        if (stream.good())
            read_name_list(stream, worn);
        if (!stream.good())
            return;
        worn_items_[group] = std::move(worn);
    }
    // Older blocks do not know what the worn pieces added: taking one off
    // then takes back its changes.
    if (version < 1 || !stream.good())
        return;
    count = read_bounded_count(stream, 2 * clothing_string_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string group;
        stream.read_string(group);
        AddedTable added;
        if (stream.good())
            read_float_table(stream, added);
        if (!stream.good())
            return;
        worn_added_[group] = std::move(added);
    }
}

void install_clothing_set_callback()
{
    // The assignment replaces whichever callback was set before. The lambda captures nothing and
    // works only on the image and loader it is handed, so it depends on no scene or catalogue
    // being alive.
    clothing_set_callback() = [](const std::string& image_set, orvel::kiln::ImageLoader* loader,
                                 SubjectImage& image) {
        image.create(character_gui_path("hero"), "hero", image_set, loader);
    };
}

} // namespace orvel::kiln_game::sun_vale
