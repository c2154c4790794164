/*
 * Runs the screen where the player draws a spell's figure with the cursor to cast it. Cursor
 * events collect points in the coordinates of the drawing area and paint a stroke; releasing the
 * button sends the points to apply(), which picks the best matching spell, starts its hint's
 * reveal and takes the mana. The effect comes later: on_update waits for the reveal to end,
 * applies the spell held in applied_spell_ and asks for the screen to close. The spell book can
 * supply a hint to trace beforehand, at a cost changed by hinted_cost_factor. While a reveal runs,
 * drawing, exit and opening the book are blocked.
 */
#include "sun_vale/info/UseSpellScreenControl.h"

#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/SpellRecognition.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/SpellHintView.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const use_spell_manager = "common_property_manager_id";
const logic::ActionId use_spell_set_cursor_id("set_cursor");
const logic::ActionId use_spell_spend_stat_id("spend_stat_param_effect");
const logic::ActionId use_spell_applied_id("spell_applied");
constexpr int use_spell_escape_key = 27;
constexpr int use_spell_space_key = 32;

} // namespace

// The layout holder comes first because the book is centred on this control's dimensions. Scene,
// book and images may each be missing; the parts that need them are then left out.
UseSpellScreenControl::UseSpellScreenControl(Scene* scene, const std::string& group)
    : scene_(scene), group_(group)
{
    const std::string path = game_screen_path("use_spell");
    layout_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(window_width(), window_height()),
        use_spell_manager);
    // The member supplies the default and is also the updater's target, so the holder must not
    // outlive this control.
    min_equal_prc = layout_->float_value("min_equal_prc", min_equal_prc,
                                         orvel::properties::make_value_updater(&min_equal_prc));
    max_not_equal_prc = layout_->float_value("max_not_equal_prc", max_not_equal_prc,
                                             orvel::properties::make_value_updater(&max_not_equal_prc));
    pen_ = make_solid_image(8, 8, 0xff000000u);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    if (resources) {
        // The cast gives null when the dot is missing or is not a MemoryImage, and the press
        // handler checks for that.
        brush_ = boost::dynamic_pointer_cast<Kiln::MemoryImage>(resources->image(spell_dot_image()));
        background_ = resources->image("gui/windows/use_global_spell_back");
    }
    area_holder_ = std::make_unique<orvel::kiln::PropertySpotHolder>(&area_, this, path + "/spell_window", false,
                                                                    use_spell_manager);
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts =
        scene_ ? game_font_loader(*scene_) : boost::shared_ptr<orvel::kiln::FontLoader>();
    percent_text_ = std::make_unique<orvel::kiln::TextSpotProp>(this, path + "/prc_text", fonts, std::string(),
                                                                 use_spell_manager, "lang_property_manager_id");
    slider_ = std::make_unique<MoveControlsController>("root/common/arrive_controllers/interface_screens",
                                                       use_spell_manager);
    hint_panel_ = std::make_unique<gui::SpotsPanel>();
    title_panel_ = std::make_unique<gui::SpotsPanel>();

    // The maker is an empty function until it is installed, and then the screen works without a
    // book.
    if (const SpellsBookMaker& maker = spells_book_maker())
        book_ = maker(scene_, true, use_spell_manager, "root/gui/spells_book", group_, pen_);
    orvel::math::Point2<int> book_shown(0, 0);
    if (book_) {
        const orvel::math::Dimensions2<int> size = dimensions();
        const orvel::math::Dimensions2<int> book_size = book_->dimensions();
        // The book's resting place is the centre: an 800x600 book on a 1024x768 screen goes to
        // (112, 84).
        book_shown = {(size.width - book_size.width) / 2, (size.height - book_size.height) / 2};
        book_->set_position(book_shown);
        book_->set_selection_callback(
            [this](const std::string& book_group, const std::string& spell) { on_spell_selected(book_group, spell); });
        attach(book_.get());
    }
    if (scene_) {
        open_book_button_ = make_spots_button(*this, path + "/open_book", use_spell_manager,
                                              screen_text("root/buttons/@duel_open_spell_book"), false, *scene_);
        open_book_button_->set_callback([this] { on_open_book_pressed(); });
        exit_button_ =
            make_spots_button(*this, path + "/exit", use_spell_manager, screen_text("root/buttons/@exit"), false, *scene_);
        exit_button_->set_callback([this] { on_exit_pressed(); });
    }
    hint_panel_->add_spot(gui::make_spots_panel_text_spot(path + "/hint", use_spell_manager, fonts));
    auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@global_spell"),
                                                 path + "/title/text", use_spell_manager, fonts);
    title->set_text_style(title_text_style());
    title_panel_->add_spot(title);
    if (book_) {
        // The hidden place is one book height above the top edge, in the same column: (112, -600)
        // for the book above. The slider moves the book between the two places and holds it
        // weakly; the book starts hidden.
        const orvel::math::Point2<int> hidden(book_shown.x, -book_->dimensions().height);
        slider_->add_control(book_name, boost::weak_ptr<orvel::kiln::Control>(book_), book_shown, hidden);
        book_->set_position(hidden);
    }
}

UseSpellScreenControl::~UseSpellScreenControl()
{
    // The holders write to this control and its area: they go first.
    area_holder_.reset();
    layout_.reset();
    percent_text_.reset();
    slider_.reset();
    // The book was attached by bare pointer, so it is taken off before this control's own members
    // go.
    if (book_)
        book_->detach();
}

void UseSpellScreenControl::play(const std::string& sound)
{
    if (scene_)
        play_sound(sound, *scene_, false);
}

void UseSpellScreenControl::set_cursor(const std::string& cursor)
{
    if (logic::ActionDispatcher* dispatcher = scene_ ? find_scene_dispatcher(*scene_) : nullptr)
        dispatcher->dispatch(SetCursorEvent(use_spell_set_cursor_id, cursor));
}

// True only between activate() and the end of the hint. A hint chosen in the book but not yet
// activated does not count, so the player can still draw over it.
bool UseSpellScreenControl::revealing() const
{
    return hint_ && hint_->is_active() && !hint_->is_finished();
}

// Takes off the control's origin and then the area's offset. With the control at (0, 0) and the
// area at (100, 50), screen point (130, 90) becomes (30, 40). The result may be negative or beyond
// the area.
orvel::math::Point2<int> UseSpellScreenControl::local_point(const orvel::math::Point2<int>& screen) const
{
    const orvel::math::Point2<int> origin = absolute_position();
    const orvel::math::Point2<int> area = area_.position();
    return {screen.x - origin.x - area.x, screen.y - origin.y - area.y};
}

// The right and bottom edges are outside: in an area 300 wide, x = 299 is in and x = 300 is out.
// This matches the pixels of the stroke image.
bool UseSpellScreenControl::inside_area_local(const orvel::math::Point2<int>& local) const
{
    const orvel::math::Dimensions2<int> size = area_.dimensions();
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

orvel::kiln::AcceptResult UseSpellScreenControl::accepts(const orvel::kiln::events::Event& /*event*/)
{
    return orvel::kiln::AcceptResult().set(true);
}

// Events that someone has already handled are refused. The handled flag is decided before the
// reveal check, so during a reveal other events are still swallowed without acting.
orvel::kiln::HandleResult UseSpellScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return orvel::kiln::HandleResult(false);
    bool handled = true;
    // Null for events without a cursor, such as keys. The position and press branches use it
    // unchecked, so those event types must also be CursorEvents.
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    // Over the in-game interface the controls below get the event too; the
    // stroke still follows the cursor there.
    if (cursor && scene_ && scene_->interface && scene_->interface->is_over_buttons(cursor->position()))
        handled = false;
    if (revealing())
        return orvel::kiln::HandleResult(handled);
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        on_cursor_moved(cursor->position());
    } else if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        on_select_pressed(cursor->position());
    } else if (dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event)) {
        // apply() reads points_, so the stroke may be cleared only afterwards. Empty points_ also
        // tells on_cursor_moved that no stroke is in progress.
        apply();
        points_.clear();
        stroke_image_.reset();
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        if (key->key() == use_spell_escape_key || key->key() == use_spell_space_key)
            on_exit_pressed();
    }
    return orvel::kiln::HandleResult(handled);
}

// A stroke is in progress while points_ is not empty, since only a press inside the area adds the
// first point. It goes on when the cursor leaves the area, so outside points are recorded too and
// count in the match.
void UseSpellScreenControl::on_cursor_moved(const orvel::math::Point2<int>& screen)
{
    const orvel::math::Point2<int> local = local_point(screen);
    if (!points_.empty()) {
        const orvel::math::Point2<int> last = points_.back();
        if (stroke_image_) {
            Kiln::Graphics graphics(stroke_image_.get());
            draw_stroke_segment(local, brush_, graphics, last);
        }
        const float dx = static_cast<float>(local.x - last.x);
        const float dy = static_cast<float>(local.y - last.y);
        // Adds the length of this step: a move by (3, 4) adds 5. The sum keeps growing outside the
        // area, so a star may appear as soon as the cursor comes back in.
        stroke_distance_ += std::sqrt(dx * dx + dy * dy);
        if (stroke_distance_ >= star_spacing && inside_area_local(local)) {
            const orvel::math::Point2<int> area = area_.position();
            // Stars are drawn in the control's coordinates, not the area's, so the area offset is
            // added back.
            add_magic_wand_star({local.x + area.x, local.y + area.y});
            stroke_distance_ = 0.0f;
        }
        points_.push_back(local);
    }
    set_cursor(inside_area_local(local) ? "magic_wand" : "normal");
}

// Starts a new stroke. A press outside the area leaves points_ empty, so the moves that follow
// draw nothing.
void UseSpellScreenControl::on_select_pressed(const orvel::math::Point2<int>& screen)
{
    points_.clear();
    const orvel::math::Point2<int> local = local_point(screen);
    if (!inside_area_local(local))
        return;
    stroke_distance_ = 0.0f;
    const orvel::math::Point2<int> area = area_.position();
    add_magic_wand_star({local.x + area.x, local.y + area.y});
    points_.push_back(local);
    const orvel::math::Dimensions2<int> size = area_.dimensions();
    // The image has the size of the area, so local points serve directly as its pixel positions.
    stroke_image_.reset(new Kiln::MemoryImage());
    stroke_image_->Create(size.width, size.height);
    stroke_image_->ClearBits();
    if (brush_) {
        Kiln::Graphics graphics(stroke_image_.get());
        // Centres the dot on the point, so a single click leaves a mark: a 16x16 brush at (40, 40)
        // is drawn from (32, 32).
        graphics.DrawImage(brush_.get(), local.x - brush_->GetWidth() / 2, local.y - brush_->GetHeight() / 2);
    }
}

// Without a hero this is 0, so a spell with a positive cost is refused.
float UseSpellScreenControl::hero_magic_units() const
{
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->param("magic_units") : 0.0f;
}

void UseSpellScreenControl::show_not_enough_mana()
{
    if (!scene_)
        return;
    message_box_ = create_message_box("ok", *scene_, "cant_continue", screen_text("root/messages/@not_enough_mana"), {});
    if (!message_box_)
        return;
    centre_message_box(*message_box_);
    // The event carries a bare pointer. message_box_ keeps the box alive until on_update sees it
    // closed.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(message_box_.get(), 2, 0));
}

// Judges the finished stroke and pays for the spell, but does not apply it. applied_spell_ is
// cleared first and set only after the mana is taken, so a non-empty name means a paid spell
// waiting for on_update.
void UseSpellScreenControl::apply()
{
    orvel::ProfileScope profile("UseSpellScreenControl::apply()");
    // Must be read before show_spell_hint below makes a hint, or a spell drawn from memory would
    // be charged as hinted. Any hint on screen counts, even one for another spell.
    const bool hint_present = static_cast<bool>(hint_);
    applied_spell_.clear();
    const boost::shared_ptr<Kiln::MemoryImage> drawn = make_figure_mask(points_, pen_);
    if (!drawn)
        return;
    // A spell mask with no clear pixel leaves the stray share unwritten: the
    // judging counts it as no stray pixel (0), not as whatever came before.
    const std::vector<SpellCandidate> entries = book_ ? book_->spell_entries() : std::vector<SpellCandidate>();
    // The result is an index into entries, and a negative one means that nothing matched. A hint
    // from the book then stays for another try.
    const int best = best_matching_spell(entries, *drawn, min_equal_prc, max_not_equal_prc);
    if (best < 0) {
        play("global_spell_failed");
        return;
    }
    const std::string& name = entries[std::size_t(best)].name;
    // A hint already showing this spell is kept; otherwise a new one starts at opacity 0.
    if (!hint_ || hinted_spell_ != name)
        show_spell_hint(name, 0.0f);
    // The reveal starts before the mana check. If the spell cannot be paid, the reveal still
    // plays, but applied_spell_ is empty and the screen stays open after it.
    if (hint_)
        hint_->activate();
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const SpellsSceneObject::SpellPtr record = spells ? spells->find_item(group_, name) : nullptr;
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!record || !hero)
        return;
    float cost = record->use_units;
    if (hint_present)
        cost *= hinted_cost_factor;
    // Having exactly the cost is enough: 10 units pay for a cost of 10.
    if (cost > hero->param("magic_units")) {
        show_not_enough_mana();
        return;
    }
    hero->change_param("magic_units", -cost, 0.0f);
    applied_spell_ = record->name;
    // A hero can only have come from a scene, so scene_ is not null here. The event reports the
    // cost as a positive number, while the hero's change above is negative.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(NameValueAction(use_spell_spend_stat_id, "magic_units", cost));
    play("global_spell_applied");
}

// Moves the time-driven parts and finishes a paid spell. The hint must be dealt with before
// applied_spell_ is looked at, because its end is what releases the spell.
void UseSpellScreenControl::on_update(float seconds)
{
    if (message_box_ && message_box_->is_closed())
        message_box_.reset();
    slider_->on_update(seconds);
    if (book_ && book_->close_requested()) {
        // The request is cleared as it is taken, so one request hides the book once and not on
        // each update.
        book_->clear_close_request();
        slider_->hide(book_name);
    }
    bool reveal_over = false;
    if (hint_) {
        if (hint_->is_finished()) {
            hinted_spell_.clear();
            hint_.reset();
            reveal_over = true;
        } else {
            hint_->update(seconds);
        }
    } else {
        // Without a hint (none could be made) a paid spell waits for nothing.
        reveal_over = true;
    }
    // With no paid spell waiting, the end of a reveal only removes the hint.
    if (reveal_over && !applied_spell_.empty()) {
        const std::string spell = applied_spell_;
        bool known = true;
        // The applied event goes out only when apply_spell reports success, but the screen is
        // closed either way.
        if (apply_spell(spell, known) && scene_) {
            if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
                dispatcher->dispatch(NamePairAction(use_spell_applied_id, group_, spell));
        }
        // Clearing the name keeps the spell from being applied again on the next update. The exit
        // below gets through because the hint is already gone by now.
        applied_spell_.clear();
        on_exit_pressed();
    }
    // Stars run at half speed, so one with a play time of 1 second stays for 2. erase returns the
    // next element, so the iterator advances only when nothing was removed.
    for (auto it = stars_.begin(); it != stars_.end();) {
        (*it)->update(seconds * 0.5f);
        if ((*it)->time() >= (*it)->play_time())
            it = stars_.erase(it);
        else
            ++it;
    }
}

// Later items cover earlier ones: the spell hint lies under the stroke so that the player can
// trace it, and the stars go on top.
void UseSpellScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    title_panel_->draw(graphics);
    if (hint_)
        hint_->draw(graphics);
    if (stroke_image_) {
        const orvel::math::Point2<int> area = area_.position();
        graphics->DrawImage(stroke_image_.get(), area.x, area.y);
    }
    hint_panel_->draw(graphics);
    if (percent_text_ && percent_text_->spot())
        percent_text_->spot()->on_draw(*graphics);
    for (const auto& star : stars_)
        star->render(*graphics);
}

// The previous hint is dropped first, so it is gone even when the new choice is refused. The spell
// must be fully learned and affordable at the hinted price. Nothing is paid here; apply() takes
// the mana once the figure is drawn.
void UseSpellScreenControl::on_spell_selected(const std::string& group, const std::string& spell)
{
    hint_.reset();
    hinted_spell_.clear();
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const SpellsSceneObject::SpellPtr record = spells ? spells->find_item(group, spell) : nullptr;
    float learned = 0.0f;
    // A non-null record implies that spells is not null, so the call after it may use the pointer.
    if (!record || !spells->get_learn_progress(group, spell, learned) || !(learned >= record->learn_units))
        return;
    const float cost = record->use_units * hinted_cost_factor;
    if (hero_magic_units() < cost) {
        show_not_enough_mana();
        return;
    }
    slider_->hide(book_name);
    // This hint is not activated: it stays half opaque as a guide until apply() starts the reveal.
    show_spell_hint(spell, 0.5f);
}

// Both members are cleared first and hinted_spell_ is set last, so after this call a name is there
// only together with a hint. Without a maker, or when it returns nothing, there is no hint and
// on_update applies a paid spell without waiting.
void UseSpellScreenControl::show_spell_hint(const std::string& spell, float opacity)
{
    hint_.reset();
    hinted_spell_.clear();
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    boost::shared_ptr<Kiln::Image> picture = resources ? resources->image(spell_image_path(group_, spell)) : nullptr;
    // A plain red square stands in for a missing picture, so the size reads below have an image to
    // work on.
    if (!picture)
        picture = make_solid_image(200, 200, 0xffff0000u);
    const SpellHintMaker& maker = spell_hint_maker();
    if (!maker)
        return;
    hint_ = maker(picture, opacity);
    if (!hint_)
        return;
    const orvel::math::Point2<int> area = area_.position();
    const orvel::math::Dimensions2<int> size = area_.dimensions();
    // Centres the picture in the area, in the control's coordinates: a 200x200 picture in a
    // 600x400 area at (100, 50) goes to (300, 150).
    hint_->set_position({(size.width - picture->GetWidth()) / 2 + area.x, (size.height - picture->GetHeight()) / 2 + area.y});
    hinted_spell_ = spell;
}

// Takes a point in the control's coordinates. Without the animation no star is added and drawing
// goes on as usual. on_update removes the star when its time is up.
void UseSpellScreenControl::add_magic_wand_star(const orvel::math::Point2<int>& point)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    const auto animation = resources ? resources->animation("gui/common/magic_wand_star") : nullptr;
    if (!animation)
        return;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> star(new orvel::kiln::a3d::AnimationRender());
    star->set_animation(animation);
    star->set_position(static_cast<float>(point.x), static_cast<float>(point.y));
    stars_.push_back(star);
}

// Refused during a reveal, so a paid spell cannot be lost by leaving before on_update applies it.
// The closing is requested as a "close_screen" action through the scene rather than done here.
void UseSpellScreenControl::on_exit_pressed()
{
    if (revealing() || !scene_)
        return;
    auto record = boost::make_shared<NamedProperties>("close_screen");
    record->set_value("action_delay", "-1.00");
    dispatch_custom_actions(ActionVector{record}, scene_);
}

void UseSpellScreenControl::on_open_book_pressed()
{
    if (revealing())
        return;
    slider_->show(book_name);
}

// Must run before the service is used to open this screen. A second call just sets an equal maker
// again, and each call of the maker builds a new control.
void install_use_spell_screen()
{
    spell_screen_services().make_use_spell_screen =
        [](Scene* scene, const std::string& group) -> boost::shared_ptr<orvel::kiln::Control> {
        return boost::make_shared<UseSpellScreenControl>(scene, group);
    };
}

} // namespace orvel::kiln_game::sun_vale
