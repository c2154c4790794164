/*
 * Three independent controls that draw one thing each: a fading snapshot, a version label and a
 * supplied picture. The snapshot is taken once and only its opacity changes afterwards. The label
 * and the picture drawer bind design values to members through property updaters, and on_draw
 * reads those members. In both, the holder is the last member declared and is therefore destroyed
 * first, before the members its updaters write to.
 */
#include "ash_hollow/menu/MainMenuDecorations.h"

#include "ash_hollow/app/LayerTexts.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/screens/PanelKit.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

MenuShowingControl::MenuShowingControl(kiln::Control& root) : picture_(kiln::capture_control(root))
{
    set_dimensions(root.dimensions());
}

MenuShowingControl::~MenuShowingControl() = default;

kiln::AcceptResult MenuShowingControl::accepts(const kiln::events::Event&)
{
    // Opacity is not looked at, so events are still taken once the picture has faded to 0; the
    // owner has to remove the control to let input through.
    return kiln::AcceptResult().set(true);
}

kiln::HandleResult MenuShowingControl::handle(const kiln::events::Event&)
{
    return true;
}

void MenuShowingControl::on_update(float seconds)
{
    // The elapsed time is subtracted directly: 1.0 less 0.4 gives 0.6, and a further 0.7 stops at
    // 0 instead of -0.1.
    opacity_ = std::max(0.0f, opacity_ - seconds);
}

void MenuShowingControl::on_draw(Kiln::Graphics* graphics)
{
    if (graphics && picture_)
        kiln::draw_image_alpha(picture_.get(), graphics, 0, 0, opacity_, 0);
}

ProductVersionControl::ProductVersionControl(const std::string& path, const std::string& version,
                                             const boost::shared_ptr<GameResources>& resources)
    : resources_(resources)
{
    orvel::TextParams params;
    // Each byte becomes one wide character, so the version has to be plain ASCII.
    params.set_text(L"%version%", std::wstring(version.begin(), version.end()));
    // Has to precede the font updater, since set_font calls fit, which measures this text.
    text_ = sun_vale::screen_text("root/app/@version", params);
    holder_ = std::make_unique<kiln::PropertyControlHolder>(this, path, texts::lang_property_manager_id);
    holder_->value<Kiln::Color>("font_color", Kiln::Color(0, 0, 0),
                                orvel::properties::make_property_value_updater<Kiln::Color>(
                                    [this](const Kiln::Color& color) { color_ = color.ToInt(); }));
    holder_->value("font", std::string(),
                   orvel::properties::make_property_value_updater<std::string>(
                       [this](const std::string& name) { set_font(name); }));
}

ProductVersionControl::~ProductVersionControl() = default;

void ProductVersionControl::set_font(const std::string& name)
{
    // Dropping the old font first means that null resources or an empty name leave none; fit then
    // keeps the last size and on_draw draws nothing.
    font_.reset();
    if (resources_ && !name.empty())
        resources_->get_font(font_, name);
    fit();
}

void ProductVersionControl::fit()
{
    if (!font_)
        return;
    const orvel::math::Dimensions2<int> size{font_->StringWidth(text_), font_->GetHeight()};
    if (dimensions() != size)
        set_dimensions(size);
}

void ProductVersionControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics || !font_)
        return;
    // The y passed is the baseline, so the ascent puts the top of the text at the control's upper
    // edge.
    font_->DrawString(graphics, 0, font_->GetAscent(), text_, Kiln::Color(color_), graphics->GetClipRect());
}

SubjectImageDrawer::SubjectImageDrawer(const std::string& path, const PictureSource& source)
    : source_(source),
      holder_(std::make_unique<kiln::KilnPropertyHolder>(path, texts::common_property_manager_id))
{
    holder_->value<orvel::math::Point2<int>>("position", {0, 0},
                                             orvel::properties::make_value_updater(&position_));
}

SubjectImageDrawer::~SubjectImageDrawer() = default;

void SubjectImageDrawer::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics || !source_)
        return;
    // Asked again at each draw, so a new picture shows without notice; the local pointer keeps it
    // alive while it is drawn.
    if (const boost::shared_ptr<Kiln::Image> picture = source_())
        kiln::draw_image(picture, graphics, position_.x, position_.y);
}

} // namespace orvel::kiln_game::ash_hollow
