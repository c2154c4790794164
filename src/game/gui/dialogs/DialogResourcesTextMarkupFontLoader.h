#pragma once
// orvel::kiln_game::gui::DialogResourcesTextMarkupFontLoader: resolves the
// font tags of a dialog spot's text markup through the dialog resources,
// from the shared or the scene's resources as the spot's common flag said
// when the loader was made. A loader is made for each rendering.

#include "kiln/fonts/TextMarkup.h"

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogResourcesTextMarkupFontLoader : public orvel::kiln::TextMarkup::FontLoader
{
public:
    DialogResourcesTextMarkupFontLoader(DialogResources* resources, bool common)
        : resources_(resources), common_(common)
    {
    }

    // What the resources give for the name; empty when they know none.
    boost::shared_ptr<Kiln::Font> load(const std::string& name) override;

private:
    DialogResources* resources_;
    bool common_;
};

} // namespace orvel::kiln_game::gui
