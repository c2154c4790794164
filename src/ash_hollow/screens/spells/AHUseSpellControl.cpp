/*
 * Lets the player cast a spell by drawing its figure, from the first press to the spell's effect.
 * Cursor events collect a stroke, and the release hands it to apply(), which matches it against
 * the owner's entries, checks uses, quest and mana, and then takes the payment. A paid spell waits
 * in Impl as pending until its template has finished. Then on_update() runs the effect and calls
 * the exit callback, so nothing paid for takes effect without updates. select_spell() puts up a
 * template to trace, and drawing with one up is charged at a different rate. Strokes are kept
 * relative to the spell window, stars relative to the whole control.
 */
#include "ash_hollow/screens/spells/AHUseSpellControl.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/screens/spells/AHSpellsBookControl.h"
#include "ash_hollow/screens/spells/SpellFigureMasks.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/ListText.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/info/SpellHintView.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string use_spell_path = "root/gui/use_spell2";
const char* const use_spell_manager = "common_property_manager_id";
const logic::ActionId use_spell_cursor_id("set_cursor");
const logic::ActionId use_spell_spend_id("spend_stat_param_effect");
const logic::ActionId use_spell_applied_id("spell_applied");

} // namespace

// An empty requirement allows any quest. Otherwise one whole name in the list has to match: a
// requirement that splits into "rescue" and "hunt" allows "hunt" but not "hunter".
bool spell_quest_allows(const std::string& required, const std::string& quest)
{
    if (required.empty())
        return true;
    std::vector<std::string> names;
    orvel::split_list(names, required);
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name == quest; });
}

// Scene and owner are plain pointers that the page doesn't own. Both are tested for null before
// use.
struct AHUseSpellControl::Impl
{
    sun_vale::Scene* scene = nullptr;
    AHSpellsBookControl* owner = nullptr;
    std::string group;
    // Both callbacks may be unset, so they are tested before they are called.
    Callback spells_list;
    Callback exit;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    boost::shared_ptr<Kiln::Image> paper;
    boost::shared_ptr<gui::ButtonWithSpots> spells_list_button;
    boost::shared_ptr<gui::ButtonWithSpots> exit_button;
    boost::shared_ptr<sun_vale::SpellHintView> hint;
    // Kept in step with the template: it is empty whenever hint is null, and apply() compares it
    // with the recognised spell.
    std::string hint_name;
    // The spell already paid for whose effect hasn't run yet. apply() sets it and on_update()
    // consumes it; empty means nothing is waiting.
    std::string pending;
    // Its position is relative to this control, and the points of the stroke are relative to its
    // corner.
    orvel::kiln::BasicSpot spell_window;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> spell_window_holder;
    boost::shared_ptr<gui::MessageBoxControl> message_box;
    // Empty means no drawing is in progress, which is how moves and releases tell a stroke from
    // plain pointer travel.
    sun_vale::FigurePath stroke;
    boost::shared_ptr<Kiln::MemoryImage> dot;
    boost::shared_ptr<Kiln::MemoryImage> stroke_image;
    // Length drawn since the last star, compared with star_step.
    float star_distance = 0;
    std::unique_ptr<orvel::kiln::TextSpotProp> instruction;
    std::unique_ptr<orvel::kiln::TextSpotProp> spell_name;
    std::list<boost::shared_ptr<orvel::kiln::a3d::AnimationRender>> stars;
    // This and the next value are defaults that the properties may replace. Both limits go to
    // best_matching_spell() together.
    float min_equal_prc = 0.7f;
    float max_not_equal_prc = 0.3f;
    unsigned star_animations_count = 0;
    float star_step = 25;
    float star_animation_speed = 1;
    // Runs from 0 to star_animations_count - 1, and stays at 0 when the count is 0.
    unsigned star_index = 0;

    boost::shared_ptr<sun_vale::SceneResourcesObject> resources() const
    {
        return scene ? scene_resources(*scene) : nullptr;
    }
    void dispatch(const logic::BaseAction& action) const
    {
        if (logic::ActionDispatcher* dispatcher = scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr)
            dispatcher->dispatch(action);
    }
    // Gives 0 without a scene or a hero, so callers can compare it with a cost without testing for
    // either.
    float mana() const { return scene && scene->hero ? scene->hero->param("magic_units") : 0.0f; }
    // Turns a screen point into a spell window point. With the control at (100, 50) and the window
    // at (120, 80) inside it, screen point (400, 300) becomes (180, 170).
    orvel::math::Point2<int> local(const AHUseSpellControl& control,
                                   const orvel::math::Point2<int>& screen) const
    {
        const orvel::math::Point2<int> origin = control.absolute_position();
        const orvel::math::Point2<int> window = spell_window.position();
        return {screen.x - origin.x - window.x, screen.y - origin.y - window.y};
    }
    // Expects a point from local(). The right and lower edges are outside: a window 300 wide takes
    // x from 0 to 299.
    bool inside_window(const orvel::math::Point2<int>& p) const
    {
        const orvel::math::Dimensions2<int> size = spell_window.dimensions();
        return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
    }
};

AHUseSpellControl::AHUseSpellControl(sun_vale::Scene* scene, AHSpellsBookControl* owner,
                                     const std::string& group)
    : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.scene = scene;
    impl.owner = owner;
    impl.group = group;
    impl.holder = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, use_spell_path, orvel::math::Point2<int>(0, 0),
        orvel::math::Dimensions2<int>(sun_vale::window_width(), sun_vale::window_height()),
        use_spell_manager);
    using orvel::properties::make_value_updater;
    // The holder gets the addresses of Impl's fields for later updates, so the fields must not
    // move while it lives.
    impl.min_equal_prc = impl.holder->float_value("min_equal_prc", impl.min_equal_prc,
                                                  make_value_updater(&impl.min_equal_prc));
    impl.max_not_equal_prc = impl.holder->float_value("max_not_equal_prc", impl.max_not_equal_prc,
                                                      make_value_updater(&impl.max_not_equal_prc));
    impl.star_step =
        impl.holder->float_value("star_step", impl.star_step, make_value_updater(&impl.star_step));
    impl.star_animation_speed = impl.holder->float_value("star_animation_speed", impl.star_animation_speed,
                                                         make_value_updater(&impl.star_animation_speed));
    // A smaller count from the property window starts the cycle again, so
    // that no star beyond the new count is asked for.
    const auto star_count = [&impl](const float& count) {
        // The property is a float, and converting a negative one to unsigned is undefined, so -2
        // is raised to 0 first.
        impl.star_animations_count = static_cast<unsigned>(std::max(0.0f, count));
        if (impl.star_index >= impl.star_animations_count)
            impl.star_index = 0;
    };
    // The same function takes the value read now and the changes that come later.
    star_count(impl.holder->float_value(
        "star_animations_count", 0.0f,
        orvel::properties::make_property_value_updater<float>(boost::function<void(const float&)>(star_count))));
    if (const auto resources = impl.resources()) {
        // The dot is null if the picture is absent or isn't a memory image. The ink is then not
        // drawn, but the points are still collected and can be matched.
        impl.dot =
            boost::dynamic_pointer_cast<Kiln::MemoryImage>(resources->image(sun_vale::spell_dot_image()));
        impl.paper = resources->image("gui/windows/spells_book/paper");
    }
    // The page takes the size of its paper. This has to happen in the constructor, because the
    // book works out the hidden position from the page's height straight afterwards.
    if (impl.paper)
        set_dimensions({impl.paper->GetWidth(), impl.paper->GetHeight()});
    impl.spell_window_holder = std::make_unique<orvel::kiln::PropertySpotHolder>(
        &impl.spell_window, this, use_spell_path + "/spell_window", false, use_spell_manager);
    const auto fonts =
        scene ? sun_vale::game_font_loader(*scene) : boost::shared_ptr<orvel::kiln::FontLoader>();
    impl.instruction = std::make_unique<orvel::kiln::TextSpotProp>(
        this, use_spell_path + "/text", fonts, "root/common/@use_spell_text", use_spell_manager,
        "lang_property_manager_id");
    impl.spell_name = std::make_unique<orvel::kiln::TextSpotProp>(this, use_spell_path + "/spell_name", fonts,
                                                                  std::string(), use_spell_manager,
                                                                  "lang_property_manager_id");
    if (scene) {
        impl.exit_button =
            sun_vale::make_spots_button(*this, use_spell_path + "/exit", use_spell_manager,
                                        sun_vale::screen_text("root/buttons/@exit"), false, *scene);
        // Looks the callback up when the button is pressed, so it can be set after construction,
        // as the book does.
        impl.exit_button->set_callback([this] {
            if (impl_->exit)
                impl_->exit();
        });
        impl.spells_list_button =
            sun_vale::make_spots_button(*this, use_spell_path + "/spells_list", use_spell_manager,
                                        sun_vale::screen_text("root/buttons/@spells_list"), false, *scene);
        impl.spells_list_button->set_callback([this] {
            if (impl_->spells_list)
                impl_->spells_list();
        });
        const auto spells = boost::dynamic_pointer_cast<AHSpellsSceneObject>(scene->spells);
        // Added only when a spell has been applied before. The book's constructor covers the
        // opposite case with its own first-spell step.
        if (spells && spells->spell_applied)
            if (const auto tutorial = AHTutorialSceneObject::find(scene))
                tutorial->add_action("use-spell-activated");
    }
}

AHUseSpellControl::~AHUseSpellControl()
{
    // The holders write into this control and its spot: they go first.
    impl_->spell_window_holder.reset();
    impl_->holder.reset();
}

void AHUseSpellControl::set_spells_list_callback(const Callback& callback)
{
    impl_->spells_list = callback;
}

void AHUseSpellControl::set_exit_callback(const Callback& callback)
{
    impl_->exit = callback;
}

// Accepts events anywhere, so that a release outside the paper still reaches handle() and ends the
// stroke.
orvel::kiln::AcceptResult AHUseSpellControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHUseSpellControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return orvel::kiln::HandleResult(false);
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return orvel::kiln::HandleResult(false);
    const orvel::math::Point2<int> at = cursor->position();
    const orvel::math::Point2<int> origin = absolute_position();
    const orvel::math::Dimensions2<int> size = dimensions();
    // Used only for the result. The event is acted on wherever the pointer is, so a stroke that
    // leaves the paper is still followed and finished, while the page claims only what happens
    // over itself.
    const bool inside =
        at.x >= origin.x && at.y >= origin.y && at.x < origin.x + size.width && at.y < origin.y + size.height;
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event))
        on_cursor_moved(at);
    else if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event))
        on_select_pressed(at);
    else if (dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event)) {
        // A release with no stroke (the press was outside the spell window,
        // or a click without a move) is no attempt at a figure: `apply`
        // finds no drawing and stays silent, rather than playing the failure
        // sound for a stray click on the paper.
        apply();
        // Cleared only after apply() has read the points. From here on, moves change just the
        // cursor.
        impl_->stroke.clear();
        impl_->stroke_image.reset();
    }
    return orvel::kiln::HandleResult(inside);
}

// Extends a stroke that a press has begun; without one it only picks the cursor. Points outside
// the spell window still join the stroke, but no star is placed there.
void AHUseSpellControl::on_cursor_moved(const orvel::math::Point2<int>& screen)
{
    Impl& impl = *impl_;
    const orvel::math::Point2<int> p = impl.local(*this, screen);
    if (!impl.stroke.empty()) {
        const orvel::math::Point2<int> last = impl.stroke.back();
        if (impl.stroke_image && impl.dot) {
            Kiln::Graphics graphics(impl.stroke_image.get());
            sun_vale::draw_stroke_segment(p, impl.dot, graphics, last);
        }
        const float dx = static_cast<float>(p.x - last.x);
        const float dy = static_cast<float>(p.y - last.y);
        impl.star_distance += std::sqrt(dx * dx + dy * dy);
        // With a step of 25, moves of 10, 10 and 8 add up to 28 and place a star, after which the
        // count restarts from 0, not 3. Outside the window the length is kept, so a star appears
        // as soon as the pointer is back in.
        if (impl.star_distance >= impl.star_step && impl.inside_window(p)) {
            const orvel::math::Point2<int> window = impl.spell_window.position();
            // Stars are drawn in the control's coordinates, so the window's corner is added back.
            add_star({window.x + p.x, window.y + p.y});
            impl.star_distance = 0;
        }
        // Appended after the segment is drawn and measured, because both need the previous point
        // as the start.
        impl.stroke.push_back(p);
    }
    impl.dispatch(SetCursorEvent(use_spell_cursor_id, impl.inside_window(p) ? "magic_wand" : "normal"));
}

// Drops the earlier stroke wherever the press lands. After a press outside the window the stroke
// stays empty, and the moves and the release that follow draw and match nothing.
void AHUseSpellControl::on_select_pressed(const orvel::math::Point2<int>& screen)
{
    Impl& impl = *impl_;
    impl.stroke.clear();
    const orvel::math::Point2<int> p = impl.local(*this, screen);
    if (!impl.inside_window(p))
        return;
    impl.star_distance = 0;
    const orvel::math::Point2<int> window = impl.spell_window.position();
    add_star({window.x + p.x, window.y + p.y});
    impl.stroke.push_back(p);
    const orvel::math::Dimensions2<int> size = impl.spell_window.dimensions();
    // Made as large as the spell window, so the stroke's points serve directly as pixel positions.
    impl.stroke_image = boost::make_shared<Kiln::MemoryImage>();
    impl.stroke_image->Create(std::max(1, size.width), std::max(1, size.height));
    impl.stroke_image->ClearBits();
    if (impl.dot) {
        Kiln::Graphics graphics(impl.stroke_image.get());
        // Centres the dot on the point: a dot 8 wide at x = 50 is drawn from 46. It also makes a
        // press visible before the first move.
        graphics.DrawImage(impl.dot.get(), p.x - impl.dot->GetWidth() / 2, p.y - impl.dot->GetHeight() / 2);
    }
}

// Takes the numbered star animations in turn: with a count of 3 the numbers run 0, 1, 2, 0. The
// number advances even if an animation isn't found, so one missing picture doesn't stop the cycle.
void AHUseSpellControl::add_star(const orvel::math::Point2<int>& point)
{
    Impl& impl = *impl_;
    const auto resources = impl.resources();
    const auto animation =
        resources ? resources->animation("gui/common/magic_wand_star" + std::to_string(impl.star_index))
                  : nullptr;
    if (animation) {
        auto star = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
        star->set_animation(animation);
        star->set_position(static_cast<float>(point.x), static_cast<float>(point.y));
        impl.stars.push_back(star);
    }
    if (++impl.star_index >= impl.star_animations_count)
        impl.star_index = 0;
}

unsigned AHUseSpellControl::star_animations_count() const
{
    return impl_->star_animations_count;
}

void AHUseSpellControl::play(const std::string& sound)
{
    if (impl_->scene)
        sun_vale::play_sound(sound, *impl_->scene, false);
}

void AHUseSpellControl::show_message(const std::wstring& text)
{
    if (const auto messages = AHMessagesSceneObject::find(impl_->scene))
        messages->show_text(text);
}

// Opens the question and returns at once. The answer is picked up in on_update() once the box has
// closed, so message_box has to be kept until then.
void AHUseSpellControl::show_not_enough_mana()
{
    Impl& impl = *impl_;
    if (!impl.scene)
        return;
    impl.message_box =
        sun_vale::create_message_box("yes; no", *impl.scene, "not_enough_mana",
                                     sun_vale::screen_text("root/messages/@not_enough_mana_spells"), {});
    if (!impl.message_box)
        return;
    sun_vale::centre_message_box(*impl.message_box);
    // The event carries a plain pointer, so the shared pointer in Impl is what keeps the box
    // alive.
    impl.dispatch(AttachControlEvent(impl.message_box.get(), 2, 0));
}

// Matches the stroke and charges for the spell, but leaves the effect to on_update(). The returns
// before the payment leave mana and the use count unchanged.
void AHUseSpellControl::apply()
{
    orvel::ProfileScope profile("UseSpellScreenControl::apply()");
    Impl& impl = *impl_;
    // Read before show_hint() can make a template below, so a figure drawn without help costs the
    // plain price.
    const bool hinted = static_cast<bool>(impl.hint);
    impl.pending.clear();
    const boost::shared_ptr<Kiln::MemoryImage> brush = impl.owner ? impl.owner->brush() : nullptr;
    const boost::shared_ptr<Kiln::MemoryImage> drawing = make_normalised_mask(impl.stroke, brush);
    if (!drawing)
        return;
    const std::vector<sun_vale::SpellCandidate> entries =
        impl.owner ? impl.owner->spell_entries() : std::vector<sun_vale::SpellCandidate>();
    const int best =
        sun_vale::best_matching_spell(entries, *drawing, impl.min_equal_prc, impl.max_not_equal_prc);
    sun_vale::SpellsSceneObject* spells = impl.scene ? impl.scene->spells.get() : nullptr;
    // The index is tested before it is used on entries, since a negative one means that no spell
    // matched.
    const auto record =
        best >= 0 && spells ? spells->find_item(impl.group, entries[std::size_t(best)].name) : nullptr;
    if (!record) {
        // A sound alone is missed with the sound off: the player is told.
        play("global_spell_failed");
        show_message(sun_vale::screen_text("root/common/@spell_not_recognised"));
        return;
    }
    std::int32_t uses = 0;
    const bool used = spells->use_count(impl.group, record->name, uses);
    // -1 means no limit, and a spell with no recorded count passes too. With a limit of 3, a count
    // of 2 is allowed and a count of 3 is refused.
    const bool uses_ok = record->max_usage == -1 || !used || uses < record->max_usage;
    const std::string quest = impl.scene->quests ? impl.scene->quests->current_quest_name() : std::string();
    const bool quest_ok = spell_quest_allows(record->quest_required, quest);
    if (!quest_ok || !uses_ok) {
        play("global_spell_failed");
        // When both checks fail, the quest message is the one shown.
        show_message(sun_vale::screen_text(!quest_ok ? "root/common/@spell_required_quest"
                                                     : "root/common/@spell_exceeded_number_uses"));
        return;
    }
    // A template of the recognised spell is kept. If another spell's template was up it is
    // replaced, starting at opacity 0, but hinted stays true and the higher or lower template rate
    // still applies.
    if (!impl.hint || impl.hint_name != record->name)
        show_hint(record->name, 0.0f);
    // Runs before the mana check, so the template plays to its end even if the spell is refused.
    // Pending is empty in that case, and on_update() then just removes the template.
    if (impl.hint)
        impl.hint->activate();
    const float cost = hinted ? record->use_units * hinted_cost_factor : record->use_units;
    // A cost equal to the mana is accepted. The hero is tested separately because mana() gives 0
    // without one, which a spell costing 0 would pass, and the next step uses the hero.
    if (cost > impl.mana() || !impl.scene->hero) {
        show_not_enough_mana();
        return;
    }
    impl.scene->hero->change_param("magic_units", -cost, 0.0f);
    spells->add_use(impl.group, record->name);
    // Set only after the payment, since on_update() treats a name here as permission to run the
    // effect.
    impl.pending = record->name;
    impl.dispatch(sun_vale::NameValueAction(use_spell_spend_id, "magic_units", cost));
    play("global_spell_applied");
}

// Replaces the template. The old one and its name are dropped first, so if no new one can be made
// both stay empty.
void AHUseSpellControl::show_hint(const std::string& spell, float opacity)
{
    Impl& impl = *impl_;
    impl.hint.reset();
    impl.hint_name.clear();
    const auto resources = impl.resources();
    boost::shared_ptr<Kiln::Image> picture =
        resources ? resources->image(sun_vale::spell_image_path(impl.group, spell)) : nullptr;
    // A plain square replaces a missing picture, so there is still a template to show and a size
    // to centre.
    if (!picture)
        picture = sun_vale::make_solid_image(200, 200, 0xffff0000u);
    const sun_vale::SpellHintMaker& maker = sun_vale::spell_hint_maker();
    // The maker may be unset, and then there is no template; on_update() allows for that.
    impl.hint = maker ? maker(picture, opacity) : nullptr;
    if (!impl.hint)
        return;
    const orvel::math::Point2<int> window = impl.spell_window.position();
    const orvel::math::Dimensions2<int> size = impl.spell_window.dimensions();
    // Centres the picture: one 200 wide in a window 300 wide starts 50 in. A larger one overlaps
    // both sides about equally.
    impl.hint->set_position({window.x + (size.width - picture->GetWidth()) / 2,
                             window.y + (size.height - picture->GetHeight()) / 2});
    impl.hint_name = spell;
}

// Puts up the template of a learned spell and returns true once its checks pass. The previous
// template is removed first, so it is gone even when the new spell is refused.
bool AHUseSpellControl::select_spell(const std::string& spell)
{
    Impl& impl = *impl_;
    impl.hint.reset();
    impl.hint_name.clear();
    sun_vale::SpellsSceneObject* spells = impl.scene ? impl.scene->spells.get() : nullptr;
    const auto record = spells ? spells->find_item(impl.group, spell) : nullptr;
    float learned = 0;
    // Written as a negated comparison so that a progress that isn't a number is refused as well.
    if (!record || !spells->get_learn_progress(impl.group, spell, learned) ||
        !(learned >= record->learn_units))
        return false;
    // Set before the mana check, so the player sees which spell the mana message is about.
    if (impl.spell_name && impl.spell_name->spot())
        impl.spell_name->spot()->set_text(sun_vale::screen_text("root/spell_names/@" + spell));
    // Compares with the template price, because a figure drawn over this template will be charged
    // at that rate.
    if (impl.mana() < record->use_units * hinted_cost_factor) {
        show_not_enough_mana();
        return false;
    }
    show_hint(spell, 0.5f);
    return true;
}

// Settles a closed message box first, then the template and the spell waiting on it, then the
// stars. Only the first two can call the exit callback.
void AHUseSpellControl::on_update(float seconds)
{
    Impl& impl = *impl_;
    if (impl.message_box && impl.message_box->is_closed()) {
        // The hero is sent off only if the building exists. Whatever the answer, the box is
        // released afterwards, so one answer is handled once.
        if (impl.message_box->pressed_button() == "yes" && impl.scene &&
            impl.scene->find_building("circus").lock()) {
            auto record = boost::make_shared<NamedProperties>("move_hero_to_building");
            record->set_value("action_delay", -1.0f);
            record->set_value("building_name", "circus");
            record->set_value("instantly", "false");
            record->set_value("call_on_arrive", "true");
            sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record}, impl.scene);
            if (impl.exit)
                impl.exit();
        }
        impl.message_box.reset();
    }
    // Without a template (none could be made) a paid spell waits for nothing.
    const bool over = !impl.hint || impl.hint->is_finished();
    if (impl.hint && over) {
        impl.hint.reset();
        impl.hint_name.clear();
    }
    if (over && !impl.pending.empty()) {
        // The name is copied and cleared before the effect runs, so a later update, or one caused
        // by the effect itself, can't apply the same payment twice.
        const std::string spell = impl.pending;
        impl.pending.clear();
        // The dispatch depends on the effect reporting success, but the page is left either way.
        if (apply_spell_effect(spell))
            impl.dispatch(sun_vale::NamePairAction(use_spell_applied_id, impl.group, spell));
        if (impl.exit)
            impl.exit();
    } else if (impl.hint)
        impl.hint->update(seconds);
    for (auto it = impl.stars.begin(); it != impl.stars.end();) {
        (*it)->update(seconds * impl.star_animation_speed);
        // A star is removed once its time reaches its play time. erase() returns the next element,
        // so the loop steps forward only when nothing was removed.
        it = (*it)->time() >= (*it)->play_time() ? impl.stars.erase(it) : std::next(it);
    }
}

// Draws from the bottom up: paper, texts, template, stroke and stars, so the player's line stays
// visible over the template it follows.
void AHUseSpellControl::on_draw(Kiln::Graphics* graphics)
{
    Impl& impl = *impl_;
    if (!graphics)
        return;
    if (impl.paper)
        graphics->DrawImage(impl.paper.get(), 0, 0);
    for (const auto& text : {impl.instruction.get(), impl.spell_name.get()})
        if (text && text->spot())
            text->spot()->on_draw(*graphics);
    if (impl.hint)
        impl.hint->draw(graphics);
    if (impl.stroke_image) {
        const orvel::math::Point2<int> window = impl.spell_window.position();
        // The stroke's image has its origin at the spell window's corner, so it is shifted there.
        graphics->DrawImage(impl.stroke_image.get(), window.x, window.y);
    }
    for (const auto& star : impl.stars)
        star->render(*graphics);
}

sun_vale::Scene* AHUseSpellControl::impl_scene() const
{
    return impl_->scene;
}

const sun_vale::FigurePath& AHUseSpellControl::stroke() const
{
    return impl_->stroke;
}

// Replaces the points without touching the drawn image. apply() works from the points alone, so a
// stroke set here can be matched without cursor events.
void AHUseSpellControl::set_stroke(const sun_vale::FigurePath& stroke)
{
    impl_->stroke = stroke;
}

// Null while no template is up, including after on_update() has removed a finished one.
const boost::shared_ptr<sun_vale::SpellHintView>& AHUseSpellControl::hint() const
{
    return impl_->hint;
}

const std::string& AHUseSpellControl::hint_name() const
{
    return impl_->hint_name;
}

// Empty until a spell has been paid for, and again once on_update() has taken it up.
const std::string& AHUseSpellControl::pending_spell() const
{
    return impl_->pending;
}

// Holds the mana question from its opening until the update that finds it closed; otherwise null.
const boost::shared_ptr<gui::MessageBoxControl>& AHUseSpellControl::message_box() const
{
    return impl_->message_box;
}

// Relative to this control, so a caller has to add absolute_position() to get a point on the
// screen.
orvel::math::Point2<int> AHUseSpellControl::spell_window_position() const
{
    return impl_->spell_window.position();
}

orvel::math::Dimensions2<int> AHUseSpellControl::spell_window_size() const
{
    return impl_->spell_window.dimensions();
}

} // namespace orvel::kiln_game::ash_hollow
