// The building screen's construction, its framing of a panel, its arrival
// and departure, drawing and modality.
#include "sun_vale/screens/MainBuildingScreenControl.h"

#include "a3d/AnimationRender.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/OperationImpossibleTextControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/WorkStatControl.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const main_manager = "common_property_manager_id";
const char* const main_common_slides = "root/common/arrive_controllers/common";
const char* const main_exit_slides = "root/common/arrive_controllers/exit_button";

// The text is parsed with strtof, which stops at the first character that can't belong to a
// number: "500px" gives 500. Text with no number at its start leaves `end` where it began and
// yields the fallback, so an unreadable property can't turn a speed into 0.
float main_float_property(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, float fallback)
{
    const std::string text = holder.value(key, std::to_string(fallback));
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    return end != text.c_str() ? value : fallback;
}

// A null scene, or one without resources, gives an empty pointer, so the screen can be built
// without a scene.
boost::shared_ptr<Kiln::Image> main_scene_image(const Scene* scene, const std::string& name)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene ? scene_resources(*scene) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

} // namespace

// Keeps the buttons by the short names that also serve as slide names and as the last part of
// their property paths. It is defined in this file and not in the header, so the screen's
// destructor, which deletes it, has to stay below this point.
struct MainBuildingScreenControl::Buttons
{
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> by_name;
};

// The window starts one window height above its place (-768 for a height of 768) and on_update
// brings it down to 0. The work side's controls and the sleep button get their slides here, once;
// what depends on the building waits for create.
MainBuildingScreenControl::MainBuildingScreenControl(Scene* scene)
    : scene_(scene), offset_y_(-static_cast<float>(window_height())), path_(game_screen_path("main")),
      buttons_(std::make_unique<Buttons>())
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path_, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(window_width(), window_height()),
        main_manager);
    set_position({0, 0});
    set_dimensions({window_width(), window_height()});
    // The current colour goes in as the default text, so without the property the fade keeps its
    // black at alpha 150.
    const std::string colour = holder_->value("fader_color", orvel::kiln::to_property_text(fader_color_));
    orvel::kiln::from_property_text(colour, fader_color_);
    main_arrive_speed_ = main_float_property(*holder_, "main_arrive_speed", 500.0f);
    main_delta_arrive_speed_ = main_float_property(*holder_, "main_delta_arrive_speed", 100.0f);
    fader_alpha_speed_ = main_float_property(*holder_, "fader_alpha_speed", 1.0f);
    speed_ = main_arrive_speed_;
    main_window_ = main_scene_image(scene_, "gui/windows/main_window");
    controller_ = std::make_unique<MoveControlsController>(main_common_slides, main_manager);
    orvel::kiln::KilnPropertyHolder title_holder(path_ + "/title", main_manager);
    title_.set_position(title_holder.value("position", orvel::math::Point2<int>(0, 0)));

    work_stat_ = boost::make_shared<WorkStatControl>(scene_, path_);
    attach(work_stat_.get());
    build_buttons();
    // Copied before add_slide moves the control off the left edge, because the do_work button's
    // hidden place is worked out from it. With the stat at x 100 and 300 wide and the button at x
    // 180, the stat hides at -300 and the button at 180 - 100 - 300 = -220: both travel 400, so
    // they move as one piece.
    const orvel::math::Point2<int> stat = work_stat_->position();
    add_slide("work_stat", work_stat_, {-work_stat_->dimensions().width, stat.y}, false);
    const auto& do_work = button("do_work");
    add_slide("do_work", do_work,
              {do_work->position().x - stat.x - work_stat_->dimensions().width, do_work->position().y}, false);
    // Hides at the window's bottom edge with the exit button's slide settings and keeps its x, so
    // it rises straight up when shown.
    const auto& go_sleep = button("go_sleep");
    add_slide("go_sleep", go_sleep, {go_sleep->position().x, window_height()}, true);
}

MainBuildingScreenControl::~MainBuildingScreenControl()
{
    // The preview is shown by the HUD, not by this screen, so it has to be taken back before the
    // screen goes.
    hide_stat_preview();
    // The panel is shared and may outlive the screen, while its callbacks hold a raw `this`; left
    // in place they would call into a destroyed object.
    if (panel_) {
        panel_->close_callback.clear();
        panel_->message_callback.clear();
        panel_->go_sleep_callback.clear();
        panel_->back_button_callback.clear();
    }
}

// Makes full buttons when there is a scene and bare ones without it, so button() finds the same
// names either way. A button added to the table still needs a slide registered in the constructor
// or in create before the controller can move it.
void MainBuildingScreenControl::build_buttons()
{
    struct ButtonEntry
    {
        const char* name;
        const char* text;
        bool icon;
        void (MainBuildingScreenControl::*handler)();
    };
    const ButtonEntry entries[] = {
        {"do_work", "root/building_screens/do_work/@do_work_button", true, &MainBuildingScreenControl::do_work},
        {"work", "root/building_screens/do_work/@work_button", false, &MainBuildingScreenControl::on_work_button},
        {"back", "root/building_screens/do_work/@back_button", false, &MainBuildingScreenControl::on_back_button},
        {"go_sleep", "root/building_screens/do_work/@go_sleep_button", false,
         &MainBuildingScreenControl::on_go_sleep_button},
        {"exit", "root/building_screens/do_work/@exit_button", false, &MainBuildingScreenControl::on_exit_button},
    };
    for (const ButtonEntry& entry : entries) {
        boost::shared_ptr<gui::ButtonWithSpots> made;
        if (scene_) {
            made = make_spots_button(*this, path_ + "/" + entry.name, main_manager, screen_text(entry.text), entry.icon,
                                     *scene_);
        } else {
            made = boost::make_shared<gui::ButtonWithSpots>();
            attach(made.get());
        }
        // Copied out of the entry, since the table is a local array that is gone by the time a
        // click runs the callback.
        const auto handler = entry.handler;
        made->set_callback([this, handler] { (this->*handler)(); });
        buttons_->by_name[entry.name] = made;
    }
    // The shop button gets no spots yet, because its caption is the building's title, which
    // arrives with create.
    auto shop = boost::make_shared<gui::ButtonWithSpots>();
    attach(shop.get());
    shop->set_callback([this] { on_shop_button(); });
    buttons_->by_name["shop"] = shop;
}

// Returns a reference, so an unknown name needs an object that outlives the call: the static empty
// pointer.
const boost::shared_ptr<gui::ButtonWithSpots>& MainBuildingScreenControl::button(const std::string& name) const
{
    static const boost::shared_ptr<gui::ButtonWithSpots> none;
    const auto found = buttons_->by_name.find(name);
    return found == buttons_->by_name.end() ? none : found->second;
}

// Registers a control's two places with the slide controller and leaves it at the hidden one. The
// shown place is wherever the control stands at the call, so the caller must have positioned it
// first. A null control is skipped.
void MainBuildingScreenControl::add_slide(const std::string& name,
                                          const boost::shared_ptr<orvel::kiln::Control>& control,
                                          const orvel::math::Point2<int>& hidden, bool exit_speeds)
{
    if (!control)
        return;
    const orvel::math::Point2<int> shown = control->position();
    if (exit_speeds)
        controller_->add_control(main_exit_slides, name, control, shown, hidden, main_manager);
    else
        controller_->add_control(name, control, shown, hidden);
    control->set_position(hidden);
}

// The callbacks, message line and slides are set up before the panel learns of its screen through
// set_main_screen, so a panel that calls back from there finds them in place. With an empty panel
// the work stops once the old animation and message line are dropped.
void MainBuildingScreenControl::create(const std::wstring& title,
                                       const boost::shared_ptr<ButtonsBuildingScreenControl>& panel, bool can_work)
{
    orvel::ProfileScope profile("MainBuildingScreenControl::create");
    can_work_ = can_work;
    title_text_ = title;
    back_animation_.reset();
    // attach was given a raw pointer, so the old line is detached before the reference held here
    // goes.
    if (message_line_) {
        message_line_->detach();
        message_line_.reset();
    }
    panel_ = panel;
    if (!panel_)
        return;
    // The building's name picks the animation, the title's icon and text, and the discount. A
    // missing animation leaves back_animation_ empty, which on_update and on_draw check.
    const std::string name = panel_->building_name();
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    back_animation_name_ = "gui/windows/building_screen_anims/" + name;
    if (resources)
        if (const auto animation = resources->animation(back_animation_name_)) {
            back_animation_ = boost::make_shared<kiln::a3d::AnimationRender>();
            back_animation_->set_animation(animation);
            back_animation_->set_position(static_cast<float>(panel_->back_anim_pos().x),
                                          static_cast<float>(panel_->back_anim_pos().y));
        }

    title_.clear();
    if (scene_) {
        title_.add_spot(gui::make_spots_panel_image_spot(main_scene_image(scene_, "gui/icons/job/" + name + "_normal"),
                                                         path_ + "/title/back", main_manager,
                                                         scene_image_loader(*scene_)));
        title_.add_spot(gui::make_spots_panel_text_spot(screen_text("root/building_names/@" + name),
                                                        path_ + "/title/name", main_manager,
                                                        game_font_loader(*scene_)));
    }

    panel_->close_callback = [this] { on_exit_button(); };
    panel_->message_callback = [this](const std::wstring& text) { show_message(text); };
    panel_->go_sleep_callback = [this] { show_go_sleep(); };
    panel_->back_button_callback = [this](bool visible) { show_exit_button(visible); };

    // The panel's own position becomes its shown place; it is moved to the right edge before it is
    // attached and so enters from the right.
    add_slide("buttons", panel_, {window_width(), panel_->position().y}, false);
    attach(panel_.get());

    message_line_ = boost::make_shared<OperationImpossibleTextControl>(scene_, path_ + "/operation_impossible",
                                                                       main_manager);
    message_line_->set_dimensions(dimensions());
    attach(message_line_.get());

    const auto& exit = button("exit");
    const auto& back = button("back");
    orvel::math::Point2<int> own(0, 0);
    // A panel may name its own place for the exit button. The usual places are then kept under the
    // orig_exit names before the button moves, because in a workplace the exit button first stands
    // at its usual place, beside the choice between work and shop.
    const bool own_exit = panel_->own_exit_button_pos(own);
    if (own_exit) {
        controller_->positions["orig_exit_showed_position"] = exit->position();
        controller_->positions["orig_exit_hidden_position"] = {exit->position().x, window_height()};
        exit->set_position(own);
    }
    add_slide("exit", exit, {exit->position().x, window_height()}, true);
    // Back is registered at the same spot as exit, since on_shop_button lowers one and raises the
    // other.
    if (own_exit)
        back->set_position(own);
    add_slide("back", back, {back->position().x, window_height()}, true);

    const auto& shop = button("shop");
    const auto& work = button("work");
    // Clears the caption of an earlier create, so that titles don't pile up on the button.
    shop->remove_spots();
    if (scene_) {
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(shop.get(), path_ + "/shop",
                                                                             shop->position(), shop->dimensions(),
                                                                             main_manager);
        // The button keeps the holder, as nothing else here holds it past this block.
        shop->set_keep_alive(holder);
        shop->add_spot(gui::make_image_button_spot(path_ + "/shop/back", main_manager, scene_image_loader(*scene_)), 0);
        shop->add_spot(boost::make_shared<gui::TextButtonSpot>(title, path_ + "/shop/text", main_manager,
                                                               game_font_loader(*scene_), true),
                       0);
    }
    // Each choice button has two slides from one shown place: "work" and "shop" leave to the left,
    // "work_right" and "shop_right" to the right. In a window 1024 wide with work at x 200 and
    // shop at x 560, the right places are 1024 and 1384 and the left ones -824 and -464, so the
    // pair keeps its gap of 360. add_slide would not do, because it moves the control after
    // registering, and a second call would take the hidden place for the shown one.
    const orvel::math::Point2<int> work_at = work->position();
    const orvel::math::Point2<int> shop_at = shop->position();
    controller_->add_control("work_right", work, work_at, {window_width(), work_at.y});
    controller_->add_control("shop_right", shop, shop_at, {window_width() + shop_at.x - work_at.x, shop_at.y});
    controller_->add_control("shop", shop, shop_at, {shop_at.x - 1024, shop_at.y});
    controller_->add_control("work", work, work_at, {work_at.x - 1024, work_at.y});
    // Both wait on the left, since the arrival in on_update shows them through the left pair of
    // slides.
    shop->set_position({shop_at.x - 1024, shop_at.y});
    work->set_position({work_at.x - 1024, work_at.y});

    panel_->set_main_screen(this);
    build_discount_sign(name);
}

// Makes a sign when today's discount is above zero and belongs to this building. On the early
// exits the value stays 0, in step with the empty sign.
void MainBuildingScreenControl::build_discount_sign(const std::string& building)
{
    discount_sign_.reset();
    discount_value_ = 0;
    DiscountsSceneObject* discounts = scene_ ? scene_->discounts.get() : nullptr;
    if (!discounts)
        return;
    const DiscountsSceneObject::DiscountData* today = discounts->todays_discounts();
    // Written as !(x > 0) and not x <= 0, so a NaN is refused along with zero and negative
    // discounts.
    if (!today || !(today->discount > 0) || today->place != building)
        return;
    const boost::shared_ptr<Kiln::Image> sign = main_scene_image(scene_, "gui/windows/newspaper/discount_sign");
    if (!sign)
        return;
    // The discount is a fraction of one: 0.25 becomes 25 for the text.
    discount_value_ = round_for_text(today->discount * 100.0f);
    const std::string sign_path = path_ + "/discount_sign";
    gui::SpotsPanel panel;
    panel.add_spot(gui::make_spots_panel_image_spot(sign, sign_path + "/back", main_manager, scene_image_loader(*scene_)));
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@disount_sign_text"),
                                                   sign_path + "/text", main_manager, game_font_loader(*scene_)));
    orvel::TextParams params;
    params.set_int(L"%value%", discount_value_);
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@disount_sign_value", params),
                                                   sign_path + "/value", main_manager, game_font_loader(*scene_)));
    // The spots are rendered once into a single picture that on_draw can reuse. If rendering gives
    // nothing, an empty image takes its place, so a sign exists whenever the value is set.
    boost::shared_ptr<Kiln::MemoryImage> picture = render_spots_panel(panel);
    if (!picture)
        picture = boost::make_shared<Kiln::MemoryImage>();
    discount_sign_ = boost::make_shared<ImageRenderable>(picture, 0);
    discount_sign_->set_position(holder_->value("discount_sign_pos", orvel::math::Point2<int>(0, 0)));
}

// Takes every event without looking at it, wherever it happened, which is what makes the screen
// modal.
orvel::kiln::AcceptResult MainBuildingScreenControl::accepts(const orvel::kiln::events::Event&)
{
    orvel::kiln::AcceptResult result;
    return result.set(true);
}

// Runs the arrival and the departure in stages over many calls. Arriving, the window drops to 0
// and brings in the choice or the panel, then the fade rises to 1, and the exit button comes last.
// Leaving, the panel slides out first, then the window and the fade go together.
void MainBuildingScreenControl::on_update(float seconds)
{
    controller_->on_update(seconds);
    const float height = static_cast<float>(window_height());
    if (!closing_) {
        // Tested before the drop below, so the fade starts on the call after the landing. The
        // exact comparison holds because the landing assigns 0 itself. With a speed of 1 the fade
        // takes one second.
        if (offset_y_ == 0 && fader_ < 1) {
            fader_ += fader_alpha_speed_ * seconds;
            if (fader_ >= 1) {
                // Clamped to exactly 1, the value is_opened compares with; it also closes this
                // branch, so the exit button is called up once.
                fader_ = 1;
                if (side_chosen_) {
                    // The chosen side's back button already stands there.
                } else if (can_work_) {
                    // In a workplace the choice is on screen and not the panel, so exit goes to
                    // the usual place that create kept and not to the panel's own.
                    controller_->show("exit", "orig_exit_showed_position", "orig_exit_hidden_position");
                } else {
                    controller_->show("exit");
                }
            }
        }
        if (offset_y_ != 0) {
            // The speed grows by a fixed step per call, not per second. From 500 with a step of
            // 100 and calls 0.02 s apart, the window moves 10, then 12, then 14.
            offset_y_ += speed_ * seconds;
            speed_ += main_delta_arrive_speed_;
            if (offset_y_ >= 0) {
                offset_y_ = 0;
                // The one moment at which a hint counts, and in a workplace only. The hint then
                // does what a click on that side would do.
                if (can_work_ && hint_ != Hint::none) {
                    side_chosen_ = true;
                    if (hint_ == Hint::work)
                        on_work_button();
                    else
                        on_shop_button();
                } else if (can_work_) {
                    controller_->show("work");
                    controller_->show("shop");
                } else {
                    controller_->show("buttons");
                }
            }
        }
    } else {
        if (fader_ > 0 && !controller_->is_hiding("buttons"))
            fader_ = std::max(0.0f, fader_ - fader_alpha_speed_ * seconds);
        // The window stays until the panel's slide has ended, so the panel is not left hanging
        // without its frame.
        if (!controller_->is_hiding("buttons")) {
            offset_y_ -= speed_ * seconds;
            speed_ += main_delta_arrive_speed_;
            // Stops at exactly the negative window height, the value is_closed compares with.
            offset_y_ = std::max(offset_y_, -height);
            // The message line is a separate control outside on_draw's translation, so it is moved
            // by hand with the leaving window.
            if (message_line_)
                message_line_->set_position(
                    {static_cast<int>(std::round(offset_x_)), static_cast<int>(std::round(offset_y_))});
        }
    }
    if (back_animation_ && panel_)
        back_animation_->update(seconds * panel_->back_anim_speed_k());
    if (discount_sign_)
        discount_sign_->update(seconds);
}

// Starts the departure; on_update carries it out and is_closed reports its end. The speed returns
// to its base because the arrival has raised it.
void MainBuildingScreenControl::close()
{
    if (panel_)
        panel_->on_hide();
    speed_ = main_arrive_speed_;
    closing_ = true;
    for (const char* name : {"buttons", "exit", "back", "go_sleep", "work_stat", "do_work", "shop", "work"})
        controller_->hide(name);
}

// Exact float comparisons work here because on_update clamps both values to these ends. The slides
// are asked as well, since a button may still be moving when the window is gone.
bool MainBuildingScreenControl::is_closed() const
{
    if (!closing_ || offset_y_ != -static_cast<float>(window_height()) || fader_ != 0)
        return false;
    for (const char* name : {"buttons", "work", "shop", "exit"})
        if (controller_->is_hiding(name))
            return false;
    return true;
}

// The counterpart of is_closed: the window has landed, the fade is full and none of the listed
// slides is still coming in.
bool MainBuildingScreenControl::is_opened() const
{
    if (closing_ || offset_y_ != 0 || fader_ != 1)
        return false;
    for (const char* name : {"buttons", "exit", "work", "shop"})
        if (controller_->is_showing(name))
            return false;
    return true;
}

// Paints from back to front: fade, building animation, the panel's background, the main window,
// then title and discount sign.
void MainBuildingScreenControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("MainBuildingScreenControl::on_draw");
    if (!graphics)
        return;
    const Kiln::Color colour = graphics->GetColor();
    Kiln::Color fade = fader_color_;
    // The fade scales the colour's own alpha: 150 at half strength gives 75. The rectangle ignores
    // the window's offset, so the darkening stays in place while the window moves.
    fade.mAlpha = static_cast<int>(static_cast<float>(fader_color_.mAlpha) * fader_);
    graphics->SetColor(fade);
    graphics->FillRect(0, 0, dimensions().width, dimensions().height);
    graphics->SetColor(colour);
    if (back_animation_) {
        // The offset is added for this one draw and the saved position put back; left in, it would
        // add up from frame to frame.
        const std::pair<float, float> at = back_animation_->position();
        back_animation_->set_position(at.first + offset_x_, at.second + offset_y_);
        back_animation_->render(*graphics);
        back_animation_->set_position(at.first, at.second);
    }
    if (panel_) {
        const float offset[2] = {offset_x_, offset_y_};
        panel_->draw_background(graphics, offset);
    }
    if (main_window_)
        graphics->DrawImage(main_window_.get(), static_cast<int>(offset_x_), static_cast<int>(offset_y_));
    // Title and sign keep fixed positions, so the whole canvas is shifted by the rounded offset
    // and then shifted back for whatever draws next.
    const int dx = static_cast<int>(std::round(offset_x_));
    const int dy = static_cast<int>(std::round(offset_y_));
    graphics->Translate(dx, dy);
    title_.draw(graphics);
    if (discount_sign_)
        discount_sign_->draw(graphics);
    graphics->Translate(-dx, -dy);
}

} // namespace orvel::kiln_game::sun_vale
