/*
 * Builds a window of award buttons from a quest's action list and carries out the one the player
 * picks. The constructor runs build, which reads the list and passes its non-null entries to
 * add_award; that makes a button with its tooltip and records it in two vectors running in
 * parallel. A click leads to grant with the position in those vectors, which either adds items to
 * the scene's inventory or dispatches the stored action, then calls the callback. Children are
 * attached by raw pointer, so the destructor must detach them before the vectors let them go.
 */
#include "ash_hollow/awards/AwardsControl.h"

#include "ash_hollow/screens/TextMarkupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/inventory/InventoryItemEffects.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/TextMarkupGameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/MathUtils.h"
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>

namespace orvel::kiln_game::ash_hollow {

using orvel::math::Point2;

namespace {

const std::string awards_path = "root/gui/awards-control";
const std::string awards_manager = "common_property_manager_id";
const std::string language_manager = "lang_property_manager_id";

// Gives the middle part of the picture names: "spend_money" becomes "money" and so
// "gui/interface/awards/money_normal". An empty result makes add_award drop the entry;
// "add_inventory_item" also gets an empty one here, but add_award replaces it with the item's
// name.
std::string award_picture_kind(const std::string& action)
{
    if (action == "spend_money")
        return "money";
    if (action == "set_max_morale")
        return "max_morale";
    if (action == "set_max_mana")
        return "max_mana";
    if (action == "set_max_morale_mana")
        return "max_morale_mana";
    return {};
}

// The last return serves "set_max_morale_mana": add_award has already turned away actions without
// a picture kind, and items take their text from item_tooltip instead.
std::string tooltip_text_path(const std::string& action)
{
    if (action == "spend_money")
        return awards_path + "/tooltip/@spend_money";
    if (action == "set_max_morale")
        return awards_path + "/tooltip/@max_morale_money";
    if (action == "set_max_mana")
        return awards_path + "/tooltip/@max_mana_money";
    return awards_path + "/tooltip/@max_max_morale_mane_money";
}

// The use actions of an awarded item: "prop_base" names a node whose
// "actions_base" names the node of the list "actions".
sun_vale::ActionVector item_use_actions(const sun_vale::Scene& scene, const NamedProperties& award)
{
    sun_vale::ActionVector actions;
    std::string base;
    // An item without "prop_base" is still a valid award; it just gets no use actions, and its
    // tooltip no effects from them.
    if (!award.get_value("prop_base", base) || base.empty())
        return actions;
    const std::string& manager = scene.name();
    orvel::kiln::KilnPropertyHolder node(base, manager);
    const std::string actions_base = node.value("actions_base", std::string());
    if (actions_base.empty())
        return actions;
    orvel::kiln::KilnPropertyHolder list(actions_base, manager);
    sun_vale::read_action_list(list.value("actions", std::string()), actions_base, manager, actions);
    return actions;
}

} // namespace

std::wstring award_money_text(float money)
{
    char text[40];
    // The general format with precision 9 writes 1500 as "1500" and 2.5 as "2.5", and changes to
    // an exponent once the value reaches 1e+09. Forty characters hold the longest such text with
    // sign, point and exponent.
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(money),
                                   std::chars_format::general, 9);
    return orvel::string_to_wstring(std::string(text, end.ptr));
}

// The window's state and construction. It keeps plain pointers to the control that owns it and to
// the scene, so the scene must outlive the window.
struct AwardsControl::Impl
{
    Impl(AwardsControl& owner, sun_vale::Scene& town)
        : control(&owner), scene(&town),
          layout(&owner, awards_path, Point2<int>(0, 0), orvel::math::Dimensions2<int>(0, 0), awards_manager)
    {
    }

    // Sets the size from the background, makes the two texts, then adds the buttons in list order.
    void build(const std::string& quest);
    void add_award(const sun_vale::ActionRecord& action, std::size_t index);
    // `lines`: the tooltip's texts, one a line.
    boost::shared_ptr<orvel::kiln::Control> item_tooltip(const NamedProperties& award, const std::string& name,
                                                         int count, std::wstring& lines);

    AwardsControl* control;
    sun_vale::Scene* scene;
    boost::function<void()> on_awarded;
    // Set by the first valid grant and not cleared again, so a window serves one choice.
    bool granted = false;
    orvel::kiln::PropertyControlHolder layout;
    // Parallel to actions: element n of both describes the same button. add_award appends to the
    // two together, and grant relies on it.
    std::vector<Award> awards;
    std::vector<sun_vale::ActionRecord> actions;
    boost::shared_ptr<Kiln::Image> background;
    boost::shared_ptr<orvel::kiln::StaticTextMarkup> title;
    boost::shared_ptr<orvel::kiln::StaticTextMarkup> description;
};

void AwardsControl::Impl::build(const std::string& quest)
{
    orvel::kiln::KilnPropertyHolder back(awards_path + "/background", awards_manager);
    const std::string back_name = back.value("path", std::string());
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(*scene);
    // Without resources or a picture name the background stays null; the window then keeps its
    // layout's size and on_draw paints nothing.
    if (resources && !back_name.empty())
        background = resources->image(back_name);
    if (background)
        layout.set_dimensions({background->GetWidth(), background->GetHeight()});

    const auto fonts = boost::make_shared<TextMarkupGameResourcesFontLoader>(sun_vale::game_resources(*scene));
    // Makes one text of the window from its design node and its language path. The lambda captures
    // by reference, which is fine because it is used only inside build.
    const auto text_markup = [&](const std::string& node, const std::string& text_path) {
        auto markup = boost::make_shared<orvel::kiln::StaticTextMarkup>(
            control, awards_path + node, fonts, boost::shared_ptr<orvel::kiln::ImageLoader>(), language_manager);
        markup->set_text(sun_vale::screen_text(awards_path + text_path));
        return markup;
    };
    title = text_markup("/title", "/@title");
    description = text_markup("/description", "/@description");

    const std::string list = "root/scenes/main/quests/quests/" + quest + "/awards";
    orvel::kiln::KilnPropertyHolder holder(list, scene->name());
    sun_vale::ActionVector entries;
    sun_vale::read_action_list(holder.value("actions", std::string()), list, scene->name(), entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i])
            add_award(entries[i], i);
}

// Makes the button for one entry. The early returns come before anything is attached or stored, so
// an unusable entry leaves no half-made award behind.
void AwardsControl::Impl::add_award(const sun_vale::ActionRecord& action, std::size_t index)
{
    Award award;
    award.kind = action->name;
    std::string picture = award_picture_kind(action->name);
    float money = 0.0f;
    int count = 0;
    std::string name;
    if (action->name == "spend_money") {
        if (!action->get_value("value", money))
            return;
        // The action spends a negative amount to give money, so the sign is turned for display: a
        // value of -500 shows "500".
        award.count = award_money_text(-money);
    } else if (action->name == "add_inventory_item") {
        // An item needs both a non-empty name and a count; without either of them there is no
        // button.
        if (!action->get_value("name", name) || name.empty() || !action->get_value("count", count))
            return;
        picture = name;
        award.count = std::to_wstring(count);
        action->get_value("slot_name", award.slot);
        // An item that names no slot uses its own name as the slot.
        if (award.slot.empty())
            award.slot = name;
    } else if (picture.empty()) {
        return;
    }

    auto button = boost::make_shared<gui::ButtonWithSpots>();
    // These stay null if the scene has no resources; the button is made all the same.
    boost::shared_ptr<Kiln::Image> images[3];
    if (const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(*scene)) {
        const std::string base = "gui/interface/awards/" + picture;
        images[0] = resources->image(base + "_normal");
        images[1] = resources->image(base + "_active");
        images[2] = resources->image(base + "_selected");
    }
    const auto loader = sun_vale::scene_image_loader(*scene);
    button->add_spot(gui::make_image_button_spot(images[0], images[1], images[2], images[0],
                                                 awards_path + "/button/icon", awards_manager, loader),
                     0);
    // The awards that raise a maximum have no amount, so their button is the icon alone.
    if (!award.count.empty())
        button->add_spot(gui::make_text_button_spot(award.count, awards_path + "/button/count", awards_manager,
                                                    sun_vale::game_font_loader(*scene)),
                         0);
    // Measured after the spots are added, because the button's size is the corner they reach; a
    // negative coordinate counts as 0.
    const Point2<int> corner = button->spots_bottom_right();
    button->set_dimensions({std::max(corner.x, 0), std::max(corner.y, 0)});
    // The position in awards, which can be lower than the entry's index. If entry 0 is unusable,
    // entry 1 stands at "slot-1" but is granted as 0. The callback keeps this number instead of a
    // reference to the Award, since growing the vector would move the elements.
    const std::size_t at = awards.size();
    button->set_callback([this, at] { control->grant(at); });
    if (action->name == "add_inventory_item") {
        // The tooltip's texts also go into award.tooltip, which item_tooltip fills through its
        // last parameter.
        button->set_tooltip(item_tooltip(*action, name, count, award.tooltip));
    } else {
        orvel::TextParams params;
        // money is still 0 for the awards other than "spend_money", so their text is given "0" as
        // the count.
        params.set_text(L"%count%", std::to_wstring(static_cast<long long>(-money)));
        award.tooltip = sun_vale::screen_text(tooltip_text_path(action->name), params);
        button->set_tooltip(sun_vale::create_tooltip(award.tooltip, 1024, *scene));
    }
    button->set_inside_by_rectangle(true);
    // The holder is given the button's position and dimensions, so it has to be made after
    // set_dimensions.
    button->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        button.get(), awards_path + "/slots/slot-" + std::to_string(index), button->position(),
        button->dimensions(), awards_manager));
    // Attached by raw pointer; the shared pointer stored in awards below keeps the button alive
    // while the window exists.
    control->attach(button.get());
    award.button = button;
    awards.push_back(award);
    actions.push_back(action);
}

// Builds the tooltip from a title line and one line per effect of using the item, and writes the
// same texts into lines, replacing what was there.
boost::shared_ptr<orvel::kiln::Control> AwardsControl::Impl::item_tooltip(const NamedProperties& award,
                                                                          const std::string& name, int count,
                                                                          std::wstring& lines)
{
    auto content = boost::make_shared<TooltipContentControl>();
    orvel::TextParams params;
    params.set_text(L"%count%", std::to_wstring(count));
    params.set_text(L"%name%", sun_vale::screen_text("root/goods_names_tooltips/@" + name));
    lines = sun_vale::screen_text(awards_path + "/tooltip/@add_inventory_item", params);
    const auto title_markup = make_text_markup(*scene, awards_path + "/tooltip/title", lines);
    content->add_control({0, 0}, title_markup);
    orvel::kiln::KilnPropertyHolder design(awards_path + "/tooltip", awards_manager);
    const int step = design.int_value("skills_offset_y", 20);
    // The first effect starts right below the title and the others follow at a fixed step: with a
    // title 30 high and a step of 20 they stand at y 30, 50 and 70.
    int y = title_markup->dimensions().height;
    // What using the item will give, as the inventory's tooltip says it.
    for (const ItemEffect& effect : item_use_effects(name, item_use_actions(*scene, award), *scene)) {
        orvel::TextParams line;
        line.set_text(L"%value%", std::to_wstring(orvel::math::round_to_int(effect.value)));
        const std::wstring text = sun_vale::screen_text("root/common/@goods_skills_" + effect.stat + "_desc", line);
        content->add_control({0, y}, make_text_markup(*scene, awards_path + "/tooltip/" + effect.stat + "/text", text));
        lines += L"\n" + text;
        y += step;
    }
    orvel::kiln::KilnPropertyHolder frame_design("root/common/tooltips/inventory", awards_manager);
    const std::string frame = frame_design.value("frame_image", std::string());
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>("root/common/tooltips/inventory", awards_manager);
    // A null picture is passed if the scene has no resources or the design names no frame.
    tooltip->set_frame_image(scene->scene_resources && !frame.empty() ? scene->scene_resources->image(frame)
                                                                      : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    return tooltip;
}

AwardsControl::AwardsControl(sun_vale::Scene& scene, const std::string& quest)
    : impl_(std::make_unique<Impl>(*this, scene))
{
    impl_->build(quest);
}

// The body runs while Impl is still whole. Once it ends, the members are destroyed before the
// Control base, so children left attached could leave the base with dangling pointers.
AwardsControl::~AwardsControl()
{
    for (const Award& award : impl_->awards)
        award.button->detach();
    if (impl_->title)
        impl_->title->detach();
    if (impl_->description)
        impl_->description->detach();
}

void AwardsControl::set_on_awarded(const boost::function<void()>& callback)
{
    impl_->on_awarded = callback;
}

const std::vector<AwardsControl::Award>& AwardsControl::awards() const
{
    return impl_->awards;
}

// Carries out the award and reports it. An index out of range returns before granted is set, so it
// does not use up the player's choice.
void AwardsControl::grant(std::size_t index)
{
    Impl& impl = *impl_;
    // One choice per window: a second click while it slides away grants
    // nothing more.
    if (impl.granted || index >= impl.actions.size())
        return;
    // Set before the award is carried out, so a call coming back in from the action or the
    // callback cannot grant a second one.
    impl.granted = true;
    const sun_vale::ActionRecord action = impl.actions[index];
    if (action->name == "add_inventory_item") {
        std::string name;
        int count = 0;
        action->get_value("name", name);
        action->get_value("count", count);
        // As many as one "add_inventory_item" of the action language adds.
        count = std::min(count, sun_vale::InventorySceneObject::max_items_per_request);
        // Read once and given to every item made below.
        const sun_vale::ActionVector uses = item_use_actions(*impl.scene, *action);
        // Without an inventory no item is made, but the choice still counts and on_awarded is
        // still called. A count of 0 or less also adds nothing.
        if (sun_vale::InventorySceneObject* inventory = impl.scene->inventory.get())
            for (int i = 0; i < count; ++i) {
                // One object per piece: a count of 3 adds three items, all with the same slot.
                auto item = boost::make_shared<sun_vale::InventoryItemSceneObject>(name, impl.awards[index].slot);
                item->assign_use_actions(uses);
                inventory->add_item(item, false);
            }
    } else {
        // The stored action runs as it was read, so a "spend_money" of -500 reaches the dispatcher
        // with its sign unchanged.
        sun_vale::dispatch_custom_actions(sun_vale::ActionVector{action}, impl.scene);
    }
    // Called last, when the award has been carried out; the scene object uses it to start sliding
    // the window away.
    if (impl.on_awarded)
        impl.on_awarded();
}

orvel::kiln::AcceptResult AwardsControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult AwardsControl::handle(const orvel::kiln::events::Event& event)
{
    // Claims a cursor event only if nothing has handled it yet, so one already taken is not
    // claimed twice.
    return event.handled() == 0 && dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr;
}

void AwardsControl::on_update(float) {}

void AwardsControl::on_draw(Kiln::Graphics* graphics)
{
    if (graphics && impl_->background)
        graphics->DrawImage(impl_->background.get(), 0, 0);
}

} // namespace orvel::kiln_game::ash_hollow
