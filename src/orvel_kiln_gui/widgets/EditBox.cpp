/*
 * Wraps the framework's edit widget and keeps its own data in a Record. Construction registers the
 * box for an id, fills the record and then joins the parent, either through the skin binding or
 * directly. Typed input passes the allow_ methods, which subclasses may override, while text
 * changes are found by comparing the text in Update. Destruction unregisters before it unbinds.
 */
#include "orvel_kiln_gui/widgets/EditBox.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/WidgetContainer.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/WidgetBindings.h"

namespace orvel::kiln {

namespace {

// Slots for SetColorAt in the framework's edit widget; the numbers must stay in step with that
// widget's own order.
enum ColorIndex
{
    kBackground = 0,
    kBorder = 1,
    kText = 2,
    kHilite = 3,
    kHiliteText = 4,
};

} // namespace

struct EditBox::Record
{
    std::string property_path;
    boost::shared_ptr<Kiln::Image> background_image;
    EnterCallback enter_callback;
    ChangeCallback change_callback;
    // Starts empty, so text set before the first update is reported as a change.
    std::wstring last_seen_text;
    CharFilter char_filter;
    // A plain pointer, not owned; the destructor still hands it to unbind_widget.
    Kiln::WidgetContainer* parent = nullptr;
    EditBox* box = nullptr;
};

// The base class needs the id and the listener as constructor arguments, so registration happens
// before record_ exists.
EditBox::EditBox(Kiln::WidgetContainer* parent, const std::string& property_path)
    : Kiln::EditWidget(edit_box_registry::instance().register_box(this), &edit_box_registry::instance().listener()),
      record_(std::make_unique<Record>())
{
    record_->property_path = property_path;
    record_->parent = parent;
    record_->box = this;
    // Last, because the binding reads the path and the parent from the record.
    apply_skin_();
}

EditBox::EditBox(Kiln::WidgetContainer* parent)
    : Kiln::EditWidget(edit_box_registry::instance().register_box(this), &edit_box_registry::instance().listener()),
      record_(std::make_unique<Record>())
{
    record_->parent = parent;
    record_->box = this;
    // With a null parent the box stays unattached until someone adds it to a container.
    if (parent)
        parent->AddChild(this);
}

EditBox::~EditBox()
{
    // First, so that no report reaches a box being destroyed.
    edit_box_registry::instance().unregister(mId);
    unbind_widget(*this, record_->parent);
}

void EditBox::apply_skin_()
{
    bind_edit_widget(*this, record_->background_image, record_->property_path, record_->parent);
}

void EditBox::Update()
{
    Kiln::EditWidget::Update();
    // Several edits between two updates give one callback, and edits that cancel out give none:
    // "ab" to "abc" and back to "ab" goes unnoticed.
    if (mText == record_->last_seen_text)
        return;
    // The callback may set the text again: remember what it was told about.
    record_->last_seen_text = mText;
    if (record_->change_callback)
        record_->change_callback();
}

void EditBox::Draw(Kiln::Graphics& graphics)
{
    // Drawn before the base widget, so that the text lies on top of the picture.
    if (record_->background_image)
        graphics.DrawImage_ptr(record_->background_image, 0, 0);
    Kiln::EditWidget::Draw(graphics);
}

void EditBox::CharTyped(wchar_t character)
{
    Kiln::EditWidget::CharTyped(character);
}

bool EditBox::allow_key(int)
{
    return true;
}

// With no filter set, every character passes.
bool EditBox::allow_char(wchar_t character)
{
    return record_->char_filter ? record_->char_filter(character) : true;
}

bool EditBox::allow_text(const std::wstring&)
{
    return true;
}

void EditBox::set_text(const std::wstring& text)
{
    SetText(text, true);
}

void EditBox::set_focus()
{
    // Does nothing while the box has no widget manager, so ask for focus after it has been placed.
    if (Kiln::WidgetManager* manager = Manager())
        manager->SetFocus(this);
}

void EditBox::set_max_chars(int count)
{
    mMaxChars = count;
}

void EditBox::set_max_width(int pixels)
{
    mMaxPixelWidth = pixels;
}

void EditBox::set_background_color(const Kiln::Color& color)
{
    SetColorAt(kBackground, color);
}

void EditBox::set_border_color(const Kiln::Color& color)
{
    SetColorAt(kBorder, color);
}

void EditBox::set_text_color(const Kiln::Color& color)
{
    SetColorAt(kText, color);
}

void EditBox::set_hilite_color(const Kiln::Color& color)
{
    SetColorAt(kHilite, color);
}

void EditBox::set_hilite_text_color(const Kiln::Color& color)
{
    SetColorAt(kHiliteText, color);
}

void EditBox::set_font(const boost::shared_ptr<Kiln::Font>& font)
{
    SetFont(font, boost::shared_ptr<Kiln::Font>());
}

void EditBox::set_background_image(const boost::shared_ptr<Kiln::Image>& image)
{
    record_->background_image = image;
}

void EditBox::set_enter_callback(const EnterCallback& callback)
{
    record_->enter_callback = callback;
}

void EditBox::set_change_callback(const ChangeCallback& callback)
{
    record_->change_callback = callback;
}

void EditBox::set_char_filter(const CharFilter& filter)
{
    record_->char_filter = filter;
}

void EditBox::on_enter()
{
    if (record_->enter_callback)
        record_->enter_callback(mText);
}

} // namespace orvel::kiln
