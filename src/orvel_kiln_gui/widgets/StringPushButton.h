#pragma once
// orvel::kiln::StringPushButton: a push button showing a text label. The
// label is rendered once into one picture per state (normal, active,
// selected, disabled) with a font and colour per state; the selected
// picture is the selected-font label, or the active picture, shrunk about
// its centre by the on-select scale. The button sizes itself to the label
// in the normal font; without that font nothing is rendered. Main thread
// only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/widgets/BasicButton.h"

namespace Kiln {
class Font;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {

class StringPushButton : public BasicButton
{
public:
    using FontPtr = boost::shared_ptr<Kiln::Font>;

    explicit StringPushButton(Control* parent);
    // Fonts, colours, scale and label from the skin under the path.
    StringPushButton(Control* parent, const std::string& property_path);
    // Position and label from the path; fonts, colours and scale from the
    // style path.
    StringPushButton(Control* parent, const std::string& property_path, const std::string& style_path);
    // As above, then the label of label_path + "/@label".
    StringPushButton(Control* parent, const std::string& property_path, const std::string& style_path,
                     const std::string& label_path);
    ~StringPushButton() override;

    bool draws_content() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    // Each setter renders again.
    void set_font(const FontPtr& font);
    void set_active_font(const FontPtr& font);
    void set_selected_font(const FontPtr& font);
    void set_disabled_font(const FontPtr& font);
    void set_normal_color(const Kiln::Color& color);
    void set_active_color(const Kiln::Color& color);
    void set_selected_color(const Kiln::Color& color);
    void set_disabled_color(const Kiln::Color& color);
    void set_on_select_scale(float scale);
    void set_label(const std::wstring& label);

    // The rendered pictures, for drawing checks; null before a render.
    Kiln::MemoryImage* normal_picture() const;
    Kiln::MemoryImage* active_picture() const;
    Kiln::MemoryImage* selected_picture() const;
    Kiln::MemoryImage* disabled_picture() const;
    Kiln::MemoryImage* current_picture() const;

private:
    void read_style_(const std::string& path, bool through_setters);
    void render_();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
