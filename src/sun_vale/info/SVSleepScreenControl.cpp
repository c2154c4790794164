/*
 * Runs the night screen through animation, summary and finish, with the animation's time and the
 * summary pointer serving as its state. The constructor picks the advice; on_update advances the
 * animation and, once it has ended, has create_info_ build the summary and record the hover
 * rectangles. The handler uses those rectangles to choose the line whose tooltip attach_tooltip_
 * builds, and turns a select press into a skip or into the finish flag. Summary and tooltip take
 * the same path: spots are collected in a panel, rendered into one picture and framed by
 * sleep_tooltip.
 */
#include "sun_vale/info/SVSleepScreenControl.h"

#include "a3d/AnimationRender.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/XmlNode.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "win/debug.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// Every layout lookup and text or image spot of this screen is resolved through this one manager
// id.
const std::string sleep_manager = "common_property_manager_id";

std::vector<std::wstring>& sleep_advises()
{
    // Built on first use and kept for the rest of the process, so the reference handed out stays
    // valid.
    static std::vector<std::wstring> advises;
    return advises;
}

// The attributes of "root/advises" of the language file, in file order.
void init_advises()
{
    std::vector<std::wstring>& advises = sleep_advises();
    // A filled list doubles as the "already loaded" mark. If the file, the node or its attributes
    // are absent, the list stays empty and the next call tries again.
    if (!advises.empty())
        return;
    orvel::kiln::xml::XmlNodeReader document;
    if (!document.load(orvel::kiln::Skin::text_file()))
        return;
    const orvel::kiln::xml::NodePtr node = orvel::kiln::xml::find_node(document.nodes(), "root/advises");
    if (!node)
        return;
    // Pointers into the node's own attributes: the loop binds by reference, so they stay good as
    // long as node is held, which covers the sort and the copy below.
    std::vector<const orvel::kiln::xml::Attribute*> ordered;
    for (const auto& [name, attribute] : node->attributes)
        ordered.push_back(&attribute);
    std::sort(ordered.begin(), ordered.end(), [](const auto* left, const auto* right) {
        return orvel::kiln::xml::attribute_order_less(*left, *right);
    });
    for (const orvel::kiln::xml::Attribute* attribute : ordered)
        advises.push_back(orvel::kiln::xml::attribute_value(*attribute));
}

// The spots drawn into an image at least `min_width` wide; empty when they
// cover no area.
boost::shared_ptr<Kiln::MemoryImage> render_sleep_panel(gui::SpotsPanel& panel, int min_width)
{
    orvel::math::Point2<int> corner;
    panel.spots_bottom_right(corner);
    // The minimum only widens: spots ending at x 320 with min_width 500 give a 500 pixel image,
    // spots ending at 620 give 620. The height comes from the spots alone.
    const int width = std::max(corner.x, min_width);
    if (width <= 0 || corner.y <= 0)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, corner.y);
    // Must come before the spots are drawn, since they need not cover the whole image, least of
    // all when min_width has widened it.
    image->ClearBits();
    Kiln::Graphics graphics(image.get());
    panel.draw(&graphics);
    return image;
}

// A framed tooltip of the design showing the picture, sized to its content.
boost::shared_ptr<orvel::kiln::Tooltip> sleep_tooltip(const std::string& design,
                                                      const boost::shared_ptr<Kiln::MemoryImage>& picture,
                                                      const Scene& scene)
{
    auto content = boost::make_shared<orvel::kiln::StaticImage>();
    // An empty picture is allowed: the tooltip is still built, around content without an image.
    if (picture) {
        content->set_image(picture);
        content->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    }
    orvel::kiln::KilnPropertyHolder frame(design, sleep_manager);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(design, sleep_manager);
    const std::string frame_image = frame.value("frame_image", std::string());
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    if (resources && !frame_image.empty())
        tooltip->set_frame_image(resources->image(frame_image));
    tooltip->set_content(content);
    // Has to follow the frame image and the content, because the needed size is asked from the
    // tooltip as it stands at this moment.
    tooltip->set_dimensions(tooltip->needed_dimensions());
    return tooltip;
}

} // namespace

const std::vector<std::wstring>& SVSleepScreenControl::advises()
{
    init_advises();
    return sleep_advises();
}

SVSleepScreenControl::SVSleepScreenControl(Scene& scene, const SleepValues& values)
    : scene_(&scene), values_(values), animation_(boost::make_shared<orvel::kiln::a3d::AnimationRender>()),
      advice_panel_(std::make_unique<gui::SpotsPanel>())
{
    set_position({0, 0});
    set_dimensions({window_width(), window_height()});
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        animation_->set_animation(resources->animation("gui/windows/sleep/anims/sleep"));

    const std::string path = game_screen_path("sleep");
    const std::vector<std::wstring>& list = advises();
    if (!list.empty()) {
        // The emptiness test above also keeps the modulo from dividing by zero. With 4 advices a
        // random number of 10 picks index 2.
        advice_ = list[static_cast<std::size_t>(platform::rand()) % list.size()];
        advice_panel_->add_spot(
            gui::make_spots_panel_text_spot(advice_, path + "/advise", sleep_manager, game_font_loader(scene)));
    }
    orvel::kiln::KilnPropertyHolder layout(path, sleep_manager);
    // The member's current value is passed as the fallback, so a layout without the entry keeps
    // the default from the class definition.
    advice_padding_ = layout.value("advise_back_padding", advice_padding_);
    advice_color_ = layout.value("advise_back_color", advice_color_);
}

SVSleepScreenControl::~SVSleepScreenControl()
{
    // The children were attached by raw pointer while shared pointers own them, and the accessors
    // let a caller hold one longer than the screen; detaching ends the tie from this side first.
    if (tooltip_)
        tooltip_->detach();
    if (summary_)
        summary_->detach();
}

bool SVSleepScreenControl::animation_ended_() const
{
    // A scene without the animation counts as ended at once, so the summary comes up on the first
    // update instead of the screen waiting forever.
    return !animation_->has_animation() || animation_->time() >= animation_->play_time();
}

bool SVSleepScreenControl::has_advice_band() const
{
    return advice_panel_->spot_count() > 0;
}

void SVSleepScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    if (animation_->has_animation()) {
        animation_->update(seconds);
        // Holds the time at the end, so the last frame stays on screen under the summary. The end
        // test uses >=, so the clamped time still counts as ended.
        if (animation_->time() > animation_->play_time())
            animation_->set_time(animation_->play_time());
    }
    // The summary pointer is the guard against building twice: create_info_ sets it, and nothing
    // resets it afterwards.
    if (!summary_ && animation_ended_()) {
        orvel::ProfileScope profile("SleepScreenControl::on_update->create_info");
        create_info_();
    }
}

void SVSleepScreenControl::create_info_()
{
    const std::string screen = game_screen_path("sleep");
    const std::string info = screen + "/info";
    orvel::kiln::KilnPropertyHolder layout(info, sleep_manager);
    const int line_y_offset = layout.int_value("line_y_offset", 50);
    const int min_width = layout.int_value("min_width", 500);
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts = game_font_loader(*scene_);
    const boost::shared_ptr<orvel::kiln::ImageLoader> images = scene_image_loader(*scene_);

    gui::SpotsPanel panel;
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@sleep"), info + "/title",
                                                   sleep_manager, fonts));
    // Without an interface object the mana lines are left out, just as when its mana panel is
    // hidden.
    const bool mana = scene_->interface && scene_->interface->mana_panel_visible();
    struct Entry
    {
        const char* key;
        float value;
        bool mana_only;
    };
    // The array order is the order of the lines from top to bottom. Each key also forms the names
    // of the line's icon, label, value layout, text and tooltip text, so renaming one means
    // renaming those resources.
    const Entry entries[] = {{"auto_relax_morale", values_.relax_morale, false},
                             {"auto_relax_mana", values_.relax_magic, true},
                             {"not_eat_time_penalty", values_.hunger_time, false},
                             {"morale_time_penalty", values_.low_morale, false},
                             {"pets_morale", values_.pets_morale, false},
                             {"furnitures_mana", values_.furniture_magic, true},
                             {"not_eat", values_.hunger_morale, false}};
    int y = 0;
    line_rects_.clear();
    line_keys_.clear();
    for (const Entry& entry : entries) {
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // values.
        if (!(entry.value > 0.0f) || (entry.mana_only && !mana))
            continue;
        const std::string key = entry.key;
        const orvel::math::Point2<int> offset(0, y);
        auto icon = gui::make_spots_panel_image_spot(info + "/" + key + "_icon", sleep_manager, images);
        icon->set_offset(offset);
        panel.add_spot(icon);
        auto label = gui::make_spots_panel_text_spot(info + "/" + key + "_text", sleep_manager, fonts);
        label->set_offset(offset);
        panel.add_spot(label);
        orvel::TextParams params;
        params.set_int(L"%value%", round_for_text(entry.value));
        auto value = gui::make_spots_panel_text_spot(screen_text("root/screens/sleep/@" + key, params),
                                                     info + "/" + key, sleep_manager, fonts);
        value->set_offset(offset);
        panel.add_spot(value);
        // The label's rectangle is the hover area, not the icon's or the value's. It is measured
        // after set_offset, so it already includes the line's y.
        orvel::math::Point2<int> at;
        orvel::math::Dimensions2<int> size;
        label->position(at);
        label->dimensions(size);
        line_rects_[key] = {at.x, at.y, at.x + size.width, at.y + size.height};
        line_keys_.push_back(key);
        // Reached only by lines that are shown, so skipped values leave no gap: with an offset of
        // 50, three shown lines sit at 0, 50 and 100 and the prompt below them at 150.
        y += line_y_offset;
    }
    auto next = gui::make_spots_panel_text_spot(screen_text("root/common/@click_to_next"), info + "/click_to_next",
                                                sleep_manager, fonts);
    next->set_offset({0, y});
    panel.add_spot(next);

    summary_ = sleep_tooltip("root/common/tooltips/sleep_back", render_sleep_panel(panel, min_width), *scene_);
    // The layout gives the centre, while positions are top left corners: a 500 x 300 summary
    // centred on (512, 384) goes to (262, 234).
    const orvel::math::Point2<int> centre = layout.value("info_center_pos", orvel::math::Point2<int>(512, 384));
    const orvel::math::Dimensions2<int> size = summary_->dimensions();
    summary_->set_position({centre.x - size.width / 2, centre.y - size.height / 2});
    attach(summary_.get());
    // Stored once for the hover test, after the summary has been placed and attached. Code that
    // moves the summary later must refresh it, or the hover areas stay behind.
    summary_position_ = summary_->absolute_position();
}

void SVSleepScreenControl::attach_tooltip_(const std::string& key)
{
    orvel::ProfileScope profile("SleepScreenControl::attach_tooltip");
    gui::SpotsPanel panel;
    panel.add_spot(gui::make_spots_panel_text_spot(screen_text("root/screens/sleep/tooltip/@" + key),
                                                   game_screen_path("sleep") + "/tooltip/text", sleep_manager,
                                                   game_font_loader(*scene_)));
    // The old tooltip is detached before the assignment below drops this screen's reference to it,
    // so no attached raw pointer is left to a destroyed control.
    if (tooltip_)
        tooltip_->detach();
    tooltip_ = sleep_tooltip("root/common/tooltips/sleep_tooltip", render_sleep_panel(panel, 0), *scene_);
    ++tooltips_built_;
    const orvel::math::Point2<int> at = summary_ ? summary_->position() : orvel::math::Point2<int>(0, 0);
    const int width = summary_ ? summary_->dimensions().width : 0;
    const orvel::math::Dimensions2<int> size = tooltip_->dimensions();
    // Centred over the summary with its bottom edge on the summary's top: for a summary at (262,
    // 234) of width 500, a 200 x 40 tooltip goes to (412, 194).
    tooltip_->set_position({at.x + (width - size.width) / 2, at.y - size.height});
    attach(tooltip_.get());
}

orvel::kiln::AcceptResult SVSleepScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult SVSleepScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        orvel::ProfileScope profile("SleepScreenControl::handle->tooltip");
        // Brings the pointer into the summary's coordinates, in which the rectangles are kept:
        // (300, 290) with the summary at (262, 234) becomes (38, 56). Before the summary exists
        // there are no rectangles, so nothing is found.
        const orvel::math::Point2<int> point(move->position().x - summary_position_.x,
                                             move->position().y - summary_position_.y);
        std::string found;
        // Right and bottom edges are exclusive, so lines that merely touch never both match.
        // Should rectangles overlap, the first key in sorted order wins.
        for (const auto& [key, rect] : line_rects_)
            if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) {
                found = key;
                break;
            }
        if (found.empty()) {
            // Clearing the key matters as much as dropping the tooltip: otherwise returning to the
            // same line would look unchanged and build nothing.
            tooltip_key_.clear();
            if (tooltip_) {
                tooltip_->detach();
                tooltip_.reset();
            }
        } else if (found != tooltip_key_) {
            // Moves within one line do not get here, so the rendering in attach_tooltip_ runs once
            // per line entered.
            tooltip_key_ = found;
            attach_tooltip_(found);
        }
    } else if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // The choice depends on the animation alone. A press during it jumps to the end, and the
        // next update then builds the summary; a press after the end finishes the screen.
        if (animation_ended_())
            finished_ = true;
        else
            animation_->set_time(animation_->play_time());
    }
    return true;
}

void SVSleepScreenControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("SleepScreenControl::on_draw");
    if (!graphics)
        return;
    if (animation_->has_animation())
        animation_->render(*graphics);
    // An empty advice panel has no extent: no band then.
    if (has_advice_band()) {
        orvel::math::Point2<int> left;
        orvel::math::Point2<int> right;
        advice_panel_->spots_top_left(left);
        advice_panel_->spots_bottom_right(right);
        // The colour is saved and put back so that the band's colour does not leak into later
        // drawing on the same graphics.
        const Kiln::Color before = graphics->GetColor();
        graphics->SetColor(advice_color_);
        // The padding is added on both sides, hence twice in the size: text from x 100 to 300 with
        // padding 10 gives a band starting at 90 and 220 wide.
        graphics->FillRect(left.x - advice_padding_.x, left.y - advice_padding_.y,
                           right.x - left.x + 2 * advice_padding_.x, right.y - left.y + 2 * advice_padding_.y);
        graphics->SetColor(before);
    }
    // Drawn after the band so that the text lies on top of it.
    advice_panel_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
