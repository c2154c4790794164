#pragma once
// orvel::kiln_game::gui::DialogPageButtonSpot: the dialog page spot of kind
// "button", a real button (a ButtonWithSpots of text and image button spots
// listed by name) that is a child of the dialog control while the spot is
// fully opaque, so the GUI draws it and delivers its input. While the spot
// fades it is detached and a snapshot of it is drawn with the spot's alpha.
// A press hands the spot's action list to the page's action dispatcher.
// Once its page was left without it the button takes no more input: its
// actions run once, even when the page outlives the press that left it.
// Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/TextMarkup.h"
#include "orvel_kiln_gui/skin/FontLoader.h"

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogPageActionDispatcher;
class DialogResources;

// The dialog resources' fonts, by name.
class DialogPageButtonSpotFontLoader : public orvel::kiln::FontLoader
{
public:
    DialogPageButtonSpotFontLoader(DialogResources* resources, bool common) : resources_(resources), common_(common)
    {
    }
    void load(boost::shared_ptr<Kiln::Font>& font, const std::string& name);
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override { load(font, name); }

private:
    DialogResources* resources_;
    bool common_;
};

// The dialog resources' images, by name.
class DialogPageButtonSpotImageLoader : public orvel::kiln::ImageLoader
{
public:
    DialogPageButtonSpotImageLoader(DialogResources* resources, bool common) : resources_(resources), common_(common)
    {
    }
    void load(boost::shared_ptr<Kiln::Image>& image, const std::string& name) override;
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override;

private:
    DialogResources* resources_;
    bool common_;
};

class DialogPageButtonSpot : public DialogPageSpot
{
public:
    using ActionList = std::list<boost::shared_ptr<orvel::kiln_game::NamedProperties>>;
    using ActionListReader =
        boost::function<void(const std::string&, const std::string&, const std::string&, ActionList&)>;

    DialogPageButtonSpot(DialogResources* resources, DialogPageActionDispatcher* dispatcher,
                         const ActionListReader& reader, orvel::kiln::Control* dialog_control,
                         const std::string& path, const std::string& manager_id, bool editable);
    ~DialogPageButtonSpot() override;

    int die_on_page() override { return die_on_page_; }
    // The point in dialog-control coordinates, asked of the button.
    bool inside(const orvel::math::Point2<int>& point) override;
    // Detaches the button for good.
    void on_leave_page() override;

    // Rebuilds the button from a ";"-separated list of spot names.
    void set_button_spots(const std::string& list);
    // Draws the button into a new snapshot image.
    void take_snapshot();
    // The button's press: the action list to the dispatcher.
    void on_press();

    ButtonWithSpots& button() { return button_; }
    const ActionList& actions() const { return actions_; }
    const boost::shared_ptr<Kiln::MemoryImage>& snapshot() const { return snapshot_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    DialogResources* resources_;
    DialogPageActionDispatcher* dispatcher_;
    ActionListReader reader_;
    orvel::kiln::Control* dialog_control_;
    std::string path_;
    std::string manager_id_;
    ButtonWithSpots button_;
    int die_on_page_ = 1;
    ActionList actions_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> actions_holder_;
    boost::shared_ptr<Kiln::MemoryImage> snapshot_;
    bool left_ = false;
};

} // namespace orvel::kiln_game::gui
