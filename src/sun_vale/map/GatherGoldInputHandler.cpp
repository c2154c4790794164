/*
 * Runs a timed game in which items appear on the map and a click on one adds its gold to the
 * hero's money. activate locks the map's input, binds the settings and shows the icons; on_update
 * counts down, lets come_up add batches of items and drops those whose time is over. The items
 * live in falling_items, which IconsRenderable animates and draws and on_mouse_down searches. When
 * the time runs out, on_update announces the spell as applied and removes the handler from the
 * scene, and deactivate undoes what activate changed.
 */
#include "sun_vale/map/GatherGoldInputHandler.h"

#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TaskActions.h"
#include "win/debug.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<GatherGoldInputHandler, 2> gather_gold_input_handler_registration(
    "class orvel::kiln_game::sun_vale::GatherGoldInputHandler");

const logic::ActionId gather_gold_set_cursor_id("set_cursor");
const logic::ActionId gather_gold_spell_applied_id("spell_applied");
const char* const gather_gold_common_manager = "common_property_manager_id";

// A count as the data gives it (negative, or huge from a slip in the design
// mode's property window) kept to the batches the game can show.
unsigned gather_gold_batch_count(int value)
{
    return static_cast<unsigned>(
        std::clamp(value, 0, static_cast<int>(GatherGoldInputHandler::max_batch_count)));
}

// Binds a count as a signed number: the unsigned field would turn a negative
// text into a count of billions.
unsigned bind_batch_count(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, unsigned& field)
{
    // The updater keeps a reference to the field, so the field has to live as long as the binding.
    // The value returned now and each later edit go through the same clamp.
    return gather_gold_batch_count(holder.int_value(
        key, 1,
        orvel::properties::make_property_value_updater<int>(boost::function<void(const int&)>(
            [&field](const int& value) { field = gather_gold_batch_count(value); }))));
}

// The rising "+N" where gold was collected: the value, rounded, drawn into
// the image "@Damage_value" of its animation; it dies when the animation
// has played, and at once without the animation.
class FloatValueRenderable : public BaseRenderable
{
public:
    // The text is painted once, into a texture of its own, so the renderable needs neither the
    // panel nor the font afterwards.
    FloatValueRenderable(const Scene& scene, float value, const std::string& spot_path, const std::string& manager_id)
    {
        const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
        const auto animation = resources ? resources->animation("gui/common/gather_gold_float_value") : nullptr;
        if (!animation) {
            die();
            return;
        }
        const std::wstring text = GatherGoldInputHandler::gain_text(value);
        gui::SpotsPanel panel;
        auto spot = gui::make_spots_panel_text_spot(text, spot_path + "/value", manager_id, game_font_loader(scene));
        panel.add_spot(spot);
        boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
        image->Create(50, 50);
        image->ClearBits();
        orvel::math::Dimensions2<int> size(0, 0);
        spot->dimensions(size);
        // Centres the text in the 50 by 50 image: a text of 30 by 12 is placed at (10, 19). One
        // wider than 50 gets a negative x and loses its two ends.
        panel.set_position({(50 - size.width) / 2, (50 - size.height) / 2});
        {
            Kiln::Graphics graphics(image.get());
            panel.draw(&graphics);
        }
        render_.set_animation(animation);
        // Puts the painted number in place of the texture the animation names, for this render
        // object.
        render_.set_texture_override("@Damage_value", image);
    }
    void place(const orvel::math::Point2<int>& at)
    {
        render_.set_position(static_cast<float>(at.x), static_cast<float>(at.y));
    }

protected:
    void on_update(float seconds) override
    {
        // Without an animation the constructor has already called die, and there is no play time
        // to compare with.
        if (!render_.has_animation())
            return;
        render_.update(seconds);
        if (render_.time() >= render_.play_time())
            die();
    }
    void on_draw(Kiln::Graphics* graphics) override
    {
        if (graphics && render_.has_animation())
            render_.render(*graphics);
    }

private:
    orvel::kiln::a3d::AnimationRender render_;
};

// Rounds halves away from zero, because the cast alone would cut towards zero: 2.5 gives 3 and
// -2.5 gives -3.
int gather_gold_round(float value)
{
    return static_cast<int>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

} // namespace

// The fields' present values serve as the defaults, and the updaters write later edits straight
// into the same fields.
GatherGoldInputHandler::IconsRenderable::IconsRenderable(GatherGoldInputHandler& handler) : handler_(handler)
{
    using orvel::properties::make_value_updater;
    properties_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/common/gather_gold",
                                                                      "lang_property_manager_id");
    back_pos = properties_->value("back_pos", back_pos, make_value_updater(&back_pos));
    back_dim = properties_->value("back_dim", back_dim, make_value_updater(&back_dim));
    back_color = properties_->value("back_color", back_color, make_value_updater(&back_color));
}

// The items belong to the handler, so it has to outlive this renderable's active life. An item has
// no animation until the handler's own update has reached it.
void GatherGoldInputHandler::IconsRenderable::on_update(float seconds)
{
    for (FallingItem& item : handler_.falling_items)
        if (item.animation)
            item.animation->update(seconds);
}

void GatherGoldInputHandler::IconsRenderable::on_die()
{
    // The updaters hold pointers to this object's fields, so the holder is let go as soon as the
    // icons die.
    properties_.reset();
}

void GatherGoldInputHandler::IconsRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    for (FallingItem& item : handler_.falling_items)
        if (item.animation)
            item.animation->render(*graphics);
    // The panel's background is filled after the items and so covers those that reach under it.
    // The old colour is put back for whatever draws next with the same graphics.
    const Kiln::Color previous = graphics->GetColor();
    graphics->SetColor(back_color);
    graphics->FillRect(back_pos.x, back_pos.y, back_dim.width, back_dim.height);
    graphics->SetColor(previous);
}

std::wstring GatherGoldInputHandler::gain_text(float gold)
{
    return L"+" + std::to_wstring(round_for_text(gold));
}

GatherGoldInputHandler::GatherGoldInputHandler() = default;

GatherGoldInputHandler::GatherGoldInputHandler(const std::string& spell) : spell_name(spell) {}

GatherGoldInputHandler::~GatherGoldInputHandler() = default;

// Gives null both without a scene and for a scene of another type; the callers test for it.
Scene* GatherGoldInputHandler::town() const
{
    return dynamic_cast<Scene*>(scene());
}

void GatherGoldInputHandler::play(const std::string& sound) const
{
    if (const Scene* scene = town())
        play_sound(sound, *scene, false);
}

void GatherGoldInputHandler::dispatch_renderable(const boost::shared_ptr<BaseRenderable>& renderable) const
{
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(renderable, 0, 3));
}

// The path depends on the spell, so each spell has its own settings: for "pir" it ends in
// "/pir/gather_gold".
std::string GatherGoldInputHandler::properties_path() const
{
    const std::string scene_name = scene() ? scene()->name() : std::string();
    return spell_properties_path(scene_name, "global") + "/" + spell_name + "/gather_gold";
}

// Takes hold of the map's input, the settings and the interface buttons in turn. deactivate is its
// counterpart, so anything newly acquired here needs its release there.
void GatherGoldInputHandler::activate()
{
    using orvel::properties::make_value_updater;
    BaseInputHandler::activate();
    Scene* scene = town();
    if (scene)
        gains_ = boost::make_shared<PacketRenderables>(*scene);
    if (auto* map_input = scene ? dynamic_cast<InputHandler*>(scene->input_handler.get()) : nullptr) {
        map_input->lock();
        // Remembers that the lock was really taken, so that deactivate gives back one lock and
        // does not release one held by somebody else.
        locked_map_ = true;
    }
    const std::string manager = this->scene() ? this->scene()->name() : std::string();
    properties_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(properties_path(), manager);
    min_hold_time = properties_->float_value("min_hold_time", 1.0f, make_value_updater(&min_hold_time));
    max_hold_time = properties_->float_value("max_hold_time", 2.0f, make_value_updater(&max_hold_time));
    min_time_to_next = properties_->float_value("min_time_to_next", 1.0f, make_value_updater(&min_time_to_next));
    max_time_to_next = properties_->float_value("max_time_to_next", 2.0f, make_value_updater(&max_time_to_next));
    min_count = bind_batch_count(*properties_, "min_count", min_count);
    max_count = bind_batch_count(*properties_, "max_count", max_count);
    // The list is built at once from the value read, and built again by the updater whenever the
    // text is edited.
    set_items(properties_->value("items", std::string(),
                                 orvel::properties::make_property_value_updater<std::string>(
                                     [this](const std::string& text) { set_items(text); })));
    // The registry may be absent; then the list of choices for editing is left out and the game
    // runs without it.
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, properties_path(), "items",
            orvel::properties::make_strings_selecter("g1; g2; g3", false, false, false));
    // Zero means not set yet: a time already given to the handler is kept, and a random or
    // configured one is used otherwise.
    if (time_to_next == 0.0f)
        time_to_next = orvel::kiln::random_float(min_time_to_next, max_time_to_next);
    // The setting is bound to the remaining time itself, so an edit of "total_time" during the
    // game replaces what is left of it.
    if (time_left == 0.0f)
        time_left = properties_->float_value("total_time", 60.0f, make_value_updater(&time_left));
    // The renderable holds a reference to this handler and reads its items on every draw, so
    // deactivate has to kill it.
    icons_ = boost::make_shared<IconsRenderable>(*this);
    icons_->set_deep_level(1);
    dispatch_renderable(icons_);
    if (scene && scene->interface)
        scene->interface->set_buttons_active(false);
}

// Rebuilds the kinds from a list separated by semicolons. Items already on the map are not
// touched, since they carry their own copy of the name and the gold.
void GatherGoldInputHandler::set_items(const std::string& text)
{
    using orvel::properties::make_value_updater;
    item_kinds.clear();
    std::vector<std::string> names;
    boost::algorithm::split(names, text, [](char c) { return c == ';'; });
    const std::string manager = scene() ? scene()->name() : std::string();
    // Records are placed before their updaters bind to them, and never move
    // afterwards: the vector is sized first.
    std::vector<std::string> kept;
    for (std::string& name : names) {
        boost::algorithm::trim(name);
        // Blank parts are dropped, so "g1; ; g2;" gives the two kinds g1 and g2.
        if (!name.empty())
            kept.push_back(name);
    }
    item_kinds.resize(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ItemKind& kind = item_kinds[i];
        kind.name = kept[i];
        kind.properties =
            boost::make_shared<orvel::kiln::KilnPropertyHolder>(properties_path() + "/items/" + kind.name, manager);
        // A kind without settings of its own is worth 5 gold and has the weight 1.
        kind.gold = kind.properties->float_value("gold", 5.0f, make_value_updater(&kind.gold));
        kind.probability = kind.properties->float_value("probability", 1.0f, make_value_updater(&kind.probability));
    }
}

// Adds one batch of items and sets the wait until the next. The items get no animation here; the
// pass over falling_items in on_update gives them one.
void GatherGoldInputHandler::come_up()
{
    time_to_next = orvel::kiln::random_float(min_time_to_next, max_time_to_next);
    float total = 0.0f;
    for (const ItemKind& kind : item_kinds)
        total += kind.probability;
    unsigned count = min_count;
    // The upper bound is left out: 2 and 5 give 2, 3 or 4 items. When max_count is not above
    // min_count, the test avoids a remainder by zero and the count is min_count.
    if (max_count > min_count)
        count = min_count + static_cast<unsigned>(platform::rand()) % (max_count - min_count);
    for (unsigned i = 0; i < count; ++i) {
        if (item_kinds.empty())
            break;
        // Picks a kind by weight. With the weights 1 and 3 the total is 4; a draw of 2.5 is not
        // below 1, so sum becomes 1, and as 2.5 is below 1 + 3 the second kind is chosen.
        const float u = orvel::kiln::random_float(0.0f, total);
        const ItemKind* chosen = nullptr;
        float sum = 0.0f;
        for (const ItemKind& kind : item_kinds) {
            if (u < sum + kind.probability) {
                chosen = &kind;
                break;
            }
            sum += kind.probability;
        }
        // Reached when the draw is not below the full sum, as with weights that are all zero; the
        // first kind then stands in.
        if (!chosen)
            chosen = &item_kinds.front();
        FallingItem item;
        // Name and gold are copied, because an edit of the list destroys the kinds while the item
        // is still on the map.
        item.name = chosen->name;
        item.gold = chosen->gold;
        item.time_left = orvel::kiln::random_float(min_hold_time, max_hold_time);
        // A random number of 1234 gives 234 + 100, so y is 334.
        item.y = platform::rand() % 500 + 100;
        item.x = platform::rand() % 800 + 100;
        falling_items.push_back(std::move(item));
    }
    // Played once for the whole batch, not for each item.
    play("gather_gold_item_arrive");
}

// The end of the game is tested first, so the last update adds no items and builds no panels.
void GatherGoldInputHandler::on_update(float seconds)
{
    time_left -= seconds;
    if (time_left <= 0.0f) {
        if (logic::BaseScene* owner = scene()) {
            // Sent before the removal, while spell_name still exists; this is the "spell_applied"
            // that the window leaves to the handler.
            if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*owner))
                dispatcher->dispatch(NamePairAction(gather_gold_spell_applied_id, "global", spell_name));
            // Removing deactivates and releases this object: nothing after.
            owner->remove_object(this);
        }
        return;
    }
    time_to_next -= seconds;
    // come_up sets a fresh wait, so one update brings at most one batch however long it lasted.
    if (time_to_next <= 0.0f)
        come_up();
    const Scene* scene = town();
    const boost::shared_ptr<SceneResourcesObject> resources = scene ? scene_resources(*scene) : nullptr;
    // Items that came up a moment ago take part in this same pass, so they have their animation
    // before the next draw. erase returns the following item, hence no increment on that path.
    for (auto it = falling_items.begin(); it != falling_items.end();) {
        it->time_left -= seconds;
        if (it->time_left <= 0.0f) {
            it = falling_items.erase(it);
            continue;
        }
        if (!it->animation) {
            it->animation.reset(new orvel::kiln::a3d::AnimationRender());
            // Without resources the item keeps an empty render object, so the creation is not
            // tried again on every update.
            if (resources)
                it->animation->set_animation(resources->animation("gui/common/gather_gold_" + it->name));
            it->animation->set_position(static_cast<float>(it->x), static_cast<float>(it->y));
        }
        ++it;
    }
    // The two panels are made on the first update and then kept; deactivate kills them and drops
    // the pointers.
    if (!message_panel_) {
        message_panel_ = boost::make_shared<SpotsPanelRenderable>();
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        // Without a skin the panel is still made, with empty text.
        message_panel_->panel.add_spot(gui::make_spots_panel_text_spot(
            skin ? skin->text("root/messages/@gather_gold") : std::wstring(), "root/common/gather_gold",
            gather_gold_common_manager, scene ? game_font_loader(*scene) : nullptr));
        message_panel_->set_deep_level(1);
        dispatch_renderable(message_panel_);
    }
    if (!time_panel_) {
        time_panel_ = boost::make_shared<SpotsPanelRenderable>();
        time_panel_->set_deep_level(1);
        dispatch_renderable(time_panel_);
    }
    // Has to follow the creation of time_panel_, which it uses without a check.
    show_countdown();
    if (gains_)
        gains_->drop_dead();
}

// Replaces the panel's text when the rounded second changes, which spares building a text spot on
// every frame.
void GatherGoldInputHandler::show_countdown()
{
    // Rounded to the nearest second: 59.6 shows 60 and 59.4 shows 59, and during the last half
    // second 0 is shown while the game still runs.
    const std::int32_t seconds = gather_gold_round(time_left);
    if (seconds == shown_seconds_)
        return;
    shown_seconds_ = seconds;
    ++countdown_builds_;
    time_panel_->panel.clear();
    orvel::TextParams params;
    params.set_int(L"%time_left%", seconds);
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    const Scene* scene = town();
    time_panel_->panel.add_spot(gui::make_spots_panel_text_spot(
        skin ? skin->formatted_text("root/messages/@gather_gold_time_left", params) : std::wstring(),
        "root/common/gather_gold/time_left", gather_gold_common_manager, scene ? game_font_loader(*scene) : nullptr));
}

void GatherGoldInputHandler::on_cursor_moved(bool handled)
{
    orvel::ProfileScope profile("GatherGoldInputHandler::on_cursor_moved()");
    const Scene* scene = town();
    // The cursor is left alone when another handler has taken the move, while resources are
    // loading, or while a building is the current one.
    if (handled || !scene || !scene->resources_loaded() || !scene->current_building.empty())
        return;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(SetCursorEvent(gather_gold_set_cursor_id, "gather_gold"));
}

// Goes through all the items, so one click collects every item that has a visible pixel under it,
// overlapping ones included.
void GatherGoldInputHandler::on_mouse_down(bool handled)
{
    if (handled)
        return;
    Scene* scene = town();
    const orvel::math::Point2<int> at = position();
    bool collected = false;
    for (auto it = falling_items.begin(); it != falling_items.end();) {
        // The test is made on the picture, not on its box: the top byte of the pixel is its alpha,
        // and zero lets the click through. A click at (320, 250) on an item at (300, 240) reads
        // the pixel (20, 10).
        if (!it->animation || (it->animation->get_pixel(at.x - it->x, at.y - it->y) >> 24) == 0) {
            ++it;
            continue;
        }
        // The call gets the new total, not the gain: with 100 money and an item of 5 it is given
        // 105. Without a hero the item is still collected.
        if (HeroSceneObject* hero = scene ? scene->hero.get() : nullptr)
            hero->params.accumulate_increase(hero->params.money + it->gold);
        if (scene) {
            auto gain = boost::make_shared<FloatValueRenderable>(*scene, it->gold, "root/common/gather_gold/float_value",
                                                                 gather_gold_common_manager);
            // The number rises from the point clicked, not from the item's own position.
            gain->place(at);
            gain->set_deep_level(2);
            if (gains_)
                gains_->add(gain, 0, 3);
        }
        // The item's gold has been read by now; after this line it no longer exists and the
        // iterator stands on the next one.
        it = falling_items.erase(it);
        collected = true;
    }
    // One sound per click, however many items it took.
    if (collected)
        play("gather_gold_item_gather");
}

// Undoes activate and works as well when activate found no scene, map input or interface, since
// each part is tested before use.
void GatherGoldInputHandler::deactivate()
{
    BaseInputHandler::deactivate();
    // The packet's end kills every "+N" still shown.
    if (gains_)
        for (const auto& gain : gains_->renderables())
            gain->die();
    gains_.reset();
    // The kinds go together with their holders, whose updaters point into them.
    item_kinds.clear();
    properties_.reset();
    // Other owners may still hold these renderables, so dropping the pointers below would not be
    // enough to end them; die does that first.
    for (const boost::shared_ptr<BaseRenderable>& shown :
         {boost::shared_ptr<BaseRenderable>(icons_), boost::shared_ptr<BaseRenderable>(message_panel_),
          boost::shared_ptr<BaseRenderable>(time_panel_)})
        if (shown)
            shown->die();
    icons_.reset();
    message_panel_.reset();
    time_panel_.reset();
    Scene* scene = town();
    // The lock is given back at most once, as the flag is cleared even when the map's input can no
    // longer be found.
    if (locked_map_) {
        if (auto* map_input = scene ? dynamic_cast<InputHandler*>(scene->input_handler.get()) : nullptr)
            map_input->unlock();
        locked_map_ = false;
    }
    // on_cursor_moved may have left the gathering cursor set, so the normal one is asked for here.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(SetCursorEvent(gather_gold_set_cursor_id, "normal"));
    if (scene && scene->interface)
        scene->interface->set_buttons_active(true);
}

} // namespace orvel::kiln_game::sun_vale
