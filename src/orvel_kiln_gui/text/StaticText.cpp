/*
 * Drives a text spot, which holds the text, font and colour and does the drawing, and runs a timed
 * character reveal on it. With property holders on, updaters pass font and colour values to the
 * spot; otherwise the values are taken from the skin once, during construction. The reveal's
 * counters are kept here and pushed to the spot. Typing has to be switched on with set_typing
 * before update_typing has an effect, and a new text starts the reveal over.
 */
#include "orvel_kiln_gui/text/StaticText.h"

#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/common/AlignmentCode.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

// Keeping the spot in here lets the header get by with a forward declaration of TextSpot. The
// holder is declared last and so is destroyed first, while the spot its updaters point to still
// exists.
struct StaticText::Impl
{
    TextSpot spot;
    bool typing_enabled = false;
    int chars_per_step = 0;
    // Can run past the length of the text, because steps are added whole.
    int shown_count = 0;
    int fading_count = 0;
    float fraction = 0;
    // Seconds gathered since the last completed step.
    float accumulated = 0;
    float seconds_per_step = 0;
    std::unique_ptr<PropertyControlHolder> holder;
};

StaticText::StaticText() : m_impl(std::make_unique<Impl>())
{
    m_impl->spot.set_position({0, 0});
}

StaticText::StaticText(Control* parent) : StaticText(parent, std::string()) {}

StaticText::StaticText(Control* parent, const std::string& property_path)
    : BasicStatic(parent, property_path, kLangPropertyManagerId), m_impl(std::make_unique<Impl>())
{
    m_impl->spot.set_position({0, 0});
    if (!property_path.empty())
        read_properties(property_path);
}

StaticText::StaticText(const std::string& property_path)
    : BasicStatic(property_path, kLangPropertyManagerId), m_impl(std::make_unique<Impl>())
{
    m_impl->spot.set_position({0, 0});
    if (!property_path.empty())
        read_properties(property_path);
}

// Defined here because unique_ptr can delete Impl only where the type is complete.
StaticText::~StaticText() = default;

void StaticText::read_properties(const std::string& property_path)
{
    // The updaters keep this raw pointer after the function returns. The spot sits inside the
    // heap-allocated Impl, so its address does not change.
    TextSpot* spot = &m_impl->spot;
    if (property_holders_enabled()) {
        m_impl->holder = std::make_unique<PropertyControlHolder>(this, property_path, false);
        PropertyControlHolder& holder = *m_impl->holder;
        holder.value("font", "", TextPropertyUpdater::make([spot](const std::string& name) {
            boost::shared_ptr<Kiln::Font> font;
            if (Skin* skin = Skin::instance()) {
                try {
                    font = skin->find_font(name);
                    if (!font)
                        font = skin->get_font(name);
                } catch (const std::exception&) {
                    font.reset();
                }
            }
            // A missing skin or a failed lookup clears the spot's font; the former one is not
            // kept.
            spot->set_font(font);
        }));
        holder.value("color", to_property_text(Kiln::Color(0, 0, 0, 255)),
                     TextPropertyUpdater::make([spot](const std::string& value) {
                         Kiln::Color color(0, 0, 0, 255);
                         // A failed parse ends in a default-constructed colour, not in whatever
                         // the parse left in the variable.
                         if (!from_property_text(value, color))
                             color = Kiln::Color();
                         spot->set_color(color);
                     }));
        const orvel::math::Dimensions2<int> size = holder.dimensions();
        spot->set_dimensions(size);
        set_dimensions(size);
        return;
    }
    Skin* skin = Skin::instance();
    if (!skin)
        return;
    const orvel::math::Dimensions2<int> size = skin->dimensions(property_path);
    spot->set_dimensions(size);
    set_dimensions(size);
    spot->set_text(skin->text(property_path));
    boost::shared_ptr<Kiln::Font> font;
    try {
        // The id lookup comes first and the lookup by name is the fallback. An exception from
        // either one leaves the text without a font but does not stop the construction.
        font = skin->font_by_id(property_path + "/font");
        if (!font)
            font = skin->find_font(property_path + "/font");
    } catch (const std::exception&) {
        font.reset();
    }
    spot->set_font(font);
    spot->set_color(skin->color(property_path));
}

void StaticText::on_draw(Kiln::Graphics* graphics)
{
    if (graphics)
        m_impl->spot.draw(*graphics);
}

// Leaves the requested size as it is and uses the call to give the spot the same size.
void StaticText::correct_dimensions(orvel::math::Dimensions2<int>& dimensions)
{
    m_impl->spot.set_dimensions(dimensions);
}

void StaticText::fit_to_text()
{
    TextSpot& spot = m_impl->spot;
    // The spot takes the control's size before it is measured, because the extent depends on the
    // width at which the lines are laid out.
    spot.set_dimensions(dimensions());
    const orvel::math::Dimensions2<int> extent = spot.extent();
    spot.set_dimensions(extent);
    set_dimensions(extent);
}

void StaticText::set_text(const std::wstring& text)
{
    m_impl->spot.set_text(text);
    // Must follow the text change so that, with typing on, the new text starts hidden. With typing
    // off this does nothing.
    restart_typing();
}

void StaticText::set_font(const boost::shared_ptr<Kiln::Font>& font)
{
    m_impl->spot.set_font(font);
}

void StaticText::set_color(const Kiln::Color& color)
{
    m_impl->spot.set_color(color);
}

const std::wstring& StaticText::text() const
{
    return m_impl->spot.text();
}

const boost::shared_ptr<Kiln::Font>& StaticText::font() const
{
    return m_impl->spot.font();
}

void StaticText::set_typing(int chars_per_step, float seconds_per_step)
{
    m_impl->chars_per_step = chars_per_step;
    m_impl->seconds_per_step = seconds_per_step;
    // Zero means off, which also keeps update_typing from dividing by it.
    m_impl->typing_enabled = seconds_per_step != 0;
    if (m_impl->typing_enabled)
        restart_typing();
}

void StaticText::update_typing(float seconds)
{
    Impl& impl = *m_impl;
    if (!impl.typing_enabled)
        return;
    // One long frame can complete several steps. With 0.5 seconds and 3 characters per step, 1.2
    // accumulated seconds give two passes: the count grows by 6, 0.2 seconds remain and the
    // fraction becomes 0.4. The comparison is strict, so exactly 0.5 seconds stays as a fraction
    // of 1 until more time arrives.
    impl.accumulated += seconds;
    // A negative step would never leave the loop.
    while (impl.seconds_per_step > 0 && impl.seconds_per_step < impl.accumulated) {
        impl.accumulated -= impl.seconds_per_step;
        impl.shown_count += impl.chars_per_step;
    }
    impl.fraction = impl.accumulated / impl.seconds_per_step;
    impl.spot.set_visible_count(impl.shown_count);
    impl.spot.set_fading(impl.fading_count, impl.fraction);
}

void StaticText::restart_typing()
{
    Impl& impl = *m_impl;
    if (!impl.typing_enabled)
        return;
    impl.accumulated = 0;
    impl.fraction = 0;
    impl.shown_count = 0;
    // The fading group is as large as one step and is taken over here, so each restart picks up
    // the step size last given to set_typing.
    impl.fading_count = impl.chars_per_step;
    impl.spot.set_fading(impl.fading_count, 0);
    impl.spot.set_visible_count(0);
}

int StaticText::shown_count() const
{
    return m_impl->shown_count;
}

bool StaticText::typing_done() const
{
    // Compares counts only, so an empty text is done at once, and a text for which typing never
    // ran counts as not done until finish_typing is called.
    return m_impl->shown_count >= int(m_impl->spot.text().size());
}

void StaticText::finish_typing()
{
    // Moves the count to the end of the text but leaves typing enabled. Later updates with a
    // positive step size only raise the count, so typing_done stays true.
    m_impl->shown_count = int(m_impl->spot.text().size());
    m_impl->spot.set_visible_count(m_impl->shown_count);
}

TextSpot& StaticText::spot()
{
    return m_impl->spot;
}

} // namespace orvel::kiln
