/*
 * Plays an animated intro with its texts over a parent control and lets the player end it with a
 * button. The constructor builds the controls and starts load_intro_animation, on a thread or
 * inline; that fills the shared Data block, and update later hands the result to the text control.
 * The caller learns from finished and skip whether the intro is over. A disabled intro builds no
 * text control and starts no thread, so update, finished and skip test the enabled flag first.
 */
#include "ash_hollow/screens/game/AHIntro.h"

#include "a3d/AnimationLoader.h"
#include "a3d/AnimationRender.h"
#include "ash_hollow/app/LayerRegistrations.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/base/PakFile.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextRenderControl.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <exception>
#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

orvel::LogChannel ah_intro_log("AshHollow.Intro", orvel::LogChannel::info, 0);

const char* const skip_button_path = "root/gui/intro/skip";
const char* const intro_common_manager = "common_property_manager_id";

void intro_log_line(const std::string& text)
{
    if (LogMessage m = ah_intro_log.message(); m.stream)
        *m.stream << text << std::endl;
}

// The intro's fonts by name, from the language's font descriptions; a name
// without a description gets no font.
class FontLoader : public kiln::FontLoader
{
public:
    // A name whose file is absent is cached too, as an empty pointer, so the pak is asked once per
    // name. For the name "title" the path is the language folder plus "/fonts/title.txt".
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override
    {
        auto found = fonts_.find(name);
        if (found == fonts_.end()) {
            boost::shared_ptr<Kiln::Font> made;
            const std::string path = sun_vale::language_data_folder() + "/fonts/" + name + ".txt";
            if (Kiln::pak_file_exists(path.c_str()))
                made = boost::make_shared<Kiln::ImageFont>(Kiln::FontHost::Get(), path);
            found = fonts_.emplace(name, made).first;
        }
        font = found->second;
    }

private:
    std::map<std::string, boost::shared_ptr<Kiln::Font>> fonts_;
};

// Runs on the loader thread or, with load_at_once, inside the constructor. It sets loaded on
// success and on failure alike, because update waits for that flag and an unskipped intro counts
// as unfinished until then.
void load_intro_animation(const boost::shared_ptr<AHIntro::Data>& data, const AHIntro::Loader& loader,
                          const std::string& path)
{
    // No exception may leave the thread; a failure is an empty animation,
    // which counts as loaded.
    boost::shared_ptr<kiln::a3d::Animation> animation;
    try {
        // The flag is read before the load starts; a load already under way runs to its end.
        if (!data->stop)
            animation = loader(path);
    } catch (const std::exception& e) {
        intro_log_line("The intro animation " + path + " cannot be loaded: " + e.what());
    } catch (...) {
        intro_log_line("The intro animation " + path + " cannot be loaded");
    }
    if (!animation && !data->stop)
        intro_log_line("The intro animation " + path + " is missing: the intro ends at once");
    // The pointer is stored before the atomic flag is set, and update reads them in the opposite
    // order. Once it sees loaded it therefore sees the complete pointer; swapping these two lines
    // would make that a data race.
    data->animation = animation;
    data->loaded = true;
}

} // namespace

struct AHIntro::Impl
{
    boost::shared_ptr<kiln::a3d::AnimationRender> render;
    boost::shared_ptr<kiln::TextRenderControl> text;
    // The last answer of the render, kept so that finished posts its event on a change and not on
    // every call.
    bool last_finished = false;
    gui::ButtonWithSpots skip_button;
    bool done = false;
    bool skip_pressed = false;
    bool enabled = false;
    // Kept apart from render, since an empty animation is handed over too and can leave render
    // null.
    bool animation_given = false;
    boost::shared_ptr<Data> data = boost::make_shared<Data>();
    std::thread thread;
};

std::string AHIntro::animation_path(const std::string& character_set)
{
    return sun_vale::language_data_folder() + "/Intro/" + character_set + "/Intro.a3d";
}

// A dot counts as the start of an extension only after the last slash. "x/Intro.a3d" gives
// "x/Intro_phrases.bin", while "x.y/Intro" has its only dot in a folder name and gives
// "x.y/Intro_phrases.bin".
std::string AHIntro::phrases_path(const std::string& animation)
{
    const std::size_t slash = animation.find_last_of("/\\");
    const std::size_t dot = animation.find_last_of('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? animation.substr(0, dot) : animation) + "_phrases.bin";
}

AHIntro::AHIntro(const std::string& character_set, const boost::shared_ptr<GameResources>& resources,
                 kiln::Control& parent, const Loader& loader, bool load_at_once)
    : impl_(new Impl)
{
    Impl& d = *impl_;
    d.enabled = layer_config::intro_enabled.get();
    if (!d.enabled)
        return;
    d.text = boost::make_shared<kiln::TextRenderControl>(boost::make_shared<FontLoader>());
    const std::string animation = animation_path(character_set);
    const std::string phrases = phrases_path(animation);
    try {
        d.text->load_phrases(phrases);
    } catch (const std::exception& e) {
        // A damaged phrases file costs the texts, not the intro.
        intro_log_line(std::string("The intro's phrases cannot be read: ") + e.what());
    }
    const Loader load = loader ? loader : Loader([](const std::string& path) {
        return kiln::a3d::load_animation(path);
    });
    // The thread holds its own pointer to the block: it never writes into
    // the intro, which a click may end while it loads.
    if (load_at_once)
        load_intro_animation(d.data, load, animation);
    else
        d.thread = std::thread([data = d.data, load, animation] { load_intro_animation(data, load, animation); });
    // The parent gets a bare pointer, here and for the button below; Impl keeps owning both
    // controls.
    parent.attach(d.text.get());
    d.text->set_position({0, 0});
    d.text->set_dimensions(gui::app_effective_size());

    d.skip_button.add_spot(gui::make_image_button_spot(std::string(skip_button_path) + "/back", intro_common_manager,
                                                       gui::make_game_resources_image_loader(resources)),
                           0);
    d.skip_button.add_spot(
        gui::make_text_button_spot(kiln::Skin::instance() ? kiln::Skin::instance()->text("root/common/@skip_intro")
                                                          : std::wstring(),
                                   std::string(skip_button_path) + "/title", intro_common_manager,
                                   gui::make_game_resources_font_loader(resources)),
        0);
    d.skip_button.set_callback([this] { on_skip_pressed(); });
    const orvel::math::Point2<int> top_left = d.skip_button.spots_top_left();
    const orvel::math::Point2<int> bottom_right = d.skip_button.spots_bottom_right();
    // The button is sized to the box round its spots: corners (10, 20) and (110, 60) give 100 by
    // 40. Inverted corners would give a negative size, so they leave the dimensions alone.
    if (top_left.x <= bottom_right.x && top_left.y <= bottom_right.y)
        d.skip_button.set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
    d.skip_button.set_keep_alive(boost::make_shared<kiln::PropertyControlHolder>(
        &d.skip_button, sun_vale::wide_resource_name(skip_button_path), intro_common_manager));
    d.skip_button.set_visible(false);
    parent.attach(&d.skip_button);
}

// The stop flag goes up before the join, so a thread that has not begun loading skips the work;
// otherwise the join waits for the load. A std::thread destroyed while joinable ends the program.
// The thread is not joinable when the intro is disabled or was loaded inline.
AHIntro::~AHIntro()
{
    Impl& d = *impl_;
    d.data->stop = true;
    if (d.thread.joinable())
        d.thread.join();
}

void AHIntro::update(float)
{
    Impl& d = *impl_;
    if (!d.enabled || d.animation_given || !d.data->loaded)
        return;
    d.animation_given = true;
    d.text->set_animation(d.data->animation);
    // This is null when there is nothing to play, and finished then reports the end.
    d.render = d.text->animation();
    if (d.render)
        d.render->set_position(0.0f, 0.0f);
}

// The order of the tests matters: a click sets done and ends the intro even while it loads, and a
// null render means "nothing to play" only after the animation was handed over.
bool AHIntro::finished(float*)
{
    Impl& d = *impl_;
    if (!d.enabled || d.done)
        return true;
    // Still loading: not over yet (the skip button may end it meanwhile).
    if (!d.animation_given)
        return false;
    if (!d.render)
        return true;
    const bool now = d.render->finished();
    // A skipped intro has already returned at the done test, so it does not reach this post.
    if (now != d.last_finished) {
        d.last_finished = now;
        ::WebStatistics::instance().post_event("intro&skipped=false");
    }
    return now;
}

// Meant to be called repeatedly: the first call reveals the button, and later ones return true
// once on_skip_pressed has run.
bool AHIntro::skip(bool)
{
    Impl& d = *impl_;
    if (!d.enabled)
        return false;
    d.skip_button.set_visible(true);
    return d.skip_button.visible() && d.skip_pressed;
}

// Sets both flags, so skip and finished each report the end from now on. A click before the
// animation was handed over finds no render and sends the time as "0.00"; 12.5 seconds are sent as
// "12.50".
void AHIntro::on_skip_pressed()
{
    Impl& d = *impl_;
    char time[32];
    std::snprintf(time, sizeof time, "%0.2f", d.render ? d.render->time() : 0.0f);
    ::WebStatistics::instance().post_event(std::string("intro&skipped=true&time=") + time);
    d.skip_pressed = true;
    d.done = true;
}

bool AHIntro::enabled() const
{
    return impl_->enabled;
}

bool AHIntro::animation_loaded() const
{
    return impl_->data->loaded;
}

const boost::shared_ptr<kiln::TextRenderControl>& AHIntro::text_control() const
{
    return impl_->text;
}

const boost::shared_ptr<kiln::a3d::AnimationRender>& AHIntro::animation_render() const
{
    return impl_->render;
}

gui::ButtonWithSpots& AHIntro::skip_button() const
{
    return impl_->skip_button;
}

} // namespace orvel::kiln_game::ash_hollow
