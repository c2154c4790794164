/*
 * Holds the people standing in one building, in two lists: those brought by active quests and the
 * simple ones activated by name. Both kinds go through `set_up_character`, which composes the
 * image and places a spot for it. `update_fades` then moves the spots' alpha, `draw` paints them
 * and `click` runs the scene's actions for one of them. Records are matched to the building by
 * name when added and are not removed here: a deactivated character only fades out.
 */
#include "ash_hollow/screens/building/BuildingCharacters.h"

#include "ash_hollow/screens/building/CharacterHead.h"
#include "game/gui/common/NamedProperties.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The clamp lets callers pass any step: 250 plus 10 stops at 255, and -255 always ends at 0. A
// record without a spot is passed over.
void change_alpha(BuildingCharacters::CharacterRecord& record, int delta)
{
    if (!record.spot)
        return;
    Kiln::Color color = record.spot->color();
    color.mAlpha = std::clamp(color.mAlpha + delta, 0, 255);
    record.spot->set_color(color);
}

// The quests object fills an array of the caller's making, so the vector is sized first; a
// negative count is taken as 0.
std::vector<std::string> character_looks(const sun_vale::QuestsSceneObject& quests)
{
    std::vector<std::string> looks(static_cast<std::size_t>(std::max(quests.character_subject_count(), 0)));
    if (!looks.empty())
        quests.character_subjects(looks.data(), looks.size());
    return looks;
}

} // namespace

BuildingCharacters::BuildingCharacters(sun_vale::Scene& scene, const std::string& building)
    : scene_(&scene), building_(building)
{
}

BuildingCharacters::~BuildingCharacters() = default;

// Returns the interior to load, or an empty string when no quest here names one. It appends
// without looking for earlier records, so a second call would add the same characters twice.
std::string BuildingCharacters::add_quest_characters()
{
    std::string interior;
    const auto& quests = scene_->quests;
    if (!quests)
        return interior;
    for (const std::string& quest : quests->active_quests) {
        std::string building;
        std::string look;
        std::string quest_interior;
        // All three lookups must succeed for the quest to count; an interior that is found but
        // empty still brings the character.
        if (!quests->quest_building(quest, building) || !quests->quest_character(quest, look) ||
            !quests->quest_interior(quest, quest_interior))
            continue;
        if (building != building_)
            continue;
        CharacterRecord record;
        set_up_character(record, quest, look);
        // The quest's name serves as the character's: it selects the placement properties and is
        // what `click` passes to the quest actions.
        record.name = quest;
        record.building = building;
        record.look = look;
        quest_characters_.push_back(record);
        // The last quest with an interior wins, as the screen loads one.
        if (!quest_interior.empty())
            interior = quest_interior;
    }
    return interior;
}

void BuildingCharacters::add_activated_characters()
{
    if (!scene_->quests)
        return;
    // A copy: a character's set-up may run scene code that changes the set.
    const std::set<std::string> names = scene_->quests->active_characters;
    for (const std::string& name : names)
        if (!has_simple_character(name))
            add_simple_character(name);
}

// Answers false, adding nothing, when the character belongs to another building or has no look.
// Duplicates are not checked here; `add_activated_characters` does that before calling.
bool BuildingCharacters::add_simple_character(const std::string& name, int alpha)
{
    const auto& quests = scene_->quests;
    std::string building;
    std::string look;
    if (!quests || !quests->character_building(name, building) || building != building_ ||
        !quests->character_subject(name, look))
        return false;
    CharacterRecord record;
    set_up_character(record, name, look);
    record.name = name;
    record.building = building;
    record.look = look;
    // The step is counted from full opacity: alpha 255 changes nothing, while alpha 0 gives -255
    // and leaves the character invisible until `update_fades` brings it in.
    change_alpha(record, alpha - 255);
    simple_characters_.push_back(record);
    return true;
}

bool BuildingCharacters::has_simple_character(const std::string& name) const
{
    return std::any_of(simple_characters_.begin(), simple_characters_.end(),
                       [&](const CharacterRecord& record) { return record.name == name; });
}

// Despite the method's name, true for `activate` clears the flag and false sets it. The flag only
// steers the fading; the record stays in the list.
void BuildingCharacters::set_character_deactivated(const std::string& name, bool activate)
{
    for (CharacterRecord& record : simple_characters_)
        if (record.name == name)
            record.deactivated = !activate;
}

void BuildingCharacters::activate_character(const NamedProperties& parameters)
{
    std::string name;
    bool activate = false;
    bool final = false;
    // All three parameters must be present or the call does nothing, though the value of `final`
    // is not used afterwards.
    if (!parameters.get_value("name", name) || name.empty() || !parameters.get_value("activate", activate) ||
        !parameters.get_value("final", final))
        return;
    // Must come before the flag is set: a character activated just now has no record until this
    // call adds it.
    add_activated_characters();
    set_character_deactivated(name, activate);
}

void BuildingCharacters::enable_character_input(const NamedProperties& parameters)
{
    std::string name;
    bool enabled = false;
    // The name must still be given and not be empty, or nothing changes.
    if (!parameters.get_value("name", name) || name.empty() || !parameters.get_value("enabled", enabled))
        return;
    // The name selects nothing: every simple character follows.
    for (CharacterRecord& record : simple_characters_)
        record.input_enabled = enabled;
}

// Clicks for the player when there is no choice to make. Both lists count together: one quest
// character and one simple one make 2, and the answer is false. Only a name and enabled input
// matter, not how visible the character is.
bool BuildingCharacters::click_single_character()
{
    const CharacterRecord* single = nullptr;
    bool quest = false;
    int count = 0;
    for (const CharacterRecord& record : quest_characters_)
        if (!record.name.empty() && record.input_enabled) {
            single = &record;
            quest = true;
            ++count;
        }
    for (const CharacterRecord& record : simple_characters_)
        if (!record.name.empty() && record.input_enabled) {
            single = &record;
            quest = false;
            ++count;
        }
    // With more than one candidate `single` is just the last one seen, so it is used only when the
    // count is exactly 1.
    if (count != 1)
        return false;
    // A copy: the actions may add records and move the lists.
    const CharacterRecord record = *single;
    click(record, quest);
    return true;
}

void BuildingCharacters::click(const CharacterRecord& record, bool quest) const
{
    const auto quests = scene_->quests;
    if (!quests)
        return;
    if (quest)
        quests->perform_quest_actions(record.name);
    else
        quests->perform_character_actions(record.name);
}

void BuildingCharacters::update_fades(float seconds, bool quests_mode, bool hidden_object_task_active)
{
    // A full fade takes about a second: a frame of 0.04 s gives 10.2, rounded to a step of 10.
    const int delta = static_cast<int>(seconds * 255.0f + 0.5f);
    // Quest characters are only ever faded out here; in quests mode their alpha is left as it is.
    if (!quests_mode)
        for (CharacterRecord& record : quest_characters_)
            change_alpha(record, -delta);
    // The condition covers both tests: a running hidden object task or the record's own flag fades
    // it out, otherwise it fades back in.
    for (CharacterRecord& record : simple_characters_)
        change_alpha(record, hidden_object_task_active || record.deactivated ? -delta : delta);
}

// Simple characters are drawn after the quest ones and so lie over them. The picture is fetched
// anew in each draw, which lets the spot follow changes to the subject's parts.
void BuildingCharacters::draw(Kiln::Graphics& graphics)
{
    for (Records* records : {&quest_characters_, &simple_characters_})
        for (CharacterRecord& record : *records) {
            if (!record.image || !record.spot)
                continue;
            record.spot->set_image(record.image->create_image());
            record.spot->draw(graphics);
        }
}

// Fills the image, the spot and the flags, but not `name`, `building` or `look`, which the callers
// set. `look` decides what the character looks like and `name` where it stands, so two characters
// may share a look and still have their own places.
void BuildingCharacters::set_up_character(CharacterRecord& record, const std::string& name, const std::string& look)
{
    sun_vale::SubjectImage& image = scene_->character_generator.constuct_subject_image(look, scene_->name());
    const auto& hero = scene_->hero;
    const std::vector<std::string> looks =
        scene_->quests ? character_looks(*scene_->quests) : std::vector<std::string>();
    // With a hero in the scene the head is chosen with regard to the hero's image and the other
    // characters' looks; without one the look's own head is taken.
    if (hero && hero->image)
        image.set_part_set("head", choose_head(look, *hero->image, hero->image_set, looks, scene_->name()));
    else
        image.set_part_set("head", read_character_look(look, scene_->name()).head);
    // The record does not own the image: it points at the one the scene's generator handed out by
    // reference.
    record.image = &image;
    record.deactivated = false;
    record.input_enabled = true;

    orvel::kiln::KilnPropertyHolder holder("root/scenes/main/quests/characters/" + name, scene_->name());
    record.spot = boost::make_shared<orvel::kiln::ImageSpot>();
    record.spot->set_scale(holder.float_value("scale", 1.0f));
    record.spot->set_mirror(holder.bool_value("mirror", false));
    // The narrow area's shop cards reach further left, over the wide area's
    // place of a character: the wide area reads its own ("position_wide").
    const orvel::math::Point2<int> position = holder.value("position", orvel::math::Point2<int>(0, 0));
    // The plain position is the fallback: a character with no entry under the resource name for
    // the area stands at "position", and at (0, 0) without either.
    record.spot->set_position(holder.value(sun_vale::wide_resource_name("position"), position));
    // The size comes from the composed picture before scaling; if none could be made, the spot
    // keeps the dimensions it has.
    const boost::shared_ptr<Kiln::Image>& composed = image.create_image();
    if (composed)
        record.spot->set_dimensions({composed->GetWidth(), composed->GetHeight()});
}

} // namespace orvel::kiln_game::ash_hollow
