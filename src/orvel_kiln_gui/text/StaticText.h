#pragma once
// orvel::kiln::StaticText: a plain text in one font and colour, drawn by a
// text spot that always covers the control, with an optional typewriter
// reveal (set_typing; the owner calls update_typing every frame). Font,
// colour and size come from the control's properties, or from the skin
// while the property holders are switched off. Main thread only.

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "orvel_kiln_gui/controls/BasicStatic.h"

namespace Kiln {
class Color;
class Font;
} // namespace Kiln

namespace orvel::kiln {

class TextSpot;

class StaticText : public BasicStatic
{
public:
    StaticText();
    explicit StaticText(Control* parent);
    StaticText(Control* parent, const std::string& property_path);
    explicit StaticText(const std::string& property_path);
    ~StaticText() override;

    void on_draw(Kiln::Graphics* graphics) override;
    void correct_dimensions(orvel::math::Dimensions2<int>& dimensions) override;

    // Lays the text out at the control's width and makes its extent the
    // size of both spot and control.
    void fit_to_text();
    void set_text(const std::wstring& text);
    void set_font(const boost::shared_ptr<Kiln::Font>& font);
    void set_color(const Kiln::Color& color);
    const std::wstring& text() const;
    const boost::shared_ptr<Kiln::Font>& font() const;

    // Typing is on exactly when seconds_per_step is not 0.
    void set_typing(int chars_per_step, float seconds_per_step);
    void update_typing(float seconds);
    void restart_typing();
    int shown_count() const;
    bool typing_done() const;
    void finish_typing();

    TextSpot& spot();

    struct Impl;

private:
    void read_properties(const std::string& property_path);

    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
