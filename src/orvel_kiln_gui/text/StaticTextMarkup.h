#pragma once
// orvel::kiln::StaticTextMarkup: marked-up text (colour, font and image
// tags) laid out by a text markup and placed inside the control by its two
// rectangle alignments. Font, colour, wrapping width, line alignment and
// line offset come from the control's properties; while the property
// holders are switched off only the size comes from the skin. The markup's
// loaders resolve the font and image names of the tags. Main thread only.

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "kiln/fonts/TextMarkup.h"
#include "orvel_kiln_gui/controls/BasicStatic.h"

namespace orvel::kiln {

class StaticTextMarkup : public BasicStatic
{
public:
    StaticTextMarkup();
    explicit StaticTextMarkup(Control* parent);
    StaticTextMarkup(Control* parent, const std::string& property_path,
                     const boost::shared_ptr<TextMarkup::FontLoader>& font_loader,
                     const boost::shared_ptr<ImageLoader>& image_loader, const std::string& property_manager_id);
    StaticTextMarkup(const std::string& property_path, const boost::shared_ptr<TextMarkup::FontLoader>& font_loader,
                     const boost::shared_ptr<ImageLoader>& image_loader, const std::string& property_manager_id);
    ~StaticTextMarkup() override;

    bool draws_content() override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_text(const std::wstring& text);
    void set_font(const boost::shared_ptr<Kiln::Font>& font);
    void set_color(const Kiln::Color& color);
    const std::wstring& text() const;
    // 0 left/top, 1 centre, 2 right/bottom.
    void set_rect_align_hor(int align);
    void set_rect_align_ver(int align);
    // The control takes the markup's extent as its size.
    void update_size();
    // Callers set the loaders, the wrapping width and the line offset here.
    TextMarkup& markup();

    struct Impl;

private:
    void read_properties(const std::string& property_path);
    // Moves the markup inside the control by the rectangle alignments.
    void place();

    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
