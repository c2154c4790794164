/*
 * Answers the questions a school page's base class asks about spells: which buttons to offer, what
 * a lesson costs, where progress and the last choice are kept, and what the tooltip shows. The
 * lasting data is in the scene's spells catalogue, so progress_table and remembered_selections
 * hand out pointers into it, null while there is no scene or catalogue. Besides the base's calls,
 * control enters through the "custom_action" registration, which marks the page for a rebuild that
 * the next on_update carries out. A lesson passes lesson_record first, which can refuse it, and a
 * finished one is announced by the hook from lesson_hooks.
 */
#include "ash_hollow/screens/schools/SpellsScrollTreeControl.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TextMarkupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/screens/SpellButtonsControl.h"
#include "sun_vale/screens/SpellDescriptions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The page's own group, not a filter on the catalogue: offered_items walks all catalogue groups
// and stores the real one in each ButtonData.
const char* const spell_school_group = "global";

// A free function because the base's constructor needs the look before any member of the page
// exists.
SchoolScrollTreeControl::Look spell_look()
{
    SchoolScrollTreeControl::Look look;
    look.screen = "spells";
    look.names = "root/spell_names";
    look.button_names = "root/spell_button_names";
    look.title_spot = "/name";
    look.progress_bar = true;
    look.tooltip_for_unhandled = true;
    look.handle_scope = "SpellsScrollTreeControl::handle";
    return look;
}

} // namespace

// Without a dispatcher the page still works but hears no "custom_action", so it never rebuilds by
// itself. The callback captures this, so it must not be called once the page is gone; the
// registrator is a member for that reason.
SpellsScrollTreeControl::SpellsScrollTreeControl(AHScene* scene)
    : SchoolScrollTreeControl(scene, spell_school_group, spell_look())
{
    if (logic::ActionDispatcher* dispatcher = scene_ ? sun_vale::find_scene_dispatcher(*scene_) : nullptr) {
        action_registrations_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        action_registrations_->register_action(logic::ActionId("custom_action"),
                                               [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
}

SpellsScrollTreeControl::~SpellsScrollTreeControl() = default;

void SpellsScrollTreeControl::on_custom_action(const logic::BaseAction& action)
{
    // Registered for "custom_action" only, whose records are custom actions.
    const auto* custom = static_cast<const sun_vale::CustomAction*>(&action);
    if (custom->properties.name != "enable_scroll_item")
        return;
    std::string group;
    std::string item;
    bool enable = false;
    // All three properties must be readable, yet the value of enable is not used: the rebuild
    // rereads the scene's hidden names, so hiding and revealing a spell take the same path.
    if (!custom->properties.get_value("group_name", group) || !custom->properties.get_value("item_name", item) ||
        !custom->properties.get_value("enable", enable) || group != group_name())
        return;
    // Only a flag is set, so the buttons are not replaced while an action is being dispatched, and
    // several actions before the next update cost one rebuild.
    rebuild_pending_ = true;
    // The remembered choice may name the very spell that was just hidden. The entry is kept with
    // an empty name, and is created if there was none.
    if (std::map<std::string, std::string>* remembered = remembered_selections())
        (*remembered)[group_name()].clear();
}

void SpellsScrollTreeControl::on_update(float seconds)
{
    SchoolScrollTreeControl::on_update(seconds);
    if (rebuild_pending_) {
        // Lowered before the rebuild, so that a request raised while init_buttons runs is kept for
        // the next update.
        rebuild_pending_ = false;
        init_buttons();
    }
}

// Both arguments are ignored: whichever spell is named, opened or not, the tooltip is taken away.
void SpellsScrollTreeControl::update_tooltip(const std::string&, bool)
{
    clear_tooltip();
}

std::vector<SchoolScrollTreeControl::ButtonData> SpellsScrollTreeControl::offered_items() const
{
    std::vector<ButtonData> offered;
    const sun_vale::SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    if (!spells)
        return offered;
    const auto& hidden = scene_->disabled_scroll_items();
    for (const std::string& group : spells->group_names()) {
        const auto hidden_here = hidden.find(group);
        for (unsigned i = 0; i < spells->group_item_count(group); ++i) {
            const auto spell = spells->item_at(group, i);
            if (!spell)
                continue;
            // Names are hidden per group, so a spell hidden in one group still appears under the
            // same name in another. The scene's force flag overrides the hidden names altogether.
            if (!scene_->force_enable_scroll_items() && hidden_here != hidden.end() &&
                hidden_here->second.count(spell->name))
                continue;
            // A spell whose conditions fail is offered all the same, with the result stored in its
            // record; lesson_record turns the lesson down later.
            offered.push_back({group, spell->name, spells->conditions_met(group, spell->name), nullptr});
        }
    }
    return offered;
}

std::optional<LessonItem> SpellsScrollTreeControl::lesson_item(const std::string& group, const std::string& name) const
{
    const sun_vale::SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const auto spell = spells ? spells->find_item(group, name) : nullptr;
    if (!spell)
        return std::nullopt;
    // The values are matched to LessonItem's fields by position, so a field added or moved there
    // must be followed here. The last one, "intellect", is the same for all spells.
    return LessonItem{group,       name, spell->price, spell->learn_time, spell->learn_units, spell->spend_magic_units,
                      spell->spend_morale, "intellect"};
}

sun_vale::FloatTable* SpellsScrollTreeControl::progress_table() const
{
    return scene_ && scene_->spells ? &scene_->spells->learn_progress : nullptr;
}

std::map<std::string, std::string>* SpellsScrollTreeControl::remembered_selections() const
{
    return scene_ && scene_->spells ? &scene_->spells->selected_items : nullptr;
}

// Needs a scene with a spells catalogue, since both pointers are followed directly; the rates are
// copied out at the time of the call.
LessonRates SpellsScrollTreeControl::lesson_rates() const
{
    const sun_vale::SpellsSceneObject& spells = *scene_->spells;
    return {spells.slowdown_threshold, spells.disable_threshold, spells.slowdown_k};
}

LessonKind SpellsScrollTreeControl::lesson_kind() const
{
    LessonKind kind;
    kind.discount_place = "spells";
    kind.report_no_mana = true;
    kind.report = "learn_spell";
    kind.animation = "spell";
    kind.message = "spell";
    kind.sound = "learn_spell_";
    return kind;
}

const SchoolScrollTreeControl::ButtonData* SpellsScrollTreeControl::lesson_record(const std::string& name)
{
    // A remembered or guided selection of a spell without a button (hidden
    // since, say) gives no lesson.
    const auto found = buttons().find(name);
    if (found == buttons().end())
        return nullptr;
    const ButtonData* record = found->second.get();
    // The help is looked up with the record's own catalogue group, not the page's "global". Null
    // is answered as for a missing button, so the caller has one refusal to handle.
    if (!record->enabled) {
        show_requirement_failure(record->group, record->name);
        return nullptr;
    }
    return record;
}

LessonHooks SpellsScrollTreeControl::lesson_hooks(const ButtonData*, const LessonItem& item)
{
    LessonHooks hooks;
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    // The hook may run after this call has returned, so it holds its own copy of the item and does
    // not touch the page. The dispatcher is a plain pointer and has to outlive the hook.
    hooks.completed = [dispatcher, item] {
        if (dispatcher)
            dispatcher->dispatch(sun_vale::make_spell_learned_action(item.group, item.name));
    };
    return hooks;
}

std::string SpellsScrollTreeControl::icon_path(const ButtonData& data) const
{
    return "gui/icons/spells/" + data.group + "/" + data.name;
}

std::string SpellsScrollTreeControl::requirements_path(const std::string& group, const std::string& name) const
{
    return sun_vale::spell_requirements_path(scene_ ? scene_->name() : std::string(), group, name);
}

void SpellsScrollTreeControl::set_tooltip_icon(orvel::kiln::StaticImage& icon, const ButtonData& data)
{
    // The spell's picture scaled to the designed height of the icon.
    const boost::shared_ptr<Kiln::Image> picture = scene_image(scene_, "spells/" + data.group + "/" + data.name);
    const int height = icon.dimensions().height;
    // Also keeps the division below from meeting a zero height; on return the icon keeps the image
    // it had.
    if (!picture || picture->GetHeight() <= 0 || height <= 0)
        return;
    // Height alone decides the scale, and the width follows it. A 100 by 200 picture for an icon
    // 50 high gets scale 0.25 and width 25; one just 3 pixels wide would come to 0.75, cut to 0,
    // and is not drawn.
    const float scale = static_cast<float>(height) / static_cast<float>(picture->GetHeight());
    const int width = static_cast<int>(static_cast<float>(picture->GetWidth()) * scale);
    if (width <= 0)
        return;
    auto scaled = boost::make_shared<Kiln::MemoryImage>();
    scaled->Create(width, height);
    // Blank pixels first, so that nothing stray shows where the picture leaves the image
    // uncovered.
    scaled->ClearBits();
    {
        // The inner block ends the Graphics before the image is marked as changed and given to the
        // icon.
        Kiln::Graphics graphics(scaled.get());
        orvel::kiln::draw_image_scaled(picture.get(), &graphics, 0, 0, Kiln::Color::White(), scale, 0);
    }
    scaled->MarkBitsChanged();
    icon.set_image(scaled);
}

// Moves y on for whatever the caller adds next. With y at 40, a step of 20 and three lines, they
// land at 40, 60 and 80, and y comes back as 100. A spell no longer in the catalogue adds nothing
// and leaves y alone.
void SpellsScrollTreeControl::add_tooltip_lines(TooltipContentControl& content, const ButtonData& data, int& y)
{
    const auto spell = scene_->spells ? scene_->spells->find_item(data.group, data.name) : nullptr;
    if (!spell)
        return;
    const std::string t = design_path() + "/tooltip";
    orvel::kiln::KilnPropertyHolder layout(t, "common_property_manager_id");
    const int step = sun_vale::read_int(layout, "desc_lines_offset", 20);
    for (const std::wstring& line : sun_vale::spell_screen_description_lines(scene_->name(), *spell)) {
        content.add_control({0, y}, make_text_markup(*scene_, t + "/desc", line));
        y += step;
    }
}

// Looks the spell up afresh by the record's own group, and previews nothing if the catalogue has
// no such spell.
void SpellsScrollTreeControl::preview_lesson(const ButtonData& data)
{
    const auto spell = scene_->spells ? scene_->spells->find_item(data.group, data.name) : nullptr;
    if (spell)
        preview_spell_lesson(*scene_, *spell, data.group);
}

} // namespace orvel::kiln_game::ash_hollow
