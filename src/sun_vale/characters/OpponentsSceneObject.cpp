/*
 * Builds the rivals of a scene's task races from a property list and hands out their finishing
 * places and faculties. Activation opens the holder and listens to the list, and each delivered
 * text rebuilds the records. rank() and faculty_of() draw an answer at the first request and store
 * it, so that later calls and a loaded save agree with it. The stored draws and the scores are
 * saved and outlive deactivation, while the rivals are read from the properties again, so a stored
 * order may name other rivals than the present list.
 */
#include "sun_vale/characters/OpponentsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueHero.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/catalogues/FacultyParams.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "win/debug.h"

#include <algorithm>
#include <set>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<OpponentsSceneObject, 2>
    opponents_scene_object_registration("class orvel::kiln_game::sun_vale::OpponentsSceneObject");

// The table an old block starts with: names to names to numbers.
void skip_legacy_table(orvel::io::IStream& stream)
{
    // Everything is read and dropped field by field, because the faculties follow directly in the
    // stream and one value left unread would shift all that comes after. The loops also end when
    // the stream fails, so a cut-off block does not run through its whole count.
    const std::int32_t count = read_bounded_count(stream, 8);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        const std::int32_t inner = read_bounded_count(stream, 8);
        for (std::int32_t j = 0; j < inner && stream.good(); ++j) {
            std::string key;
            stream.read_string(key);
            const std::int32_t values = read_bounded_count(stream, 8);
            for (std::int32_t k = 0; k < values && stream.good(); ++k) {
                std::string value_name;
                float value = 0.0f;
                stream.read_string(value_name);
                stream.read_raw32(value);
            }
        }
    }
}

// The parts table of an old entry's character image: per part its name, two
// numbers and its colours.
void skip_character_parts(orvel::io::IStream& stream)
{
    const std::int32_t parts = read_bounded_count(stream, 16);
    for (std::int32_t i = 0; i < parts && stream.good(); ++i) {
        std::string name;
        std::int32_t first = 0;
        std::int32_t second = 0;
        stream.read_string(name);
        stream.read_raw32(first);
        stream.read_raw32(second);
        const std::int32_t colors = read_bounded_count(stream, 16);
        for (std::int32_t c = 0; c < colors && stream.good(); ++c) {
            // Each colour carries its own version, in the layout SubjectColor writes. Version 0 is
            // the version and three floats, 16 bytes; version 1 adds three floats and a one-byte
            // flag, 29 bytes in all.
            std::int32_t version = 0;
            stream.read_raw32(version);
            float channel = 0.0f;
            for (int f = 0; f < 3; ++f)
                stream.read_raw32(channel);
            if (version >= 1) {
                for (int f = 0; f < 3; ++f)
                    stream.read_raw32(channel);
                bool flag = false;
                stream.read_raw8(flag);
            }
        }
    }
}

void read_faculties(orvel::io::IStream& stream, std::map<std::string, std::string>& faculties)
{
    // Old entries go first, so the map holds nothing but what the block names.
    faculties.clear();
    const std::int32_t count = read_bounded_count(stream, 12);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        std::int32_t entry_version = 0;
        std::string faculty;
        stream.read_string(name);
        stream.read_raw32(entry_version);
        stream.read_string(faculty);
        // This is the entry's own version, apart from the block's. Version 0 entries carry the
        // character image, which has to be consumed before the next name can be read; write()
        // stores 1 and no image.
        if (entry_version == 0) {
            std::string image_names;
            std::int32_t image_number = 0;
            stream.read_string(image_names);
            stream.read_raw32(image_number);
            skip_character_parts(stream);
        }
        // An entry is kept only when it was read whole, so a cut-off stream leaves the complete
        // entries before it and no half-filled one.
        if (!stream.good())
            return;
        faculties[std::move(name)] = std::move(faculty);
    }
}

void read_rankings(orvel::io::IStream& stream, std::map<std::string, std::vector<std::string>>& rankings)
{
    rankings.clear();
    const std::int32_t count = read_bounded_count(stream, 8);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string task_set;
        std::vector<std::string> names;
        stream.read_string(task_set);
        read_name_list(stream, names);
        // As with the faculties, an order cut off in the middle is dropped, since rank() would
        // otherwise count places in a partial list.
        if (!stream.good())
            return;
        rankings[std::move(task_set)] = std::move(names);
    }
}

} // namespace

OpponentsSceneObject::~OpponentsSceneObject() = default;

void OpponentsSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // The holder is assigned before the listening starts, because on_opponents_changed() gives up
    // on a null holder and would build no records.
    holder = HolderPtr(new orvel::kiln::KilnPropertyHolder(opponents_path(scene_name), scene_name));
    listen_list(*holder, "opponents", [this](const std::string& text) { on_opponents_changed(text); });
}

// Drops the rivals and their holder but leaves rankings, scores and faculties, so a scene
// activated again goes on with the places already drawn.
void OpponentsSceneObject::deactivate()
{
    SceneObject::deactivate();
    opponents.clear();
    opponent_names.clear();
    holder.reset();
}

void OpponentsSceneObject::on_opponents_changed(const std::string& text)
{
    // The records are built anew from the whole text instead of being compared with the old ones,
    // so edits of a rival's range are read again from its holder.
    opponents.clear();
    opponent_names.clear();
    if (!holder)
        return;
    orvel::split_list(opponent_names, text);
    Scene* town = dynamic_cast<Scene*>(scene());
    // The loop runs over a copy, so it stays valid even if the member list changes while the
    // holders are being made.
    const std::vector<std::string> names = opponent_names;
    for (const std::string& name : names) {
        boost::shared_ptr<OpponentData> opponent(new OpponentData);
        opponents[name] = opponent;
        opponent->holder = make_child_holder(*holder, name);
        bind_float(*opponent->holder, "min_k", opponent->min_k);
        bind_float(*opponent->holder, "max_k", opponent->max_k);
        const std::string character_set = opponent->holder->value("character_set", "girl_set");
        // A scene of another type has no character-set table; the rival's record is made all the
        // same.
        if (town)
            town->character_sets[name] = character_set;
        offer_strings_picker(*opponent->holder, "character_set", "boy_set; girl_set", false, false, false);
    }
}

const std::string& OpponentsSceneObject::opponent_name(unsigned index) const
{
    if (index >= opponent_names.size())
        throw_invalid_subscript();
    return opponent_names[index];
}

// The first request for a task set fixes its order. Later changes of the list or of a factor range
// do not redraw it.
unsigned OpponentsSceneObject::rank(const std::string& task_set, const std::string& name)
{
    auto found = rankings.find(task_set);
    if (found == rankings.end() || found->second.empty()) {
        std::vector<std::pair<std::string, float>> drawn;
        for (const std::string& opponent : opponent_names) {
            const auto record = opponents.find(opponent);
            // A name without a record has no range to draw from and gets no place.
            if (record == opponents.end())
                continue;
            drawn.emplace_back(opponent,
                               orvel::kiln::random_float(record->second->min_k, record->second->max_k));
        }
        // Factors of 1.10 for the first rival, 0.80 for the second and 0.95 for the third give the
        // order second, third, first, so rank() answers 3 for the first rival.
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const auto& left, const auto& right) { return left.second < right.second; });
        std::vector<std::string> order;
        for (const auto& [opponent, factor] : drawn)
            order.push_back(opponent);
        // An empty order is not kept: asked again once the rivals are
        // listed, the set gets its real order.
        if (order.empty())
            return 0;
        // insert_or_assign, because the set may already be present with an empty order, which a
        // plain insert would leave in place.
        found = rankings.insert_or_assign(task_set, std::move(order)).first;
    }
    const std::vector<std::string>& order = found->second;
    // A rival listed only after the order was drawn is not in it and gets 0, the same answer as an
    // unknown name.
    const auto at = std::find(order.begin(), order.end(), name);
    return at == order.end() ? 0u : static_cast<unsigned>(at - order.begin()) + 1;
}

std::string OpponentsSceneObject::faculty_of(const std::string& name)
{
    const auto found = opponent_faculties.find(name);
    if (found != opponent_faculties.end())
        return found->second;
    const FacultyParams& table = FacultyParams::instance();
    // A set drops repeated names of the table, so each faculty has the same weight in the draw.
    std::set<std::string> candidates(table.faculty_names.begin(), table.faculty_names.end());
    if (const CatalogueHero* hero = catalogue_hero(scene()))
        candidates.erase(hero->faculty());
    // Faculties of rivals no longer listed still count as taken, since their entries are never
    // removed here.
    for (const auto& [opponent, faculty] : opponent_faculties)
        candidates.erase(faculty);
    std::string faculty;
    // With two candidates left the remainder is 0 or 1 and picks either. With none left the draw
    // is skipped, which also avoids a division by zero.
    if (!candidates.empty())
        faculty = *std::next(candidates.begin(), platform::rand() % static_cast<int>(candidates.size()));
    // The result is stored even when it is empty, so later requests repeat it instead of drawing
    // again.
    opponent_faculties[name] = faculty;
    return faculty;
}

// The order of faculties, rankings and scores has to match read(), which tells them apart by
// position alone.
void OpponentsSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    stream.write_count(opponent_faculties.size());
    for (const auto& [name, faculty] : opponent_faculties) {
        if (!stream.good())
            break;
        stream.write_string(name);
        // The entry version: 1 tells read_faculties() that no character image follows.
        stream.write_raw32(std::int32_t{1});
        stream.write_string(faculty);
    }
    stream.write_count(rankings.size());
    for (const auto& [task_set, order] : rankings) {
        if (!stream.good())
            break;
        stream.write_string(task_set);
        orvel::io::write_strings(stream, order);
    }
    write_number_map(stream, scores);
}

void OpponentsSceneObject::read(orvel::io::IStream& stream)
{
    // Each part is read only from the block version that introduced it; a version 1 block ends
    // after the rankings and leaves the scores untouched.
    const std::int32_t version = read_catalogue_header(stream, io_version);
    if (version == 0)
        skip_legacy_table(stream);
    read_faculties(stream, opponent_faculties);
    if (version >= 1)
        read_rankings(stream, rankings);
    if (version >= 2)
        read_number_map(stream, scores);
}

} // namespace orvel::kiln_game::sun_vale
