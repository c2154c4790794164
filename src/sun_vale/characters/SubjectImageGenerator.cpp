/*
 * Makes characters on request and keeps each one's picture, set and display name under a key.
 * load_part_lists rolls a random look and name, preferring part sets not drawn before;
 * constuct_subject_image takes the look from properties and follows their changes through
 * listeners that find the character by key. activate binds the pictures and loads the names, so it
 * comes before new characters are made; deactivate only unbinds. write and read carry the
 * characters, the used sets and the remaining names.
 */
#include "sun_vale/characters/SubjectImageGenerator.h"

#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/fonts/TextMarkup.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "orvel_kiln/XmlText.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/characters/AnyValueUpdater2Arg.h"
#include "sun_vale/scene/AnyValueUpdater.h"
#include "win/debug.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

namespace {

// choose_character_set_ picks from this with the lowest bit of a random number, so it relies on
// exactly two entries.
const char* const generator_sets[] = {SubjectImageGenerator::boy_set, SubjectImageGenerator::girl_set};

// The integer a part property names; false for any other text (and for
// numbers past the 32-bit range).
bool generator_parse_index(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but doesn't clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be used up: 12 passes, 12a stops at the a and fails. The INT limits
    // matter where long has 64 bits.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

void generator_log(const std::string& text)
{
    if (orvel::LogMessage m = log_channels::subject_image().message(); m.stream)
        *m.stream << text << std::endl;
}

} // namespace

SubjectImageGenerator::SubjectImageGenerator() = default;

SubjectImageGenerator::~SubjectImageGenerator()
{
    // The property holders go first: their listeners name the characters.
    property_holders_.clear();
}

void SubjectImageGenerator::activate(const boost::weak_ptr<GameResources>& resources)
{
    game_resources_ = resources;
    // Selections survive an unbound spell, so characters that were read or deactivated get their
    // look back here, under the set they now hold.
    for (auto& entry : characters_)
        create_character_image_(entry.second);
    load_character_names_();
    // Pools that came from a saved state are kept: reloading them would bring back names already
    // given out.
    if (name_pools_.empty())
        load_name_pools_();
}

void SubjectImageGenerator::deactivate()
{
    for (auto& entry : characters_)
        entry.second.image.release();
    game_resources_.reset();
}

void SubjectImageGenerator::create_character_image_(Character& character)
{
    const boost::shared_ptr<orvel::kiln::ImageLoader> loader =
        gui::make_game_resources_image_loader(game_resources_.lock());
    // A subject that can't be loaded leaves the character without parts.
    character.image.create(character_gui_path("hero"), "hero", character.set, loader.get());
}

void SubjectImageGenerator::load_character_names_()
{
    if (!character_names_.empty())
        return;
    pugi::xml_document document;
    if (!orvel::kiln::xml::load_xml_file(language_folder() + "/character_names.xml", document))
        return;
    for (const char* set : generator_sets) {
        std::map<std::string, std::wstring>& names = character_names_[set];
        // A missing element gives an empty node in pugixml, so the loop then adds nothing.
        const pugi::xml_node element = document.child("root").child(set);
        for (const pugi::xml_attribute attribute : element.attributes())
            names.emplace(attribute.name(), orvel::kiln::xml::from_utf8(attribute.value()));
    }
}

void SubjectImageGenerator::load_name_pools_()
{
    for (const char* set : generator_sets) {
        // The entry is made before the file is tried, so after a failed load activate finds
        // name_pools_ not empty and doesn't load again.
        std::vector<std::wstring>& pool = name_pools_[set];
        pugi::xml_document document;
        if (!orvel::kiln::xml::load_xml_file(language_folder() + "/" + set + "_names.xml", document))
            continue;
        const pugi::xml_node root = document.child("root");
        // Comments, text and elements without a name attribute are skipped. The hero's name is
        // filtered here too, because keep_name_for_hero strips only pools that are already loaded.
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                if (const pugi::xml_attribute name = child.attribute("name"))
                    if (std::wstring text = orvel::kiln::xml::from_utf8(name.value()); text != hero_name_)
                        pool.push_back(std::move(text));
    }
}

// A key listed in character_sets has a fixed set; for others an even random number gives the first
// of generator_sets and an odd one the second.
std::string SubjectImageGenerator::choose_character_set_(const std::string& key) const
{
    auto it = character_sets.find(key);
    if (it != character_sets.end())
        return it->second;
    return generator_sets[platform::rand() & 1];
}

// Returns a known character unchanged; only a new key rolls a look. If the subject can't be bound,
// the part counts are 0 and no part is drawn.
SubjectImage& SubjectImageGenerator::load_part_lists(const std::string& key)
{
    auto found = characters_.find(key);
    if (found != characters_.end())
        return found->second.image;
    Character& character = characters_[key];
    character.set = choose_character_set_(key);
    create_character_image_(character);
    SubjectImage& image = character.image;
    const bool boy = character.set == boy_set;
    // A set from character_sets that is neither of the two ends here, without parts or a display
    // name.
    if (!boy && character.set != girl_set)
        return image;
    // The body comes before the head: randomize_part_ recolours the body after the head, and
    // set_part_colors does nothing for a part without a selection.
    image.set_part_set("body", 0);
    for (const char* part : {"head", "rod", "shoe", boy ? "pantaloons" : "skirt", "shirt"})
        randomize_part_(part, image);
    if (orvel::kiln::random_float(0.0f, 1.0f) < 0.75f)
        randomize_part_("pillow", image);
    character.display_name = random_name_(character.set);
    return image;
}

void SubjectImageGenerator::randomize_part_(const std::string& part, SubjectImage& image)
{
    const int index = rand_part_set_index(image, part);
    if (index == -1)
        return;
    image.set_part_set(part, index);
    // Draws 0, 1 or 2 of the presets 0 to 3, so the last one never turns up in a random look.
    const int preset = platform::rand() % 3;
    image.set_part_colors(part, image.default_part_colors(part, index, preset));
    // The body's skin follows the head's first set in the same preset.
    if (part == "head")
        image.set_part_colors("body", image.default_part_colors("head", 0, preset));
    used_part_sets_[image.subject()][part].insert(index);
}

// Lists the part's set numbers, takes out those already used for the subject and picks one of the
// rest. With 4 pillow sets the candidates are 0, 1 and 2; if 0 and 2 are used, 1 is the only
// choice.
int SubjectImageGenerator::rand_part_set_index(const SubjectImage& image, const std::string& part) const
{
    orvel::ProfileScope profile("OpponentsSceneObject::rand_part_set_index");
    int count = image.part_set_count(part);
    // The last pillow set is never drawn.
    if (part == "pillow")
        --count;
    if (count <= 0)
        return -1;
    std::vector<int> candidates;
    for (int i = 0; i < count; ++i)
        candidates.push_back(i);
    auto set_it = used_part_sets_.find(image.subject());
    if (set_it != used_part_sets_.end()) {
        auto part_it = set_it->second.find(part);
        if (part_it != set_it->second.end()) {
            std::vector<int> left;
            for (int candidate : candidates)
                if (!part_it->second.count(candidate))
                    left.push_back(candidate);
            candidates.swap(left);
        }
    }
    if (!candidates.empty())
        return candidates[static_cast<std::size_t>(platform::rand()) % candidates.size()];
    // Every candidate has been used, so repeats are allowed and the draw runs over the full range.
    return platform::rand() % count;
}

// Takes the name out of the pool so that it isn't given twice unless the file lists it twice. An
// empty pool yields one fixed text for all who ask.
std::wstring SubjectImageGenerator::random_name_(const std::string& set)
{
    std::vector<std::wstring>& pool = name_pools_[set];
    if (pool.empty())
        return L"subject_name";
    const std::size_t i = static_cast<std::size_t>(platform::rand()) % pool.size();
    std::wstring name = pool[i];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    return name;
}

void SubjectImageGenerator::keep_name_for_hero(const std::wstring& name)
{
    hero_name_ = name;
    if (name.empty())
        return;
    // Pools are stripped before characters are renamed, so that random_name_ can't hand the hero's
    // name out again.
    for (auto& [set, pool] : name_pools_)
        std::erase(pool, name);
    for (auto& [key, character] : characters_)
        if (character.display_name == name)
            character.display_name = random_name_(character.set);
}

std::wstring SubjectImageGenerator::part_lists(const std::string& key)
{
    auto found = characters_.find(key);
    if (found != characters_.end())
        return found->second.display_name;
    load_part_lists(key);
    return characters_[key].display_name;
}

// A key that already has a character gets that one back, however it was made, and no property is
// bound again.
SubjectImage& SubjectImageGenerator::constuct_subject_image(const std::string& key,
                                                            const std::string& manager_id)
{
    auto found = characters_.find(key);
    if (found != characters_.end())
        return found->second.image;
    auto holder =
        boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/scenes/main/characters/" + key, manager_id);
    // The set is checked before anything is made: an unknown one makes no
    // character, rather than a half-built one that every later request
    // would return.
    const std::string set = holder->value("char_set", std::string(boy_set));
    if (set != boy_set && set != girl_set) {
        generator_log("Character '" + key + "': unknown character set '" + set + "'; no character is made");
        // All refused keys share this one object, so it is blanked each time to drop what an
        // earlier caller changed.
        no_character_ = SubjectImage();
        return no_character_;
    }
    // The entry has to exist before the listeners are connected: they look the character up by key
    // and ignore values for one that isn't there.
    Character& character = characters_[key];
    character.set = set;
    auto set_updater = make_any_value_updater<std::string>(key);
    set_updater->function = [this](std::string bound, std::string text) { on_set_property_(bound, text); };
    holder->value("char_set", std::string(boy_set), set_updater);
    // Comes before the part bindings, because set_part_set takes an index only on a bound image.
    create_character_image_(character);
    for (const char* part : {"body", "head", "cloak", "shoe", "shirt", "amulet"})
        bind_part_property_(key, part, *holder);
    bind_part_property_(key, character.set == boy_set ? "pantaloons" : "skirt", *holder);
    auto name_updater = make_any_value_updater<std::string>(key);
    name_updater->function = [this](std::string bound, std::string text) { on_name_property_(bound, text); };
    holder->value("name", std::string(), name_updater);
    property_holders_.push_back(holder);
    return character.image;
}

void SubjectImageGenerator::bind_part_property_(const std::string& key, const std::string& part,
                                                orvel::kiln::KilnPropertyHolder& holder)
{
    auto updater = boost::make_shared<AnyValueUpdater2Arg<std::string, std::string>>(
        key, part, [this](std::string bound_key, std::string bound_part, std::string text) {
            on_part_property_(bound_key, bound_part, text);
        });
    holder.int_value(part, 0, updater);
}

// Text 2 selects set 2; -1 is a valid number too and takes the part off the picture through
// set_part_set; 2x is logged and leaves the part as it was.
void SubjectImageGenerator::on_part_property_(const std::string& key, const std::string& part,
                                              const std::string& text)
{
    auto it = characters_.find(key);
    if (it == characters_.end())
        return;
    int index = 0;
    if (!generator_parse_index(text, index)) {
        generator_log("Character '" + key + "': part '" + part + "' is set to '" + text +
                      "', which is not a set number; ignored");
        return;
    }
    it->second.image.set_part_set(part, index);
}

void SubjectImageGenerator::on_name_property_(const std::string& key, const std::string& text)
{
    auto it = characters_.find(key);
    if (it == characters_.end())
        return;
    // The property holds a key into the names of the character's set, not the name itself; an
    // unknown key gives an empty display name.
    it->second.display_name = character_names_[it->second.set][text];
}

void SubjectImageGenerator::on_set_property_(const std::string& key, const std::string& text)
{
    // The image keeps its subject until the next activation binds it anew.
    // A set other than the two would leave the character without parts.
    auto it = characters_.find(key);
    if (it == characters_.end())
        return;
    if (text != boy_set && text != girl_set) {
        generator_log("Character '" + key + "': unknown character set '" + text + "' ignored");
        return;
    }
    it->second.set = text;
}

// The layout must match read step by step: version, used sets by subject and part, characters,
// then name pools. Bindings, property holders and the hero's name aren't saved.
void SubjectImageGenerator::write(orvel::io::OStream& stream) const
{
    // Every loop ends as soon as the stream has failed.
    stream.write_raw32(std::int32_t{1});
    stream.write_raw32(static_cast<std::int32_t>(used_part_sets_.size()));
    for (auto set = used_part_sets_.begin(); set != used_part_sets_.end() && stream.good(); ++set) {
        stream.write_string(set->first);
        stream.write_raw32(static_cast<std::int32_t>(set->second.size()));
        for (auto part = set->second.begin(); part != set->second.end() && stream.good(); ++part) {
            stream.write_string(part->first);
            stream.write_raw32(static_cast<std::int32_t>(part->second.size()));
            for (auto index = part->second.begin(); index != part->second.end() && stream.good(); ++index)
                stream.write_raw32(static_cast<std::int32_t>(*index));
        }
    }
    stream.write_raw32(static_cast<std::int32_t>(characters_.size()));
    for (auto it = characters_.begin(); it != characters_.end() && stream.good(); ++it) {
        stream.write_string(it->first);
        // Entry version 1 tells read that a display name follows the picture's block.
        stream.write_raw32(std::int32_t{1});
        stream.write_string(it->second.set);
        it->second.image.write(stream);
        stream.write_wstring(it->second.display_name);
    }
    // Pools shrink as names are given out, so saving what is left keeps those names from coming up
    // again after loading.
    stream.write_raw32(static_cast<std::int32_t>(name_pools_.size()));
    for (auto pool = name_pools_.begin(); pool != name_pools_.end() && stream.good(); ++pool) {
        stream.write_string(pool->first);
        stream.write_raw32(static_cast<std::int32_t>(pool->second.size()));
        for (auto name = pool->second.begin(); name != pool->second.end() && stream.good(); ++name)
            stream.write_wstring(*name);
    }
}

// Binds nothing: the pictures that are read hold only selections until activate is called.
void SubjectImageGenerator::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    // Every list grows as its entries are read: a damaged count ends at the
    // end of the stream instead of reserving room for it.
    used_part_sets_.clear();
    const std::int32_t sets = stream.read_count(false);
    for (std::int32_t s = 0; s < sets && stream.good(); ++s) {
        std::string set;
        stream.read_string(set);
        std::map<std::string, std::set<int>>& parts = used_part_sets_[set];
        const std::int32_t part_count = stream.read_count(false);
        for (std::int32_t p = 0; p < part_count && stream.good(); ++p) {
            std::string part;
            stream.read_string(part);
            std::set<int>& indexes = parts[part];
            const std::int32_t index_count = stream.read_count(false);
            for (std::int32_t i = 0; i < index_count && stream.good(); ++i) {
                std::int32_t index = 0;
                stream.read_raw32(index);
                // Without this check a failed read could mark a set as used that no character
                // wears.
                if (stream.good())
                    indexes.insert(index);
            }
        }
    }
    // The bindings of designed characters would outlive the characters they
    // write into.
    property_holders_.clear();
    characters_.clear();
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t c = 0; c < count && stream.good(); ++c) {
        std::string key;
        stream.read_string(key);
        std::int32_t character_version = 0;
        stream.read_raw32(character_version);
        // Built apart from the map and stored only if the stream is still good, so a cut-off entry
        // leaves no half-read character.
        Character character;
        stream.read_string(character.set);
        character.image.read(stream);
        if (character_version >= 1)
            stream.read_wstring(character.display_name);
        if (stream.good())
            characters_[key] = character;
    }
    // Version 0 has no pools after the characters; the present ones are kept, and activate loads
    // them if there are none.
    if (version < 1)
        return;
    name_pools_.clear();
    const std::int32_t pools = stream.read_count(false);
    for (std::int32_t s = 0; s < pools && stream.good(); ++s) {
        std::string set;
        stream.read_string(set);
        std::vector<std::wstring>& names = name_pools_[set];
        const std::int32_t name_count = stream.read_count(true);
        for (std::int32_t n = 0; n < name_count && stream.good(); ++n) {
            std::wstring name;
            stream.read_wstring(name);
            if (stream.good())
                names.push_back(name);
        }
    }
}

} // namespace orvel::kiln_game::sun_vale
