/*
 * Fills the four slots of the shared SubjectImageHooks, so that callers holding only
 * SubjectImageData can read, write, compose and make character images. Composing and making each
 * wrap the given resources in an image loader of their own, and making hands the new image on to
 * the clothing-set callback.
 */
#include "sun_vale/characters/SubjectImageHooksInstall.h"

#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SubjectImageData.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "sun_vale/characters/SubjectImage.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

ClothingSetCallback& clothing_set_callback()
{
    // A function-local static is built on first use, so start-up code in any order finds it
    // constructed.
    static ClothingSetCallback callback;
    return callback;
}

void install_subject_image_hooks()
{
    SubjectImageHooks& hooks = subject_image_hooks();
    hooks.read = [](orvel::io::IStream& stream) -> boost::shared_ptr<SubjectImageData> {
        auto image = boost::make_shared<SubjectImage>();
        image->read(stream);
        return image;
    };
    hooks.write_empty = [](orvel::io::OStream& stream) { SubjectImage().write(stream); };
    hooks.compose = [](const SubjectImageData& data, const std::string& character_set,
                       const std::string& part,
                       const boost::shared_ptr<GameResources>& resources) -> boost::shared_ptr<Kiln::Image> {
        const auto* selections = dynamic_cast<const SubjectImage*>(&data);
        if (!selections)
            return {};
        // create binds an image to a folder, kind, set and loader, so a copy takes the binding and
        // the const data stays as it was.
        SubjectImage image(*selections);
        const boost::shared_ptr<orvel::kiln::ImageLoader> loader =
            gui::make_game_resources_image_loader(resources);
        if (!image.create(character_gui_path("hero"), "hero", character_set, loader.get()))
            return {};
        // An empty part name asks for the whole figure; otherwise picture stays null when the part
        // has nothing to draw.
        if (part.empty())
            return image.create_image();
        boost::shared_ptr<Kiln::Image> picture;
        image.compose_image(picture, {part}, true);
        return picture;
    };
    hooks.make =
        [](const std::string& image_set,
           const boost::shared_ptr<GameResources>& resources) -> boost::shared_ptr<SubjectImageData> {
        auto image = boost::make_shared<SubjectImage>();
        const boost::shared_ptr<orvel::kiln::ImageLoader> loader =
            gui::make_game_resources_image_loader(resources);
        // Tested at call time, so the callback may be set after the hooks are installed.
        if (clothing_set_callback())
            clothing_set_callback()(image_set, loader.get(), *image);
        return image;
    };
}

} // namespace orvel::kiln_game::sun_vale
