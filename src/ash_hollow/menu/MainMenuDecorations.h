#pragma once
// The main menu's three small controls (src/ash_hollow/menu/AHMainMenuScreen.h):
// the fading picture that hides the switch from the intro to the menu, the
// version label, and the drawer of the last game's hero. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Font;
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln {
class KilnPropertyHolder;
class PropertyControlHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

// A picture of the given control taken when made, drawn over it with an
// opacity that falls from 1 to 0 within one second. It takes every event
// while it fades, so nothing under it gets input.
class MenuShowingControl : public kiln::Control
{
public:
    explicit MenuShowingControl(kiln::Control& root);
    ~MenuShowingControl() override;

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    float opacity() const { return opacity_; }

private:
    boost::shared_ptr<Kiln::MemoryImage> picture_;
    float opacity_ = 1.0f;
};

// The skin's "root/app/@version" with "%version%" filled, in the design's
// "font" (a game-resources font; without one nothing is drawn) and
// "font_color" (black by default), sized to the text.
class ProductVersionControl : public kiln::Control
{
public:
    ProductVersionControl(const std::string& path, const std::string& version,
                          const boost::shared_ptr<GameResources>& resources);
    ~ProductVersionControl() override;

    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    const std::wstring& text() const { return text_; }
    bool has_font() const { return static_cast<bool>(font_); }

private:
    void set_font(const std::string& name);
    void fit();

    boost::shared_ptr<GameResources> resources_;
    boost::shared_ptr<Kiln::Font> font_;
    std::wstring text_;
    unsigned color_ = 0xff000000u;
    std::unique_ptr<kiln::PropertyControlHolder> holder_;
};

// Draws the picture that the given function hands out (the last game's
// hero) at the design's "position"; nothing while it hands out none.
class SubjectImageDrawer : public kiln::Control
{
public:
    using PictureSource = boost::function<boost::shared_ptr<Kiln::Image>()>;

    SubjectImageDrawer(const std::string& path, const PictureSource& source);
    ~SubjectImageDrawer() override;

    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;
    const orvel::math::Point2<int>& picture_position() const { return position_; }

private:
    PictureSource source_;
    orvel::math::Point2<int> position_{0, 0};
    std::unique_ptr<kiln::KilnPropertyHolder> holder_;
};

} // namespace orvel::kiln_game::ash_hollow
