/*
 * Builds a markup that is ready to be placed, with fonts loaded through the scene's game resources
 * and an empty image loader.
 */
#include "ash_hollow/screens/TextMarkupKit.h"

#include "game/gui/resources/TextMarkupGameResourcesFontLoader.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "sun_vale/hud/GameLayerServices.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<orvel::kiln::StaticTextMarkup> make_text_markup(const logic::BaseScene& scene,
                                                                  const std::string& path, const std::wstring& text)
{
    auto markup = boost::make_shared<orvel::kiln::StaticTextMarkup>(
        path, boost::make_shared<TextMarkupGameResourcesFontLoader>(sun_vale::game_resources(scene)),
        boost::shared_ptr<orvel::kiln::ImageLoader>(), "lang_property_manager_id");
    // The text is set before update_size, because the size has to be worked out from this text.
    markup->set_text(text);
    markup->update_size();
    return markup;
}

} // namespace orvel::kiln_game::ash_hollow
