#pragma once
// orvel::kiln::EditBox: the engine's one-line text entry, the framework's
// edit widget with skin reading, an optional background picture and three
// callbacks: Return pressed, text changed (seen in the next update) and a
// filter for typed and pasted characters. It is a framework widget placed in
// a parent widget container, not a control. Every box registers with the
// edit-box registry, whose one listener passes the framework's reports to
// it by id. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "kiln/widgets/EditWidget.h"
#include "orvel_kiln_gui/controls/WidgetRegistries.h"

namespace Kiln {
class Image;
class WidgetContainer;
} // namespace Kiln

namespace orvel::kiln {

class EditBox : public Kiln::EditWidget, private impl::EditBoxTarget
{
public:
    using EnterCallback = boost::function<void(const std::wstring&)>;
    using ChangeCallback = boost::function<void()>;
    using CharFilter = boost::function<bool(wchar_t)>;
    struct Record;

    // Reads bounds, font, background and colours under the path, then joins
    // the parent.
    EditBox(Kiln::WidgetContainer* parent, const std::string& property_path);
    explicit EditBox(Kiln::WidgetContainer* parent);
    ~EditBox() override;

    void Update() override;
    void Draw(Kiln::Graphics& graphics) override;
    void CharTyped(wchar_t character) override;
    virtual bool allow_key(int key);
    virtual bool allow_char(wchar_t character);
    virtual bool allow_text(const std::wstring& text);

    // Not filtered; scrolls back to the start.
    void set_text(const std::wstring& text);
    const std::wstring& text() const { return mText; }
    void set_focus();
    void set_max_chars(int count);
    void set_max_width(int pixels);
    void set_background_color(const Kiln::Color& color);
    void set_border_color(const Kiln::Color& color);
    void set_text_color(const Kiln::Color& color);
    void set_hilite_color(const Kiln::Color& color);
    void set_hilite_text_color(const Kiln::Color& color);
    void set_font(const boost::shared_ptr<Kiln::Font>& font);
    void set_background_image(const boost::shared_ptr<Kiln::Image>& image);
    void set_enter_callback(const EnterCallback& callback);
    void set_change_callback(const ChangeCallback& callback);
    void set_char_filter(const CharFilter& filter);
    // The enter callback with the current text, when set.
    void on_enter() override;
    int id() const { return mId; }
    Record& record() { return *record_; }

private:
    bool key_filter(int key) override { return allow_key(key); }
    bool char_filter(wchar_t character) override { return allow_char(character); }
    bool text_filter(const std::wstring& text) override { return allow_text(text); }
    void apply_skin_();

    std::unique_ptr<Record> record_;
};

} // namespace orvel::kiln
