/*
 * Implements the state, tooltip and drawing helpers that concrete stat bars build on. Construction
 * reads pictures, colours and offsets from the bar's property node, with updaters that write later
 * changes into the same fields. Each update slides the value towards the target and refreshes an
 * open tooltip, whose renderable is created and dropped by the event handler. A derived draw calls
 * begin_draw first, since it resets the label flag and yields the scale, and then uses the frame,
 * band, line and label helpers.
 */
#include "ash_hollow/hud/panels/InterfaceStatBar.h"

#include "ash_hollow/hud/panels/HudTooltipFrame.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const stat_bar_tooltip_node = "root/gui/interface/stat_panels_tooltip";

// The design-mode font, shared by every bar and freed with any of them.
boost::shared_ptr<Kiln::Font>& stat_bar_design_font()
{
    static boost::shared_ptr<Kiln::Font> font;
    return font;
}

boost::shared_ptr<kiln::FontLoader> stat_bar_fonts(const sun_vale::SceneResourcesObject* resources)
{
    return gui::make_game_resources_font_loader(resources ? object_game_resources(*resources)
                                                          : boost::shared_ptr<GameResources>());
}

} // namespace

// Wraps the holder in a type private to this source, so the header needs no more than a forward
// declaration of it.
struct InterfaceStatBar::Holders
{
    Holders(InterfaceStatBar* bar, const std::string& node, const std::string& manager)
        : holder(bar, node, manager)
    {
    }
    orvel::kiln::PropertyControlHolder holder;
};

// The holder is built from node_, which is declared, and so initialised, before holders_. Being
// the last field, holders_ is also destroyed first, ahead of the fields its updaters point to.
InterfaceStatBar::InterfaceStatBar(const std::string& base_path, const std::string& name,
                                   const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources,
                                   const std::string& manager_id)
    : resources_(resources), name_(name), node_(sun_vale::wide_resource_name(base_path + "/" + name)),
      manager_id_(manager_id), holders_(std::make_unique<Holders>(this, node_, manager_id))
{
    using orvel::properties::make_value_updater;
    orvel::kiln::PropertyControlHolder& h = holders_->holder;
    progress_image = resource_image("progress_image");
    progress_frame_image = resource_image("progress_frame_image");
    max_value_line_color =
        h.value("max_value_line_color", max_value_line_color, make_value_updater(&max_value_line_color));
    progress_pos = h.value("progress_pos", progress_pos, make_value_updater(&progress_pos));
    progress_bar_offset =
        h.value("progress_bar_offset", progress_bar_offset, make_value_updater(&progress_bar_offset));
    max_value = h.float_value("max_value", max_value, make_value_updater(&max_value));
    tooltip_offset_ = h.value("tooltip_offset", tooltip_offset_, make_value_updater(&tooltip_offset_));
    icon_pos_ = h.value("icon_pos", icon_pos_, make_value_updater(&icon_pos_));
    left_oriented_ = h.bool_value("left_oriented", left_oriented_, make_value_updater(&left_oriented_));
    // Drawing uses both pictures without a null test, so a missing one is replaced here: a solid
    // red 200 by 20 filling, and below it a frame of the same size.
    if (!progress_image)
        progress_image = filled_picture(200, 20, Kiln::Color(255, 0, 0, 255));
    if (!progress_frame_image) {
        auto frame = boost::make_shared<Kiln::MemoryImage>();
        frame->Create(200, 20);
        frame->ClearRect(Kiln::Rect(0, 0, 200, 20));
        const Kiln::Color black(0, 0, 0, 255);
        // Four one-pixel strips form the outline: rows 0 and 19, columns 0 and 199. The inside
        // stays cleared, so it does not cover what lies behind the frame.
        for (const Kiln::Rect& edge : {Kiln::Rect(0, 0, 200, 1), Kiln::Rect(0, 19, 200, 1),
                                       Kiln::Rect(0, 0, 1, 20), Kiln::Rect(199, 0, 1, 20)})
            frame->FillRect(edge, black, 0);
        progress_frame_image = frame;
    }
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // The label's text is fixed here, and its width is measured once from the right edge of its
    // spots; draw_max_label relies on that stored width.
    max_label_.add_spot(gui::make_spots_panel_text_spot(
        skin ? skin->text("root/common/@stat_panel_max") : std::wstring(), node_ + "/max_text/text",
        manager_id_, stat_bar_fonts(resources_.get())));
    orvel::math::Point2<int> corner;
    max_label_.spots_bottom_right(corner);
    max_label_width_ = corner.x;
}

InterfaceStatBar::~InterfaceStatBar()
{
    // The renderable was handed on by a shared pointer and can outlive the bar, so it has to be
    // ended explicitly.
    hide_tooltip();
    // Other bars may still be alive; the next design-mode draw finds the pointer empty and makes
    // the font again.
    stat_bar_design_font().reset();
}

orvel::kiln::PropertyControlHolder& InterfaceStatBar::holder()
{
    return holders_->holder;
}

boost::shared_ptr<Kiln::Image> InterfaceStatBar::resource_image(const std::string& property)
{
    const std::string image = holders_->holder.value(property, std::string());
    // No resources object or an empty name gives a null picture, which the constructor replaces
    // with a substitute.
    return resources_ && !image.empty() ? resources_->image(image) : boost::shared_ptr<Kiln::Image>();
}

boost::shared_ptr<Kiln::Image> InterfaceStatBar::filled_picture(int width, int height,
                                                                const Kiln::Color& color)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->FillRect(Kiln::Rect(0, 0, width, height), color, 0);
    return image;
}

int InterfaceStatBar::nearest(float x)
{
    return static_cast<int>(std::round(x));
}

void InterfaceStatBar::update(float seconds)
{
    // Units per second: with value 40 and target 60, a step of 0.1 s gives 42.5. A step that would
    // overshoot is clamped, so 59 becomes 60 and not 61.5, which also lets the value settle
    // instead of swinging around the target.
    constexpr float speed = 25.0f;
    if (value > target) {
        value -= speed * seconds;
        if (value < target) {
            value = target;
            target_pending = false;
        }
    } else if (value < target) {
        value += speed * seconds;
        if (value > target) {
            value = target;
            target_pending = false;
        }
    } else {
        // Also reached one update after a step has landed exactly on the target, as the branches
        // above clear the flag just on an overshoot.
        target_pending = false;
    }
    // Comparing rounded values avoids rebuilding the text for every small step of the slide: going
    // from 42.6 to 43.4 keeps 43.
    if (tooltip_ && nearest(value) != tooltip_value_)
        rebuild_tooltip();
}

// Refills the existing renderable's panel instead of making a new renderable, so the one already
// dispatched shows the new text. Requires tooltip_ to be set, which update() checks.
void InterfaceStatBar::rebuild_tooltip()
{
    tooltip_value_ = nearest(value);
    tooltip_->panel.clear();
    orvel::TextParams params;
    params.set_int(L"%value%", tooltip_value_);
    params.set_int(L"%max_value%", nearest(limit));
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    const std::wstring text =
        skin ? skin->formatted_text("root/interface/tooltips/@" + name_ + "_panel", params) : std::wstring();
    const std::string node = stat_bar_tooltip_node;
    auto spot =
        gui::make_spots_panel_text_spot(text, node + "/text", manager_id_, stat_bar_fonts(resources_.get()));
    // The frame is sized by the first text built and then kept for the bar's lifetime, also across
    // hiding and showing the tooltip.
    if (!tooltip_frame_) {
        orvel::math::Dimensions2<int> size;
        spot->dimensions(size);
        tooltip_frame_ = capture_tooltip_frame(resources_.get(), size);
    }
    tooltip_->panel.add_spot(
        gui::make_spots_panel_image_spot(tooltip_frame_, node + "/back", manager_id_, {}));
    tooltip_->panel.add_spot(spot);
    // Without a frame, the width counts as 0 for the centring. Horizontally the tooltip follows
    // the window, vertically the bar.
    const int frame_width = tooltip_frame_ ? tooltip_frame_->GetWidth() : 0;
    tooltip_->panel.set_position(
        {window_centred_x(frame_width) + tooltip_offset_.x, absolute_position().y + tooltip_offset_.y});
}

void InterfaceStatBar::hide_tooltip()
{
    if (!tooltip_)
        return;
    // Dropping this reference alone would not end a renderable that others still hold, so die()
    // comes first.
    tooltip_->die();
    tooltip_.reset();
}

orvel::kiln::AcceptResult InterfaceStatBar::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) !=
                                           nullptr);
}

orvel::kiln::HandleResult InterfaceStatBar::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0) {
        hide_tooltip();
        return false;
    }
    const auto* position = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!position)
        return false;
    // A missing resources object, or a scene that is not a sun_vale::Scene, gives null and counts
    // as having no dialog open.
    const auto* town = resources_ ? dynamic_cast<const sun_vale::Scene*>(resources_->scene()) : nullptr;
    const bool dialog = town && town->dialogs().has_dialog();
    if (dialog || !in_tooltip_zone(position->position())) {
        hide_tooltip();
        return false;
    }
    if (!tooltip_) {
        tooltip_ = boost::make_shared<sun_vale::SpotsPanelRenderable>();
        // No non-negative value rounds to -1, so the next update() sees a difference and builds
        // the text. Until then the dispatched panel is empty.
        tooltip_value_ = -1;
        if (logic::ActionDispatcher* dispatcher =
                resources_ ? sun_vale::find_object_dispatcher(*resources_) : nullptr)
            dispatcher->dispatch(AddRenderableEvent(tooltip_, 1, 0));
    }
    return true;
}

InterfaceStatBar::Scale InterfaceStatBar::begin_draw()
{
    max_label_drawn_ = false;
    Scale shown;
    shown.base = value;
    // A running slide overrides the preview. With value 40 and a visible preview of 30 the base is
    // 30; if the target is then 60, the base is min(40, 60) = 40. Taking the minimum leaves the
    // part above it to band_top.
    if (preview_visible)
        shown.base = std::min(value, preview);
    if (value != target)
        shown.base = std::min(value, target);
    // Raising lim to the base keeps base / lim at 1 or below. For value 120, limit 100 and
    // max_value 100, both lim and scale become 120, so the filling is full and no room is left
    // above the maximum.
    shown.lim = std::max(limit, shown.base);
    shown.scale = std::max(max_value, shown.lim);
    return shown;
}

InterfaceStatBar::Bar InterfaceStatBar::draw_frame(Kiln::Graphics* graphics)
{
    // progress_pos is the middle of the left edge: both pictures are centred on its y, so
    // different heights still line up. A filling 20 high at y 50 with no offset starts at 40.
    graphics->DrawImage(progress_frame_image.get(), progress_pos.x,
                        progress_pos.y - progress_frame_image->GetHeight() / 2);
    Bar bar;
    bar.w = progress_image->GetWidth();
    bar.h = progress_image->GetHeight();
    bar.x = progress_pos.x + progress_bar_offset.x;
    bar.y = progress_pos.y - bar.h / 2 + progress_bar_offset.y;
    return bar;
}

bool InterfaceStatBar::band_top(float& top, bool& target_band) const
{
    // Same precedence as begin_draw, slide before preview. It takes the larger of the pair where
    // begin_draw takes the smaller, so the band covers the difference. On false, top is left
    // untouched.
    target_band = value != target;
    if (target_band)
        top = std::max(value, target);
    else if (preview_visible)
        top = std::max(value, preview);
    else
        return false;
    return true;
}

void InterfaceStatBar::draw_max_lines(Kiln::Graphics* graphics, int x, int top, int height)
{
    const Kiln::Color before = graphics->GetColor();
    graphics->SetColor(max_value_line_color);
    graphics->DrawLine(x, top, x, top + height);
    graphics->DrawLine(x + 1, top, x + 1, top + height);
    // Puts the caller's colour back, as no graphics state is pushed here.
    graphics->SetColor(before);
}

void InterfaceStatBar::draw_max_label(Kiln::Graphics* graphics, int x, int y, int extent, int width)
{
    // Signed: a label that does not fit beside the mark is left out.
    max_label_drawn_ = max_label_width_ + extent <= width;
    if (!max_label_drawn_)
        return;
    max_label_.set_position({x, y});
    max_label_.draw(graphics);
}

void InterfaceStatBar::draw_design_text(Kiln::Graphics* graphics, float lim)
{
    boost::shared_ptr<Kiln::Font>& font = stat_bar_design_font();
    // Made on first use and shared from then on; if no font can be made, the text is skipped and
    // the next draw tries again.
    if (!font)
        font = Kiln::MakeSystemFont("Courier New", 10, 0, false, false, false);
    if (!font)
        return;
    std::wostringstream text;
    // A visible preview is printed even when it is above the value: value 40 and preview 55 print
    // 55, although the filling stops at 40.
    text << nearest(preview_visible ? preview : value) << L" / " << nearest(lim);
    graphics->PushState();
    graphics->SetFont(font);
    graphics->SetColor(Kiln::Color(255, 255, 255, 255));
    graphics->DrawCodedString(text.str(), 0, dimensions().height / 2, dimensions().width, 0);
    graphics->PopState();
}

bool InterfaceStatBar::design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

} // namespace orvel::kiln_game::ash_hollow
