/*
 * Loads the background named by a skin path, paints it beneath the screen's own drawing and passes
 * input on to that screen's hooks. The working state lives in Impl, which borrows the screen by
 * raw pointer. Activation runs load_background, which fills the animation renderer or the image,
 * and on_draw prefers the renderer whenever it holds an animation. The first on_update that finds
 * the drawer wanted creates it, while the show and hide calls steer it through a shared flag.
 * Events meet accepts, where presses are counted, and handle, where the top screen's hooks run.
 */
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "win/files.h"

#include <filesystem>
#include <system_error>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/BlackWidgetsFaderEffect.h"
#include "kiln/widgets/WidgetApp.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/InactiveScreenDrawer.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "a3d/AnimationRender.h"
#include "a3d/ResourceA3d.h"
#include "properties/PropertyManagerSelecter.h"
#include "webstats/WebStatistics.h"

namespace orvel::kiln {
namespace {

bool file_exists(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreadable path counts as a missing file.
    return !path.empty() && std::filesystem::is_regular_file(platform::native_path(path.c_str()), error);
}

std::string extension_of(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("\\/");
    // A dot inside a directory name is no extension: in "skins.v2/back" the dot is at 5 and the
    // slash at 8, so the result is empty. Otherwise the dot is part of the result, as in ".a3d".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

} // namespace

struct ScreenControl::Impl
{
    std::string path;
    orvel::screens::Screen* screen = nullptr;
    boost::shared_ptr<Kiln::Image> background_image;
    // Starts as a renderer without an animation, so has_animation, not the pointer alone, tells
    // whether there is something to draw.
    boost::shared_ptr<a3d::AnimationRender> background_animation{new a3d::AnimationRender};
    boost::shared_ptr<InactiveScreenDrawer> inactive_drawer;
    // Means that a drawer is wanted, not that one exists. on_update clears it when no drawer could
    // be made, which stops a new attempt on every frame.
    bool inactive_drawer_shown = true;
    ScreenControl* control = nullptr;
    std::string heatmap_group;
    // An empty location switches the press statistics off; the group is not checked.
    std::string heatmap_location;
    bool centered = false;
    ScreenControl::FaderFactory fader_factory;
};

ScreenControl::ScreenControl(const std::string& skin_path, orvel::screens::Screen* screen)
    : Control(skin_path, kLangPropertyManagerId), impl_(std::make_unique<Impl>())
{
    impl_->path = skin_path;
    impl_->screen = screen;
    impl_->control = this;
}

ScreenControl::~ScreenControl()
{
    // The drawer's widget sits beside ours in the manager; it goes first.
    if (impl_->inactive_drawer)
        impl_->inactive_drawer->detach();
}

BasicScreen* ScreenControl::basic_screen() const
{
    // Gives null both for a missing screen and for one that is not a BasicScreen, so callers test
    // the result before using it.
    return dynamic_cast<BasicScreen*>(impl_->screen);
}

AcceptResult ScreenControl::accepts(const events::Event& event)
{
    // Presses are counted while the event is being offered, before handle looks at whether
    // anything took it. A covered screen counts none.
    if (!impl_->heatmap_location.empty() && impl_->screen && impl_->screen->is_top()) {
        if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event)) {
            const orvel::math::Point2<int> at = press->position();
            // The game area offset is added to the press position: a press at (10, 20) with an
            // offset of (5, 0) is reported as (15, 20).
            const orvel::math::Point2<int> offset = app_game_area_offset();
            WebStatistics::instance().heatmap(impl_->heatmap_group, impl_->heatmap_location, at.x + offset.x,
                                              at.y + offset.y);
        }
    }
    return AcceptResult().set(true);
}

HandleResult ScreenControl::handle(const events::Event& event)
{
    orvel::screens::Screen* screen = impl_->screen;
    if (!screen || !screen->active())
        return HandleResult(false);
    // Read once before the hooks run, so the answer given below does not depend on what a hook
    // does to the screen.
    const bool top = screen->is_top();
    // The hooks are only a fallback: an event already marked as handled skips them, yet the top
    // screen still answers true for it.
    if (top && event.handled() == 0) {
        if (BasicScreen* basic = basic_screen()) {
            if (dynamic_cast<const SelectPressEvent*>(&event)) {
                basic->on_select();
            } else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&event)) {
                if (key->key() == 13)
                    basic->on_enter();
                else if (key->key() == 27)
                    basic->on_escape();
            }
        }
    }
    return HandleResult(top);
}

void ScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    if (impl_->background_animation && impl_->background_animation->has_animation())
        impl_->background_animation->update(seconds);
    if (!impl_->inactive_drawer && impl_->inactive_drawer_shown) {
        // Creation waits for an update instead of happening in the constructor, so a
        // hide_inactive_drawer call made before then prevents it altogether.
        impl_->inactive_drawer = create_inactive_screen_drawer(basic_screen());
        if (!impl_->inactive_drawer)
            impl_->inactive_drawer_shown = false;
    }
}

void ScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (app_shows_screen_areas()) {
        // The colour belongs to the graphics object that the later drawing also uses, so it is put
        // back after the fill.
        const Kiln::Color saved = graphics->GetColor();
        const orvel::math::Point2<int> at = absolute_position();
        const orvel::math::Dimensions2<int> size = dimensions();
        graphics->SetColor(Kiln::Color(100, 100, 100, 255));
        graphics->FillRect(at.x, at.y, size.width, size.height);
        graphics->SetColor(saved);
    }
    if (impl_->background_animation && impl_->background_animation->has_animation()) {
        impl_->background_animation->render(*graphics);
    } else if (impl_->background_image) {
        Kiln::Image* image = impl_->background_image.get();
        const orvel::math::Dimensions2<int> size = dimensions();
        // A difference in either dimension stretches the image over the whole control: an 800 by
        // 600 image in a 1024 by 768 control is drawn at 1024 by 768.
        if (image->GetWidth() != size.width || image->GetHeight() != size.height)
            graphics->DrawImage_stretch(image, 0, 0, size.width, size.height);
        else
            graphics->DrawImage(image, 0, 0);
    }
    // Runs last so that the screen's own drawing lands on top of the background.
    if (BasicScreen* basic = basic_screen())
        basic->draw(graphics);
}

void ScreenControl::on_activate()
{
    Control::on_activate();
    // Runs on every activation, so a screen that becomes active again looks its background up
    // again.
    load_background();
}

void ScreenControl::on_deactivate()
{
    Control::on_deactivate();
}

void ScreenControl::on_cursor_move(int x, int y)
{
    if (BasicScreen* basic = basic_screen())
        basic->on_cursor_move(x, y);
}

boost::shared_ptr<Kiln::WidgetsFaderEffect> ScreenControl::create_fader_effect()
{
    // The factory's result is returned as it is; a null from it does not fall back to the black
    // fader.
    if (impl_->fader_factory)
        return impl_->fader_factory();
    return boost::shared_ptr<Kiln::WidgetsFaderEffect>(new Kiln::BlackWidgetsFaderEffect(Kiln::WidgetApp::Get()));
}

// Tries the common skin's animation first, then the file named by that element's "path" value, and
// then the language skin's image. An empty skin path leaves the present background alone.
void ScreenControl::load_background()
{
    const std::string& path = impl_->path;
    if (path.empty())
        return;
    const std::string animation_element = path + "/backgroundA3D-image";
    const std::string image_element = path + "/background-image";
    if (Skin* common = Skin::common_instance()) {
        // Replaces the current renderer on each load, including one put there through
        // background_animation().
        impl_->background_animation = common->animation_render(animation_element);
        if (impl_->background_animation && impl_->background_animation->has_animation())
            return;
        // The lookup may have returned null, and the branches below call set_animation on the
        // renderer.
        if (!impl_->background_animation)
            impl_->background_animation.reset(new a3d::AnimationRender);
        std::string file;
        // The assignment inside the condition keeps the value for the branches below; an absent or
        // empty value moves on to the language skin.
        if (common->value_exist(animation_element, "path") &&
            !(file = common->string_value(animation_element, "path")).empty()) {
            if (file_exists(file)) {
                if (extension_of(file) == ".a3d")
                    impl_->background_animation->set_animation(load_a3d_animation(file));
                else
                    impl_->background_image = common->get_image(file, true);
            } else if (file_exists(file + ".a3d")) {
                // The value may leave the extension out: "back/fire" is tried as "back/fire.a3d"
                // once "back/fire" itself is not found. Failing both, the skin is asked for an
                // image of that name.
                impl_->background_animation->set_animation(load_a3d_animation(file + ".a3d"));
            } else {
                impl_->background_image = common->get_image(file, true);
            }
        } else if (!impl_->background_image) {
            // Reached only while no image is held, so an image from an earlier load or set through
            // the accessor is kept.
            if (Skin* language = Skin::instance()) {
                if (language->value_exist(image_element, "path") &&
                    !language->string_value(image_element, "path").empty())
                    impl_->background_image = language->image_by_path(image_element);
                else
                    impl_->background_image = language->find_image(path + "/background");
            }
        }
    } else if (!impl_->background_image) {
        if (Skin* language = Skin::instance())
            impl_->background_image = language->find_image(path + "/background");
    }
    // Only a control with both dimensions at zero takes the image's size, so a size set earlier
    // survives. An animation found in the common skin has already returned above and sets no size.
    if (dimensions() == orvel::math::Dimensions2<int>(0, 0) && impl_->background_image)
        set_dimensions({impl_->background_image->GetWidth(), impl_->background_image->GetHeight()});
}

// Returns the stored string itself; a changed path takes effect at the next load_background.
std::string& ScreenControl::path()
{
    return impl_->path;
}

orvel::screens::Screen* ScreenControl::screen() const
{
    return impl_->screen;
}

boost::shared_ptr<Kiln::Image>& ScreenControl::background_image()
{
    return impl_->background_image;
}

boost::shared_ptr<a3d::AnimationRender>& ScreenControl::background_animation()
{
    return impl_->background_animation;
}

boost::shared_ptr<InactiveScreenDrawer>& ScreenControl::inactive_drawer()
{
    return impl_->inactive_drawer;
}

bool ScreenControl::inactive_drawer_shown() const
{
    return impl_->inactive_drawer_shown;
}

void ScreenControl::show_inactive_drawer()
{
    // Set even without a drawer, so the next on_update tries to make one, also after an earlier
    // attempt gave none.
    impl_->inactive_drawer_shown = true;
    if (impl_->inactive_drawer) {
        impl_->inactive_drawer->set_enabled(true);
        impl_->inactive_drawer->set_visible(true);
    }
}

void ScreenControl::hide_inactive_drawer()
{
    // Keeps an existing drawer, so a later show reuses the same object.
    impl_->inactive_drawer_shown = false;
    if (impl_->inactive_drawer) {
        impl_->inactive_drawer->disable();
        impl_->inactive_drawer->set_visible(false);
    }
}

void ScreenControl::set_heatmap(const std::string& group, const std::string& location)
{
    impl_->heatmap_group = group;
    impl_->heatmap_location = location;
}

bool ScreenControl::centered() const
{
    return impl_->centered;
}

// Positions the control once, from its size at the time of the call; a later resize needs another
// call. Passing false only clears the flag and leaves the control where it is.
void ScreenControl::set_centered(bool centered)
{
    impl_->centered = centered;
    if (!centered)
        return;
    const orvel::math::Dimensions2<int> screen = Skin::screen_dimensions();
    const orvel::math::Dimensions2<int> size = dimensions();
    const orvel::math::Point2<int> offset = app_game_area_offset();
    // A 400 by 300 control on a 1024 by 768 screen with an offset of (112, 0) goes to x = 512 -
    // 200 - 112 = 200 and y = 384 - 150 = 234.
    set_position({screen.width / 2 - size.width / 2 - offset.x, screen.height / 2 - size.height / 2 - offset.y});
}

void ScreenControl::set_fader_factory(const FaderFactory& factory)
{
    impl_->fader_factory = factory;
}

} // namespace orvel::kiln
