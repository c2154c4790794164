/*
 * Plays a 3D scene with its phrases and decides when it is over. The constructor does all the
 * loading: the phrases first, then the animation, the fit to the game area and the skip button;
 * with nothing to play it returns early with the finished flag raised. From then on the control is
 * driven from outside: on_update watches the renderer for the natural end, handle reveals the skip
 * button, and the button's callback ends the scene early. Both endings share the finished and
 * reported flags in Impl, so the statistics get one event for a scene.
 */
#include "ash_hollow/screens/cutscene/Animation3dControl.h"

#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/AnimationRender.h"
#include "ash_hollow/screens/cutscene/PhraseFileReader.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/base/PakFile.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/LogChannel.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextRenderControl.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "webstats/WebStatistics.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/make_shared.hpp>

#include <cmath>
#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

orvel::LogChannel cut_scene_log("AshHollow.Animation3dControl", orvel::LogChannel::info, 0);

const std::string skip_path = "root/gui/animation-3d-control/skip";

// Phrase fonts by name: each name gets its own font; a missing file is
// tried again on the next request.
class PhraseFontLoader : public orvel::kiln::FontLoader
{
public:
    // The existence check stands before the insertion, so a missing file leaves no entry in the
    // map, and the caller's pointer is emptied rather than left at its old value. For the name
    // "comic" the path is the language folder followed by "/fonts/comic.txt".
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override
    {
        auto found = fonts_.find(name);
        if (found == fonts_.end()) {
            const std::string path = sun_vale::language_data_folder() + "/fonts/" + name + ".txt";
            if (!Kiln::pak_file_exists(path.c_str())) {
                font.reset();
                return;
            }
            // emplace returns an iterator to the new entry in its first member, so found is valid
            // below whether the font was known or has just been made.
            found =
                fonts_.emplace(name, boost::make_shared<Kiln::ImageFont>(Kiln::FontHost::Get(), path)).first;
        }
        font = found->second;
    }

private:
    std::map<std::string, boost::shared_ptr<Kiln::Font>> fonts_;
};

} // namespace

// The state of one cut-scene. The renderer stays null when there was nothing to play, so the
// methods test it before use.
struct Animation3dControl::Impl
{
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> render;
    boost::shared_ptr<orvel::kiln::TextRenderControl> text_render_control;
    std::string name;
    // Raised by the constructor, on_update or on_skip_pressed, and never lowered again.
    bool finished = false;
    // Kept apart from finished: a scene that could not be loaded is finished without any event
    // having been posted.
    bool reported = false;
    // Read by handle alone; the skip button is built even when this is false, and then simply
    // stays hidden.
    bool can_skip = false;
    gui::ButtonWithSpots skip_button;
    std::string statistics_id;
    // Below one while the scene is drawn smaller to fit the game area.
    float scale = 1.0f;
};

namespace {

// The scenes are drawn for the wide game area. In an area narrower than the
// scene, the scene is shown whole: scaled to the area's width, standing in
// the middle of its height, its phrases scaled and moved with it (cut at
// the area's right edge, the pictures lost their right part and the phrases
// stood right of the middle). A scene that fits is left as it is.
void fit_to_area(Animation3dControl::Impl& impl, orvel::kiln::a3d::Animation& animation)
{
    // Without an application (tools, tests of the control alone) there is
    // no area to fit.
    if (!orvel::kiln::gui_app())
        return;
    // Measured once, from the constructor, so the scale stays the same while the scene plays.
    const orvel::kiln::a3d::Animation::Rect drawn = animation.dimensions(0.0f);
    const orvel::math::Dimensions2<int> area = gui::app_effective_size();
    const float width = drawn.right - drawn.left;
    // Past this test the scene is wider than an area of positive width, so the division below
    // cannot meet zero and the scale lies strictly between zero and one.
    if (width <= static_cast<float>(area.width) || area.width <= 0)
        return;
    // A scene from -100 to 1180 is 1280 wide; in an area of 1024 by 768 the scale is 0.8 and x is
    // 80, which brings the scene's left edge to zero.
    const float scale = static_cast<float>(area.width) / width;
    const float x = -drawn.left * scale;
    // The scene is taken to be as tall as the area. Shrunk, it leaves height * (1 - scale) free
    // and half of that goes above it: 768 * 0.2 / 2 = 76.8.
    const float y = static_cast<float>(area.height) * (1.0f - scale) / 2.0f;
    impl.scale = scale;
    impl.render->set_scale(scale);
    impl.render->set_position(x, y);
    // The spots must exist by now, so make_phrase_spots has to run before this function. With the
    // numbers above, a phrase at (100, 200) moves to (160, 237).
    for (const boost::shared_ptr<orvel::kiln::TextSpotProp>& prop : impl.text_render_control->phrase_spots()) {
        orvel::kiln::TextSpot& spot = *prop->spot();
        const orvel::math::Point2<int> at = spot.position();
        const orvel::math::Dimensions2<int> size = spot.dimensions();
        spot.set_position({static_cast<int>(std::lround(at.x * scale + x)),
                           static_cast<int>(std::lround(at.y * scale + y))});
        // Only the width follows the scale, 300 becoming 240; the height keeps its value.
        spot.set_dimensions({static_cast<int>(std::lround(size.width * scale)), size.height});
    }
}

} // namespace

std::string Animation3dControl::animation_path(const std::string& name)
{
    return sun_vale::language_data_folder() + "/" + name;
}

std::string Animation3dControl::phrase_path(const std::string& path)
{
    // Only the file name's last dot starts the extension; a name without
    // one gets the suffix appended whole.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // The dot counts only after the last slash: "intro/scene.a3d" gives "intro/scene_phrases.bin",
    // while "v1.2/scene" has its dot in the folder and gives "v1.2/scene_phrases.bin".
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? path.substr(0, dot) : path) + "_phrases.bin";
}

// Both early returns leave the renderer null and attach no child, so the control exists but draws
// no scene, and its owner sees it finished at the first poll.
Animation3dControl::Animation3dControl(const std::string& name, bool can_skip,
                                       const boost::shared_ptr<GameResources>& resources)
    : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.can_skip = can_skip;
    impl.name = name;
    if (name.empty()) {
        impl.finished = true;
        return;
    }
    // The font loader is made anew here, so its fonts are kept for this cut-scene and not shared
    // with the next one.
    impl.text_render_control =
        boost::make_shared<orvel::kiln::TextRenderControl>(boost::make_shared<PhraseFontLoader>());
    const std::string path = animation_path(name);
    // A missing or damaged phrase file does not stop the cut-scene: the lists stay as they were,
    // no spots are made and the animation goes on without phrases.
    if (load_phrase_file(phrase_path(path), impl.text_render_control->phrases(),
                         impl.text_render_control->loops()) == PhraseFileResult::loaded)
        impl.text_render_control->make_phrase_spots();
    // The name "Intro.a3d" gives "play_animation_intro.a3d", which is sent as the file value of
    // both events. With an empty name this line is not reached and the id stays empty.
    impl.statistics_id = boost::algorithm::to_lower_copy("play_animation_" + name);

    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    // A load that throws is logged and leaves the pointer null, so it ends in the same test below
    // as a loader that returns nothing.
    try {
        animation = orvel::kiln::a3d::load_animation(path);
    } catch (const std::exception& e) {
        if (LogMessage m = cut_scene_log.message(); m.stream)
            *m.stream << "The cut-scene " << path << " cannot be loaded: " << e.what() << std::endl;
    }
    if (!animation) {
        impl.finished = true;
        return;
    }
    // The camera is chosen by the application's width: 1024 looks for "camera_1024", and no
    // application for "camera_0". A scene without that camera keeps the one it has.
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const std::string camera = "camera_" + std::to_string(app ? app->mWidth : 0);
    if (animation->has_camera(camera))
        animation->select_camera(camera);
    impl.text_render_control->set_animation(animation);
    attach(impl.text_render_control.get());
    impl.text_render_control->set_position({0, 0});
    impl.text_render_control->set_dimensions(gui::app_effective_size());
    // The renderer is the text control's own, so it is fetched only after set_animation has given
    // that control something to render.
    impl.render = impl.text_render_control->animation();
    if (impl.render) {
        impl.render->set_position(0, 0);
        fit_to_area(impl, *animation);
    }

    const auto images = gui::make_game_resources_image_loader(resources);
    const auto fonts = gui::make_game_resources_font_loader(resources);
    impl.skip_button.add_spot(
        gui::make_image_button_spot(skip_path + "/back", orvel::kiln::kCommonPropertyManagerId, images), 0);
    // Without a skin the title is an empty string and the button is still built.
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    impl.skip_button.add_spot(
        gui::make_text_button_spot(skin ? skin->text("root/common/@skip_intro") : std::wstring(),
                                   skip_path + "/title", orvel::kiln::kCommonPropertyManagerId, fonts),
        0);
    // The callback holds a bare this. The button lives in Impl, which this control owns, so the
    // callback goes when the control does.
    impl.skip_button.set_callback([this] { on_skip_pressed(); });
    // The button's size is the box around its spots, so both must have been added before: corners
    // at (10, 5) and (110, 45) give 100 by 40.
    const orvel::math::Point2<int> low = impl.skip_button.spots_top_left();
    const orvel::math::Point2<int> high = impl.skip_button.spots_bottom_right();
    impl.skip_button.set_dimensions({high.x - low.x, high.y - low.y});
    // The holder works on a bare pointer to the button and is handed to that same button to keep.
    impl.skip_button.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &impl.skip_button, sun_vale::wide_resource_name(skip_path), orvel::kiln::kCommonPropertyManagerId));
    // Hidden until handle sees the first press with skipping allowed.
    impl.skip_button.hide();
    // After the text-render child, so that it is drawn over the scene.
    attach(&impl.skip_button);
}

// Defined in this file because deleting Impl needs its full type, which the header only declares.
// The children it holds are gone before the base class's destructor runs.
Animation3dControl::~Animation3dControl()
{
    impl_.reset();
}

void Animation3dControl::on_draw(Kiln::Graphics* graphics)
{
    // A scene scaled to fit leaves bands above and below it: they are dark,
    // as a film's are, rather than showing the town.
    if (!graphics || impl_->scale >= 1.0f)
        return;
    // The graphics object is shared with whatever draws next, so its colour is put back after the
    // fill.
    const Kiln::Color kept = graphics->GetColor();
    graphics->SetColor(Kiln::Color(0, 0, 0, 255));
    const orvel::math::Dimensions2<int> size = dimensions();
    graphics->FillRect(0, 0, size.width, size.height);
    graphics->SetColor(kept);
}

float Animation3dControl::scale() const
{
    return impl_->scale;
}

bool Animation3dControl::is_finished() const
{
    return impl_->finished;
}

// Replaces the scene's "@hero" texture. With nothing loaded the call does nothing, so callers need
// not ask first.
void Animation3dControl::set_hero_face(const boost::shared_ptr<Kiln::Image>& face)
{
    if (const boost::shared_ptr<orvel::kiln::a3d::Animation> played = animation())
        played->set_texture("@hero", face);
}

boost::shared_ptr<orvel::kiln::a3d::Animation> Animation3dControl::animation() const
{
    return impl_->render ? impl_->render->animation() : nullptr;
}

// Cursor and key events are asked for even while the skip button is hidden, as handle needs the
// press that reveals it.
orvel::kiln::AcceptResult Animation3dControl::accepts(const orvel::kiln::events::Event& event)
{
    const bool wanted = dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr ||
                        dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event) != nullptr;
    return orvel::kiln::AcceptResult().set(wanted);
}

orvel::kiln::HandleResult Animation3dControl::handle(const orvel::kiln::events::Event& event)
{
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event))
        return orvel::kiln::HandleResult(true);
    // The press that reveals the button does not end the scene; that takes a press on the button.
    // A press counts as handled even when skipping is not allowed.
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (impl_->can_skip && impl_->render)
            impl_->skip_button.set_visible(true);
        return orvel::kiln::HandleResult(true);
    }
    // Key 27 is Escape: it is reported as handled and has no other effect. Any other key is
    // reported as not handled.
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event))
        return orvel::kiln::HandleResult(key->key() == 27);
    return orvel::kiln::HandleResult(false);
}

// The elapsed time is not used; the renderer alone says when the end is reached. The test of
// finished keeps a skipped scene from being posted as watched when its animation later runs out.
void Animation3dControl::on_update(float)
{
    Impl& impl = *impl_;
    if (!impl.render || !impl.render->finished() || impl.finished)
        return;
    impl.finished = true;
    if (!impl.reported) {
        impl.reported = true;
        WebStatistics::instance().post_event("play_animation&file=" + impl.statistics_id + "&skipped=false");
    }
}

// The finished flag is raised before the reported test, so each call leaves the scene finished. A
// press after the natural end posts nothing, since on_update has already reported. The time sent
// is the renderer's at the press, or zero without a renderer.
void Animation3dControl::on_skip_pressed()
{
    Impl& impl = *impl_;
    impl.finished = true;
    // Every press would post again: a cut-scene reports once.
    if (impl.reported)
        return;
    impl.reported = true;
    const float time = impl.render ? impl.render->time() : 0.0f;
    WebStatistics::instance().post_event("play_animation&skipped=true&file=" + impl.statistics_id +
                                         "&time=" + orvel::format_float(time));
}

const std::string& Animation3dControl::statistics_id() const
{
    return impl_->statistics_id;
}

const boost::shared_ptr<orvel::kiln::TextRenderControl>& Animation3dControl::text_render_control() const
{
    return impl_->text_render_control;
}

gui::ButtonWithSpots& Animation3dControl::skip_button()
{
    return impl_->skip_button;
}

// Replaces whatever maker was set before, so it has to run before a scene asks for its first
// cut-scene. The resources are looked up from the scene at each call, not kept here.
void install_cut_scene_maker()
{
    cut_scene_maker() = [](const std::string& path, bool can_skip, sun_vale::Scene& scene) {
        return boost::make_shared<Animation3dControl>(path, can_skip, sun_vale::game_resources(scene));
    };
}

} // namespace orvel::kiln_game::ash_hollow
