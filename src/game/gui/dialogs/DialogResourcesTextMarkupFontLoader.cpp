/*
 * Forwards a font name met in text markup to the dialog resources, giving an empty pointer when
 * there are none.
 */
#include "game/gui/dialogs/DialogResourcesTextMarkupFontLoader.h"

#include "game/gui/dialogs/DialogResources.h"

namespace orvel::kiln_game::gui {

boost::shared_ptr<Kiln::Font> DialogResourcesTextMarkupFontLoader::load(const std::string& name)
{
    boost::shared_ptr<Kiln::Font> font;
    if (resources_)
        resources_->font(font, name, common_);
    return font;
}

} // namespace orvel::kiln_game::gui
