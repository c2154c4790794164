/*
 * Animates and paints one stat bar and keeps its hover text up to date. The setters only store
 * numbers; update moves the displayed value towards the target, and on_draw works out all widths
 * afresh from the stored state. The hover text is made in two steps: handle creates an empty
 * renderable when the cursor enters, and the next update fills it. Both steps meet in
 * tooltip_value_, the rounded number the text was last built for.
 */
#include "sun_vale/hud/InterfaceStatValueControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const stat_panel_tooltip_path = "root/gui/interface/stat_panels_tooltip";

// The design-mode font, shared by every panel and freed with any of them.
boost::shared_ptr<Kiln::Font>& stat_panel_design_font()
{
    // A function-local static is created on first use, and handing out a reference lets the draw
    // code fill it and the destructor empty it.
    static boost::shared_ptr<Kiln::Font> font;
    return font;
}

boost::shared_ptr<Kiln::Image> stat_panel_filled(int width, int height, const Kiln::Color& color)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->FillRect(Kiln::Rect(0, 0, width, height), color, 0);
    return image;
}

// Transparent, with a one-pixel black outline.
boost::shared_ptr<Kiln::Image> stat_panel_outline(int width, int height)
{
    // The image is cleared first because only the four edges are painted afterwards; the inside
    // has to stay see-through so that the frame doesn't look like a filled block.
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->ClearRect(Kiln::Rect(0, 0, width, height));
    const Kiln::Color black(0, 0, 0, 255);
    image->FillRect(Kiln::Rect(0, 0, width, 1), black, 0);
    image->FillRect(Kiln::Rect(0, height - 1, width, 1), black, 0);
    image->FillRect(Kiln::Rect(0, 0, 1, height), black, 0);
    image->FillRect(Kiln::Rect(width - 1, 0, 1, height), black, 0);
    return image;
}

// Without a resources object the loader is still made, but with null game resources.
boost::shared_ptr<kiln::FontLoader> stat_panel_fonts(const SceneResourcesObject* resources)
{
    return gui::make_game_resources_font_loader(resources ? object_game_resources(*resources)
                                                          : boost::shared_ptr<GameResources>());
}

} // namespace

// The body relies on resources_ and properties_ from the initialiser list, since skin_image reads
// both. Each layout value is read with the member's current value as its fallback, so a key that
// is absent from the skin leaves the default from the class in place.
InterfaceControl::StatValueControl::StatValueControl(const std::string& skin_root, const std::string& name,
                                                     const boost::shared_ptr<SceneResourcesObject>& resources,
                                                     const std::string& manager_id)
    : resources_(resources), name_(name), properties_(this, skin_root + "/" + name, manager_id), manager_id_(manager_id)
{
    progress_image_ = skin_image("progress_image");
    if (!progress_image_)
        progress_image_ = stat_panel_filled(200, 20, Kiln::Color(255, 0, 0, 255));
    progress_frame_image_ = skin_image("progress_frame_image");
    if (!progress_frame_image_)
        progress_frame_image_ = stat_panel_outline(200, 20);
    icon_image_ = skin_image("icon_image");
    if (!icon_image_)
        icon_image_ = stat_panel_filled(30, 30, Kiln::Color(0, 0, 255, 255));
    max_value_line_color_ = properties_.value("max_value_line_color", max_value_line_color_);
    progress_pos_ = properties_.value("progress_pos", progress_pos_);
    progress_bar_offset_ = properties_.value("progress_bar_offset", progress_bar_offset_);
    icon_pos_ = properties_.value("icon_pos", icon_pos_);
    absolute_max_ = properties_.float_value("max_value", absolute_max_);

    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    max_label_.add_spot(gui::make_spots_panel_text_spot(
        skin ? skin->text("root/common/@stat_panel_max") : std::wstring(), skin_root + "/" + name + "/max_text/text",
        manager_id, stat_panel_fonts(resources_.get())));
    // The label's right edge, measured with the panel at its starting position, serves as its
    // width. on_draw needs it to decide whether the label still fits beside the maximum line.
    orvel::math::Point2<int> corner;
    max_label_.spots_bottom_right(corner);
    max_label_width_ = corner.x;
}

// The hover text is ended here because the renderable was handed out through the dispatcher and
// could otherwise outlast its bar. Another bar that still needs the design font makes it again on
// its next draw.
InterfaceControl::StatValueControl::~StatValueControl()
{
    end_hover_text();
    stat_panel_design_font().reset();
}

// Gives null when there are no resources or the key has no image name; the constructor then puts a
// generated image in its place, so on_draw can use the three images without testing them.
boost::shared_ptr<Kiln::Image> InterfaceControl::StatValueControl::skin_image(const std::string& key)
{
    const std::string image = properties_.value(key, std::string());
    return resources_ && !image.empty() ? resources_->image(image) : boost::shared_ptr<Kiln::Image>();
}

int InterfaceControl::StatValueControl::nearest(float x)
{
    return static_cast<int>(std::round(x));
}

// While the bar is held, the target from set_target must survive the regular value updates, so
// only the displayed value is replaced. Otherwise the new value becomes the target and update
// glides to it, unless snap asks for the jump at once.
void InterfaceControl::StatValueControl::set_value(float value, float maximum, bool snap)
{
    if (hold_) {
        displayed_ = value;
    } else {
        target_ = value;
        if (snap)
            displayed_ = value;
    }
    maximum_ = maximum;
}

void InterfaceControl::StatValueControl::set_preview(float value)
{
    preview_ = value;
    preview_on_ = true;
}

void InterfaceControl::StatValueControl::clear_preview()
{
    preview_on_ = false;
}

void InterfaceControl::StatValueControl::set_target(float value)
{
    target_ = value;
    hold_ = true;
}

// Jumps to the target instead of gliding there. If the hold has already ended, the displayed value
// is left alone, so a late call does not cut short a newer movement.
void InterfaceControl::StatValueControl::release_target()
{
    if (hold_)
        displayed_ = target_;
    hold_ = false;
}

// Moves by speed times seconds and stops at the target. With 50 displayed, a target of 48 and a
// step of 0.1 seconds, the value drops by 2.5 to 47.5, passes the target and is set to 48, which
// also ends the hold. Without this clamp the bar would swing around its target.
void InterfaceControl::StatValueControl::update(float seconds)
{
    constexpr float speed = 25.0f;
    if (displayed_ > target_) {
        displayed_ -= speed * seconds;
        if (displayed_ < target_) {
            displayed_ = target_;
            hold_ = false;
        }
    } else if (displayed_ < target_) {
        displayed_ += speed * seconds;
        if (displayed_ > target_) {
            displayed_ = target_;
            hold_ = false;
        }
    } else {
        hold_ = false;
    }
    // This runs after the movement so that the text shows the value of this step. Comparing
    // rounded numbers spares a rebuild while the value moves within the same integer.
    if (tooltip_ && nearest(displayed_) != tooltip_value_)
        rebuild_hover_text();
}

// Needs an existing tooltip_. The number is stored first, as update compares against it to see
// whether the text is out of date.
void InterfaceControl::StatValueControl::rebuild_hover_text()
{
    tooltip_value_ = nearest(displayed_);
    tooltip_->panel.clear();
    orvel::TextParams params;
    params.set_uint(L"%value%", static_cast<std::uint32_t>(tooltip_value_));
    params.set_int(L"%max_value%", nearest(maximum_));
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    const std::wstring text =
        skin ? skin->formatted_text("root/interface/tooltips/@" + name_ + "_panel", params) : std::wstring();
    const std::string& manager = manager_id_;
    auto spot = gui::make_spots_panel_text_spot(text, std::string(stat_panel_tooltip_path) + "/text", manager,
                                                stat_panel_fonts(resources_.get()));
    // The text spot is measured before it goes into the panel, because its size decides whether
    // the captured back can be used again. A text 40 wide fits a back framed for 44 by its width;
    // one 50 wide makes a new one.
    orvel::math::Dimensions2<int> size;
    spot->dimensions(size);
    // The back is framed once, around the first text, and again only for a
    // text that would run past it (a value with more digits than the first).
    if (!tooltip_back_ || size.width > tooltip_back_content_.width ||
        size.height > tooltip_back_content_.height) {
        tooltip_back_content_ = size;
        orvel::kiln::KilnPropertyHolder design("root/common/tooltips/tooltip", "common_property_manager_id");
        orvel::kiln::Tooltip frame("root/common/tooltips/tooltip", "common_property_manager_id");
        const std::string frame_image = design.value("frame_image", std::string());
        frame.set_frame_image(resources_ && !frame_image.empty() ? resources_->image(frame_image)
                                                                 : boost::shared_ptr<Kiln::Image>());
        // An empty control of the text's size stands in as the content, so the captured picture
        // holds the frame alone and the changing text can be laid over it.
        auto content = boost::make_shared<orvel::kiln::Control>();
        content->set_dimensions(size);
        frame.set_content(content);
        tooltip_back_ = orvel::kiln::capture_control(frame);
    }
    tooltip_->panel.add_spot(gui::make_spots_panel_image_spot(tooltip_back_, std::string(stat_panel_tooltip_path) +
                                                                                 "/back",
                                                              manager, {}));
    tooltip_->panel.add_spot(spot);
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int window_width = app ? app->GetWindowWidth() : 0;
    const int back_width = tooltip_back_ ? tooltip_back_->GetWidth() : 0;
    // A window 1000 wide and a back 200 wide give x = 400; y is the lower edge of this control.
    tooltip_->panel.set_position(
        {(window_width - back_width) / 2, absolute_position().y + dimensions().height});
}

// May be called when there is no hover text. The renderable is told to die before the pointer is
// dropped, since the pointer was also passed on in the dispatched event and letting go of it here
// need not end it.
void InterfaceControl::StatValueControl::end_hover_text()
{
    if (!tooltip_)
        return;
    tooltip_->die();
    tooltip_.reset();
}

orvel::kiln::AcceptResult InterfaceControl::StatValueControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) != nullptr);
}

// Follows the cursor and returns false on every path, so the bar never reports an event as
// handled. An event that something else has already handled, a cursor outside the bar or an open
// dialog ends the hover text.
orvel::kiln::HandleResult InterfaceControl::StatValueControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0) {
        end_hover_text();
        return false;
    }
    const auto* position = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!position)
        return false;
    const auto* town = resources_ ? dynamic_cast<const Scene*>(resources_->scene()) : nullptr;
    const bool dialog = town && town->dialogs().has_dialog();
    const orvel::math::Point2<int> at = absolute_position();
    const orvel::math::Point2<int> cursor = position->position();
    const orvel::math::Dimensions2<int> size = dimensions();
    // The left and top edges belong to the bar, the right and bottom ones do not: at x = 10 with
    // width 50, the columns 10 to 59 count.
    const bool over = cursor.x >= at.x && cursor.y >= at.y && cursor.x < at.x + size.width &&
                      cursor.y < at.y + size.height;
    if (!over || dialog) {
        end_hover_text();
    } else if (!tooltip_) {
        tooltip_ = boost::make_shared<SpotsPanelRenderable>();
        // -1 differs from any rounded value of zero or more, so the next update fills the new,
        // still empty panel.
        tooltip_value_ = -1;
        if (logic::ActionDispatcher* dispatcher = resources_ ? find_object_dispatcher(*resources_) : nullptr)
            dispatcher->dispatch(AddRenderableEvent(tooltip_, 1, 0));
    }
    return false;
}

// Takes all lengths from one scale. With a "max_value" of 100, a maximum of 80, an image 200 wide,
// 40 displayed and a target of 60, cap is 80 and w is 160; the solid part is 160 * 40 / 80 = 80
// pixels and the band runs on to 120. The maximum line stands at 160, and the label appears if it
// is at most 40 wide.
void InterfaceControl::StatValueControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("StatValueControl::on_draw");
    // The solid part ends at the lower of the two values and the band covers the difference, so a
    // gain and a loss look alike. A movement under way takes precedence over a preview here and in
    // the choice of band_end.
    float v = preview_on_ ? std::min(displayed_, preview_) : displayed_;
    if (displayed_ != target_)
        v = std::min(displayed_, target_);
    // A value above the maximum stretches the scale: 90 with a maximum of 80 makes cap 90, so the
    // solid part does not run past w.
    const float cap = std::max(maximum_, v);
    const float full = std::max(absolute_max_, cap);
    // full is the divisor below. When it is not positive the whole bar is skipped, bar_end_ keeps
    // its earlier value, and the icon is still drawn.
    if (full > 0) {
        const int ph = progress_image_->GetHeight();
        const int pw = progress_image_->GetWidth();
        const int bx = progress_pos_.x + progress_bar_offset_.x;
        const int by = progress_pos_.y + progress_bar_offset_.y - ph / 2;
        graphics->DrawImage(progress_frame_image_.get(), progress_pos_.x,
                            progress_pos_.y - progress_frame_image_->GetHeight() / 2);
        const int w = nearest(cap / full * static_cast<float>(pw));
        // full can be positive while cap is 0, for example with a maximum and a value of 0, so the
        // division by cap needs its own test.
        const float u = cap > 0 ? static_cast<float>(w) * (v / cap) : 0.0f;
        const int solid = nearest(u);
        graphics->DrawImage_src(progress_image_.get(), bx, by, Kiln::Rect(0, 0, solid, ph));
        bar_end_ = {bx + solid, by + ph};
        int band_end = solid;
        if (displayed_ != target_ && cap > 0)
            band_end = nearest(static_cast<float>(w) * std::max(displayed_, target_) / cap);
        else if (preview_on_ && cap > 0)
            band_end = nearest(static_cast<float>(w) * std::max(displayed_, preview_) / cap);
        if (band_end > solid) {
            // The colour and the colourising apply to the band alone; restoring the state keeps
            // them off the line, the label and the icon. The source rectangle starts at solid, so
            // the picture continues without a jump.
            graphics->PushState();
            graphics->SetColor(Kiln::Color(255, 255, 255, 175));
            graphics->SetColorizeImages(true);
            graphics->DrawImage_src(progress_image_.get(), bx + solid, by,
                                    Kiln::Rect(solid, 0, band_end - solid, ph));
            graphics->PopState();
        }
        if (full > cap) {
            const Kiln::Color before = graphics->GetColor();
            graphics->SetColor(max_value_line_color_);
            graphics->DrawLine(bx + w, by, bx + w, by + ph);
            graphics->DrawLine(bx + w + 1, by, bx + w + 1, by + ph);
            graphics->SetColor(before);
        }
        if (max_label_width_ + w <= pw) {
            max_label_.set_position({bx + w, by + ph / 2});
            max_label_.draw(graphics);
        }
    }
    graphics->DrawImage(icon_image_.get(), icon_pos_.x - icon_image_->GetWidth() / 2,
                        icon_pos_.y - icon_image_->GetHeight() / 2);
    if (orvel::kiln::startup_config::design_mode.get()) {
        boost::shared_ptr<Kiln::Font>& font = stat_panel_design_font();
        if (!font)
            font = Kiln::MakeSystemFont("Courier New", 12, 0, false, false, false);
        if (font) {
            std::wostringstream text;
            text << static_cast<float>(nearest(preview_on_ ? preview_ : displayed_)) << L" / "
                 << static_cast<float>(nearest(cap));
            graphics->PushState();
            graphics->SetFont(font);
            graphics->SetColor(Kiln::Color(255, 255, 255, 255));
            graphics->DrawCodedString(text.str(), 0, dimensions().height / 2, dimensions().width, 0);
            graphics->PopState();
        }
    }
}

} // namespace orvel::kiln_game::sun_vale
