/*
 * Renders a text label into one picture per button state and then only switches between those
 * pictures. Style and label changes go through render_(), which rebuilds the whole set, resizes
 * the button and selects the normal picture. The state handlers move the current pointer, and
 * on_draw() draws what it points to unless the button is disabled. A normal font must be set
 * before anything is rendered.
 */
#include "orvel_kiln_gui/widgets/StringPushButton.h"

#include "kiln/base/Transform2D.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

struct StringPushButton::Impl
{
    explicit Impl(StringPushButton& o) : owner(o) {}

    std::unique_ptr<Kiln::MemoryImage> normal, active, selected, disabled;
    // Not an owner: it points into one of the four pictures above, or is null before the first
    // render.
    Kiln::MemoryImage* current = nullptr;
    FontPtr normal_font, active_font, selected_font, disabled_font;
    Kiln::Color normal_color{0, 0, 0, 255};
    Kiln::Color active_color{0, 0, 0, 255};
    Kiln::Color selected_color{255, 255, 255, 255};
    Kiln::Color disabled_color{0, 0, 0, 255};
    float on_select_scale = 0.95f;
    std::wstring label;
    StringPushButton& owner;
};

StringPushButton::StringPushButton(Control* parent)
    : BasicButton(parent, std::string(), kLangPropertyManagerId), impl_(std::make_unique<Impl>(*this))
{
    enable_hand_cursor();
}

StringPushButton::StringPushButton(Control* parent, const std::string& property_path)
    : BasicButton(parent, property_path, kLangPropertyManagerId), impl_(std::make_unique<Impl>(*this))
{
    enable_hand_cursor();
    // Writing the fields directly means this constructor renders just once, after the label is
    // also known.
    read_style_(property_path, false);
    if (Skin* skin = Skin::instance())
        impl_->label = skin->text(property_path);
    render_();
}

StringPushButton::StringPushButton(Control* parent, const std::string& property_path, const std::string& style_path)
    : BasicButton(parent, property_path, kLangPropertyManagerId), impl_(std::make_unique<Impl>(*this))
{
    enable_hand_cursor();
    if (Skin* skin = Skin::instance()) {
        set_position(skin->position(property_path));
        // Here every style setter renders by itself, and the label set afterwards renders the
        // final pictures.
        read_style_(style_path, true);
        set_label(skin->text(property_path + "/@label"));
    }
}

StringPushButton::StringPushButton(Control* parent, const std::string& property_path, const std::string& style_path,
                                   const std::string& label_path)
    : StringPushButton(parent, property_path, style_path)
{
    // The delegated constructor has already rendered the label of property_path; this replaces it.
    if (Skin* skin = Skin::instance())
        set_label(skin->text(label_path + "/@label"));
}

StringPushButton::~StringPushButton() = default;

// Reads every value before storing the first one, so a throw for a missing font leaves the
// button's style as it was. The selected font and colour are not part of the skin style and keep
// their current values.
void StringPushButton::read_style_(const std::string& path, bool through_setters)
{
    Skin* skin = Skin::instance();
    if (!skin)
        return;
    // Skin::font throws "Font resource not found" when the font is missing.
    const FontPtr font = skin->font(path + "/font");
    const FontPtr active = skin->find_font(path + "/active_font");
    const FontPtr disabled = skin->find_font(path + "/disabled_font");
    const Kiln::Color normal_color = skin->color(path + "/normal");
    const Kiln::Color active_color = skin->color(path + "/active");
    const Kiln::Color disabled_color = skin->color(path + "/disabled");
    const bool has_scale = skin->value_exist(path, "on_select_scale");
    // Without a skin entry the present scale is kept, which is 0.95 on a new button.
    const float scale = has_scale ? skin->float_value(path, "on_select_scale") : impl_->on_select_scale;
    if (through_setters) {
        // The font comes first because render_() does nothing until it is set.
        set_font(font);
        set_active_font(active);
        set_disabled_font(disabled);
        set_normal_color(normal_color);
        set_active_color(active_color);
        set_disabled_color(disabled_color);
        set_on_select_scale(scale);
        return;
    }
    impl_->normal_font = font;
    impl_->active_font = active;
    impl_->disabled_font = disabled;
    impl_->normal_color = normal_color;
    impl_->active_color = active_color;
    impl_->disabled_color = disabled_color;
    impl_->on_select_scale = scale;
}

namespace {

std::unique_ptr<Kiln::MemoryImage> blank(int w, int h)
{
    auto image = std::make_unique<Kiln::MemoryImage>();
    image->Create(w, h);
    image->ClearBits();
    return image;
}

// The ascent passed in is the normal font's for every state, so the labels share one baseline
// whatever font draws them.
void draw_label(Kiln::MemoryImage& picture, Kiln::Font& font, int ascent, const std::wstring& label,
                const Kiln::Color& color)
{
    Kiln::Graphics g(&picture);
    font.DrawString(&g, 0, ascent, label, color, Kiln::Rect(0, 0, 0, 0));
}

} // namespace

// Measures the label in the normal font and gives all pictures that one size, so a change of state
// does not resize the button. A larger font for another state does not enlarge its picture.
void StringPushButton::render_()
{
    Impl& d = *impl_;
    // Without a normal font the existing pictures, size and current pointer stay as they are.
    if (!d.normal_font)
        return;
    Kiln::Font& font = *d.normal_font;
    const int w = font.StringWidth(d.label);
    const int h = font.GetHeight();
    const int ascent = font.GetAscent();
    // Cleared before the old pictures are replaced, since the assignments below free what it may
    // point to.
    d.current = nullptr;
    d.normal = blank(w, h);
    draw_label(*d.normal, font, ascent, d.label, d.normal_color);
    d.active = blank(w, h);
    draw_label(*d.active, d.active_font ? *d.active_font : font, ascent, d.label, d.active_color);
    d.disabled = blank(w, h);
    draw_label(*d.disabled, d.disabled_font ? *d.disabled_font : font, ascent, d.label, d.disabled_color);

    // Holds the selected label at full size, as the shrinking below needs a separate source
    // picture. Without a selected font it is a copy of the active picture, so the active font and
    // colour show and selected_color has no effect.
    std::unique_ptr<Kiln::MemoryImage> temporary = blank(w, h);
    if (d.selected_font) {
        draw_label(*temporary, *d.selected_font, ascent, d.label, d.selected_color);
    } else {
        Kiln::Graphics g(temporary.get());
        g.DrawImage(d.active.get(), 0, 0);
    }
    d.selected = blank(w, h);
    {
        Kiln::Graphics g(d.selected.get());
        Kiln::Transform2D transform;
        // The picture is scaled about its centre. At 0.95 a 100 x 20 label becomes 95 x 19, which
        // leaves 2.5 pixels free at the left and right and 0.5 above and below.
        transform.Scale(d.on_select_scale, d.on_select_scale);
        g.SetDrawMode(3);
        g.DrawImageTransform(temporary.get(), transform, float(w) * 0.5f, float(h) * 0.5f);
    }
    set_dimensions({w, h});
    d.current = d.normal.get();
    mark_dirty();
}

bool StringPushButton::draws_content()
{
    return true;
}

void StringPushButton::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The disabled picture is chosen at draw time and not stored in current, so an enabled button
    // goes back to the picture its last state event chose.
    Kiln::MemoryImage* picture = (!enabled() && impl_->disabled) ? impl_->disabled.get() : impl_->current;
    if (picture)
        graphics->DrawImage(picture, 0, 0);
}

void StringPushButton::on_selected()
{
    BasicButton::on_selected();
    impl_->current = impl_->selected.get();
    mark_dirty();
}

void StringPushButton::on_deselected()
{
    BasicButton::on_deselected();
    // A button released while still active returns to the active picture, not the normal one.
    impl_->current = active() ? impl_->active.get() : impl_->normal.get();
    mark_dirty();
}

void StringPushButton::on_activated()
{
    BasicButton::on_activated();
    // The selected picture takes precedence, so activation during a press does not replace it.
    impl_->current = selected() ? impl_->selected.get() : impl_->active.get();
    mark_dirty();
}

void StringPushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    impl_->current = impl_->normal.get();
    mark_dirty();
}

void StringPushButton::set_font(const FontPtr& font)
{
    // An empty font makes render_() return early, so the earlier pictures stay in use.
    impl_->normal_font = font;
    render_();
}

void StringPushButton::set_active_font(const FontPtr& font)
{
    // An empty font falls back to the normal font at the next render; the disabled font works the
    // same way.
    impl_->active_font = font;
    render_();
}

void StringPushButton::set_selected_font(const FontPtr& font)
{
    // An empty font brings back the shrunken active picture for the selected state.
    impl_->selected_font = font;
    render_();
}

void StringPushButton::set_disabled_font(const FontPtr& font)
{
    impl_->disabled_font = font;
    render_();
}

void StringPushButton::set_normal_color(const Kiln::Color& color)
{
    impl_->normal_color = color;
    render_();
}

void StringPushButton::set_active_color(const Kiln::Color& color)
{
    impl_->active_color = color;
    render_();
}

void StringPushButton::set_selected_color(const Kiln::Color& color)
{
    impl_->selected_color = color;
    render_();
}

void StringPushButton::set_disabled_color(const Kiln::Color& color)
{
    impl_->disabled_color = color;
    render_();
}

void StringPushButton::set_on_select_scale(float scale)
{
    impl_->on_select_scale = scale;
    render_();
}

void StringPushButton::set_label(const std::wstring& label)
{
    impl_->label = label;
    render_();
}

Kiln::MemoryImage* StringPushButton::normal_picture() const
{
    // The button owns the picture and each render replaces it, so the pointer must not be kept
    // across a call to a setter. The same holds for the other picture getters.
    return impl_->normal.get();
}

Kiln::MemoryImage* StringPushButton::active_picture() const
{
    return impl_->active.get();
}

Kiln::MemoryImage* StringPushButton::selected_picture() const
{
    return impl_->selected.get();
}

Kiln::MemoryImage* StringPushButton::disabled_picture() const
{
    return impl_->disabled.get();
}

Kiln::MemoryImage* StringPushButton::current_picture() const
{
    // While the button is disabled this can differ from what on_draw() shows.
    return impl_->current;
}

} // namespace orvel::kiln
