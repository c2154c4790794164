#pragma once
// orvel::kiln_game::gui::DialogPageBaloonSpotFontLoader: the font loader of
// a balloon's editable fake text. Every load discards the balloon's
// rendering (the designer changed the font) and takes the font from the
// resources shared by all dialogs.

#include "orvel_kiln_gui/skin/FontLoader.h"

namespace orvel::kiln_game::gui {

class DialogPageBaloonSpot;
class DialogResources;

class DialogPageBaloonSpotFontLoader : public orvel::kiln::FontLoader
{
public:
    DialogPageBaloonSpotFontLoader(DialogResources* resources, DialogPageBaloonSpot* balloon)
        : resources_(resources), balloon_(balloon)
    {
    }

    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override;

private:
    DialogResources* resources_;
    DialogPageBaloonSpot* balloon_;
};

} // namespace orvel::kiln_game::gui
