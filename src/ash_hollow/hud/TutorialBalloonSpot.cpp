/*
 * Turns a language text into a framed balloon picture and caches it. The constructor reads the
 * properties and leaves updaters behind; those made by storing() and the font's also drop the
 * cached picture, so the next on_draw calls render() again. render() builds a throwaway tooltip
 * with a text markup inside, lets it work out its size and draws it into a new memory image.
 */
#include "ash_hollow/hud/TutorialBalloonSpot.h"

#include "game/gui/common/GameGuiNames.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/TextMarkupGameResourcesFontLoader.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Font and colour are read from this manager and the rest from the common one, so those two can
// differ by language.
const char* const language_manager = "lang_property_manager_id";

} // namespace

struct TutorialBalloonSpot::Impl
{
    Impl(TutorialBalloonSpot* spot, const std::string& path, const boost::shared_ptr<GameResources>& game)
        : resources(game), path(path), common(spot, path, gui::common_property_manager_id), language(path, language_manager)
    {
    }

    // An updater that stores the value and drops the picture.
    template <class T> boost::shared_ptr<properties::PropertyValueUpdaterBase> storing(T* field)
    {
        // The field has to lie in this Impl, since the updater writes through the pointer whenever
        // the property changes.
        const boost::function<void(const T&)> set = [this, field](const T& value) {
            *field = value;
            picture.reset();
        };
        return properties::make_property_value_updater(set);
    }

    void set_font(const std::string& name)
    {
        // Dropped first, so that an empty name or missing resources leave no font instead of the
        // previous one.
        font.reset();
        if (resources && !name.empty())
            resources->get_font(font, name);
        picture.reset();
    }

    boost::shared_ptr<GameResources> resources;
    std::string path;
    orvel::kiln::PropertyControlHolder common;
    orvel::kiln::KilnPropertyHolder language;
    boost::shared_ptr<Kiln::MemoryImage> picture;
    int min_width = 200;
    int max_width = 200;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    boost::shared_ptr<Kiln::Font> font;
    Kiln::Color color{255, 255, 255, 255};
    std::string text_key;
    bool close_on_click = false;
};

TutorialBalloonSpot::TutorialBalloonSpot(const std::string& path, const boost::shared_ptr<GameResources>& resources)
    : impl_(std::make_unique<Impl>(this, path, resources))
{
    Impl& d = *impl_;
    // This updater leaves the picture alone: the flag affects clicks, not looks.
    const boost::function<void(const bool&)> closing = [&d](const bool& value) { d.close_on_click = value; };
    d.close_on_click = d.common.bool_value("close_on_click", false, properties::make_property_value_updater(closing));
    // The returned value fills the field now; the updater serves later changes.
    d.flip_horizontal = d.common.bool_value("flip_horizontal", false, d.storing(&d.flip_horizontal));
    d.flip_vertical = d.common.bool_value("flip_vertical", false, d.storing(&d.flip_vertical));
    // Read and followed, though no layout step uses it.
    d.min_width = d.common.int_value("min_width", 200, d.storing(&d.min_width));
    d.max_width = d.common.int_value("max_width", 200, d.storing(&d.max_width));
    const boost::function<void(const std::string&)> font = [&d](const std::string& name) { d.set_font(name); };
    d.set_font(d.language.value(std::string("font"), std::string(), properties::make_property_value_updater(font)));
    d.color = d.language.value(std::string("color"), Kiln::Color(255, 255, 255, 255), d.storing(&d.color));
    d.text_key = d.common.value(std::string("text_key"), std::string(), d.storing(&d.text_key));
}

TutorialBalloonSpot::~TutorialBalloonSpot() = default;

bool TutorialBalloonSpot::close_on_click() const
{
    return impl_->close_on_click;
}

const boost::shared_ptr<Kiln::MemoryImage>& TutorialBalloonSpot::picture() const
{
    return impl_->picture;
}

boost::shared_ptr<Kiln::MemoryImage> TutorialBalloonSpot::render() const
{
    Impl& d = *impl_;
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(d.path, gui::common_property_manager_id);
    // Any return added between here and the reset at the end has to clear the manager too.
    tooltip->widget()->mManager = orvel::kiln::app_widget_manager();
    boost::shared_ptr<Kiln::Image> frame;
    // Looked up at each render instead of being kept in a field; an empty name or missing
    // resources give the tooltip a null frame.
    const std::string frame_name = d.common.value(std::string("frame_image"), std::string());
    if (d.resources && !frame_name.empty())
        d.resources->get_image(frame, frame_name);
    tooltip->set_frame_image(frame);
    if (d.flip_horizontal)
        tooltip->flip_horizontally();
    if (d.flip_vertical)
        tooltip->flip_vertically();

    auto content = boost::make_shared<orvel::kiln::StaticTextMarkup>(
        std::string(), boost::make_shared<TextMarkupGameResourcesFontLoader>(d.resources), nullptr, language_manager);
    content->markup().set_lines_h_align(0);
    content->markup().set_line_offset(0);
    // Width, font and colour go in before the text and update_size comes after it, so the size the
    // tooltip works with is that of the wrapped text.
    content->markup().set_max_width(d.max_width);
    content->set_font(d.font);
    content->set_color(d.color);
    // Stays empty when there are no language texts.
    std::wstring text;
    if (const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text())
        text = texts->text(d.text_key);
    content->set_text(text);
    content->update_size();
    tooltip->set_content(content);

    // Asked only once the frame, the flips and the content are in place.
    const orvel::math::Dimensions2<int> size = tooltip->dimensions();
    auto image = boost::make_shared<Kiln::MemoryImage>();
    // A negative size counts as 0, and an image without area is then left undrawn.
    image->Create(std::max(size.width, 0), std::max(size.height, 0));
    // Whatever the tooltip does not paint stays as cleared here.
    image->ClearBits();
    if (size.width > 0 && size.height > 0) {
        Kiln::Graphics graphics(image.get());
        tooltip->draw_to(&graphics, 0, 0);
    }
    image->MarkBitsChanged();
    // The tooltip only borrowed the manager to lay itself out.
    tooltip->widget()->mManager = nullptr;
    return image;
}

void TutorialBalloonSpot::on_draw(Kiln::Graphics* graphics)
{
    TutorialSpot::on_draw(graphics);
    // However many values changed since the last draw, the balloon is rendered once.
    if (!impl_->picture)
        impl_->picture = render();
    graphics->DrawImage(impl_->picture.get(), 0, 0);
}

} // namespace orvel::kiln_game::ash_hollow
