/*
 * Shows marked-up text in a control and keeps the laid-out block aligned inside it. The markup
 * object does the layout and drawing, while property updaters and setters feed it. The place
 * method turns the control's size, the markup's extent and two alignment codes into the markup's
 * position, so a change to the extent or to a code has to be followed by a call to it. Loaders
 * must reach the markup before the properties are read, because the font updater asks the markup
 * for its loader.
 */
#include "orvel_kiln_gui/text/StaticTextMarkup.h"

#include <cstdlib>

#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/common/AlignmentCode.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"

namespace orvel::kiln {

struct StaticTextMarkup::Impl
{
    TextMarkup markup;
    std::unique_ptr<PropertyControlHolder> holder;
    // Codes as place reads them: 1 centres the block, 2 puts it at the right or bottom edge, and
    // any other value leaves it at the left or top.
    int rect_align_hor = 0;
    int rect_align_ver = 0;
    // Kept for read_properties, which creates the holder with it.
    std::string manager_id;
};

namespace {

// Runs in each constructor ahead of any property reading. The constructors without a property path
// pass empty loaders.
void init_markup(StaticTextMarkup::Impl& impl, const boost::shared_ptr<TextMarkup::FontLoader>& font_loader,
                 const boost::shared_ptr<ImageLoader>& image_loader)
{
    impl.markup.set_position({0, 0});
    impl.markup.set_font_loader(font_loader);
    impl.markup.set_image_loader(image_loader);
}

} // namespace

StaticTextMarkup::StaticTextMarkup() : m_impl(std::make_unique<Impl>())
{
    m_impl->manager_id = kLangPropertyManagerId;
    init_markup(*m_impl, {}, {});
}

StaticTextMarkup::StaticTextMarkup(Control* parent)
    : BasicStatic(parent, std::string(), kLangPropertyManagerId), m_impl(std::make_unique<Impl>())
{
    m_impl->manager_id = kLangPropertyManagerId;
    init_markup(*m_impl, {}, {});
}

StaticTextMarkup::StaticTextMarkup(Control* parent, const std::string& property_path,
                                   const boost::shared_ptr<TextMarkup::FontLoader>& font_loader,
                                   const boost::shared_ptr<ImageLoader>& image_loader,
                                   const std::string& property_manager_id)
    : BasicStatic(parent, property_path, property_manager_id), m_impl(std::make_unique<Impl>())
{
    m_impl->manager_id = property_manager_id;
    init_markup(*m_impl, font_loader, image_loader);
    if (!property_path.empty())
        read_properties(property_path);
    // The size is the last thing read_properties sets, and the updaters may have placed the text
    // against an earlier one. This call aligns it with the final size, and it also covers an empty
    // path.
    place();
}

StaticTextMarkup::StaticTextMarkup(const std::string& property_path,
                                   const boost::shared_ptr<TextMarkup::FontLoader>& font_loader,
                                   const boost::shared_ptr<ImageLoader>& image_loader,
                                   const std::string& property_manager_id)
    : BasicStatic(property_path, property_manager_id), m_impl(std::make_unique<Impl>())
{
    m_impl->manager_id = property_manager_id;
    init_markup(*m_impl, font_loader, image_loader);
    if (!property_path.empty())
        read_properties(property_path);
    // Needed for the same reason as in the constructor with a parent.
    place();
}

StaticTextMarkup::~StaticTextMarkup() = default;

void StaticTextMarkup::read_properties(const std::string& property_path)
{
    // With the holders off only the size comes from the skin; text, font and colour are left to
    // the setters.
    if (!property_holders_enabled()) {
        if (Skin* skin = Skin::instance())
            set_dimensions(skin->dimensions(property_path));
        return;
    }
    m_impl->holder = std::make_unique<PropertyControlHolder>(this, property_path, m_impl->manager_id);
    KilnPropertyHolder& holder = *m_impl->holder;
    // The word lists are registered only when a registry exists. The updaters below do not rely on
    // them and check each alignment value themselves.
    if (properties::ValueSelecters* selecters = properties::value_selecters()) {
        auto strings = [](const char* text) { return properties::make_strings_selecter(text, false, false, false); };
        properties::value_selecters_register(*selecters, property_path, "rect_alignment_hor",
                                             strings("left;center;right"));
        properties::value_selecters_register(*selecters, property_path, "rect_alignment_ver",
                                             strings("top;center;bottom"));
        properties::value_selecters_register(*selecters, property_path, "h_align", strings("left;center;right"));
    }
    // Both raw pointers are stored in the updaters and used after this function returns. The
    // markup is part of the heap-allocated Impl, so its address stays the same.
    StaticTextMarkup* self = this;
    TextMarkup* markup = &m_impl->markup;
    holder.value("font", "", TextPropertyUpdater::make([self, markup](const std::string& name) {
        // Without a loader the font property has no effect, and a font given through set_font
        // stays in place.
        if (const auto& loader = markup->font_loader()) {
            markup->set_font(loader->load(name));
            self->place();
        }
    }));
    holder.value("h_align", "left", TextPropertyUpdater::make([markup](const std::string& value) {
        const int code = alignment_code(value, false);
        // A negative code is ignored, so the former line alignment stays.
        if (code >= 0)
            markup->set_lines_h_align(code);
    }));
    holder.value("color", to_property_text(Kiln::Color(0, 0, 0, 255)),
                 TextPropertyUpdater::make([markup](const std::string& value) {
                     Kiln::Color color(0, 0, 0, 255);
                     // As with the plain text control, a failed parse gives a default-constructed
                     // colour.
                     if (!from_property_text(value, color))
                         color = Kiln::Color();
                     markup->set_color(color);
                 }));
    holder.value("max_width", "50", TextPropertyUpdater::make([self, markup](const std::string& value) {
        // The wrapping width can change both the width and the height of the block, so the text is
        // placed again. Text that does not start with a number gives 0 through atoi.
        markup->set_max_width(std::atoi(value.c_str()));
        self->place();
    }));
    holder.value("rect_alignment_hor", "left", TextPropertyUpdater::make([self](const std::string& value) {
        const int code = alignment_code(value, false);
        if (code >= 0)
            self->set_rect_align_hor(code);
    }));
    holder.value("rect_alignment_ver", "top", TextPropertyUpdater::make([self](const std::string& value) {
        const int code = alignment_code(value, true);
        if (code >= 0)
            self->set_rect_align_ver(code);
    }));
    holder.value("line_offset", "0", TextPropertyUpdater::make([self, markup](const std::string& value) {
        // Line spacing changes the height of the block, which moves it when it is centred or
        // bottom-aligned.
        markup->set_line_offset(std::atoi(value.c_str()));
        self->place();
    }));
    set_dimensions(m_impl->holder->dimensions());
}

void StaticTextMarkup::place()
{
    const orvel::math::Dimensions2<int> size = dimensions();
    const orvel::math::Dimensions2<int> extent = m_impl->markup.dimensions();
    // Works for one axis at a time. With room 200 and used 80, code 1 gives 60 and code 2 gives
    // 120. A block larger than the control gets a negative offset: room 100 and used 130 give -15
    // when centred and -30 at the far edge, so the text starts before the control's near edge.
    auto offset = [](int align, int room, int used) {
        switch (align) {
        case 1:
            return (room - used) / 2;
        case 2:
            return room - used;
        default:
            return 0;
        }
    };
    m_impl->markup.set_position({offset(m_impl->rect_align_hor, size.width, extent.width),
                                 offset(m_impl->rect_align_ver, size.height, extent.height)});
}

bool StaticTextMarkup::draws_content()
{
    return true;
}

void StaticTextMarkup::on_draw(Kiln::Graphics* graphics)
{
    m_impl->markup.draw(graphics);
}

void StaticTextMarkup::set_text(const std::wstring& text)
{
    m_impl->markup.set_text(text);
    // The extent follows the text, so the old offset would no longer fit a centred, right-aligned
    // or bottom-aligned block.
    place();
}

void StaticTextMarkup::set_font(const boost::shared_ptr<Kiln::Font>& font)
{
    m_impl->markup.set_font(font);
    place();
}

// A colour does not alter the extent, so unlike the setters for text and font this one leaves the
// position alone.
void StaticTextMarkup::set_color(const Kiln::Color& color)
{
    m_impl->markup.set_color(color);
}

const std::wstring& StaticTextMarkup::text() const
{
    return m_impl->markup.text();
}

// The code is stored without a range check, since place treats unknown values as the near edge.
void StaticTextMarkup::set_rect_align_hor(int align)
{
    m_impl->rect_align_hor = align;
    place();
}

void StaticTextMarkup::set_rect_align_ver(int align)
{
    m_impl->rect_align_ver = align;
    place();
}

// Gives the control the exact extent of the markup. With the two sizes equal, place works out 0 on
// both axes whatever the alignment.
void StaticTextMarkup::update_size()
{
    set_dimensions(m_impl->markup.dimensions());
}

// Changes made through this reference bypass place. One that alters the extent keeps the old
// position until a setter that calls place runs.
TextMarkup& StaticTextMarkup::markup()
{
    return m_impl->markup;
}

} // namespace orvel::kiln
