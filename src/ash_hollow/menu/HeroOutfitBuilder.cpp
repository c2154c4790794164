/*
 * Maps a character-set name to a fixed list of parts and dresses a hero image from it; once
 * installed in the shared slot, the same function serves callers that go through the slot.
 */
#include "ash_hollow/menu/HeroOutfitBuilder.h"

#include "game/logic/AppFileLayout.h"
#include "sun_vale/characters/SubjectImage.h"

#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char hero_subject[] = "hero";

const std::map<std::string, std::vector<std::string>>& default_sets()
{
    // Built on the first call and kept until exit, so the references default_outfit_parts hands
    // out stay valid.
    static const std::map<std::string, std::vector<std::string>> sets{
        {"boy_set", {"body", "head", "shoe", "pantaloons", "shirt"}},
        {"girl_set", {"body", "head", "shoe", "skirt", "shirt"}},
        {"default", {"body", "head"}},
    };
    return sets;
}

} // namespace

sun_vale::ClothingSetCallback& hero_outfit_builder()
{
    return sun_vale::clothing_set_callback();
}

const std::vector<std::string>& default_outfit_parts(const std::string& character_set)
{
    // Gives an unknown name an empty list that outlives the call, since a reference is returned.
    static const std::vector<std::string> none;
    const auto found = default_sets().find(character_set);
    return found == default_sets().end() ? none : found->second;
}

void apply_default_clothing_set(const std::string& character_set, orvel::kiln::ImageLoader* loader,
                                sun_vale::SubjectImage& image)
{
    const std::vector<std::string>& parts = default_outfit_parts(character_set);
    if (parts.empty())
        return;
    // The image is bound to its subject before parts are picked; "default" then makes two calls,
    // for body and head.
    image.create(sun_vale::character_gui_path(hero_subject), hero_subject, character_set, loader);
    for (const std::string& part : parts)
        image.set_part_set(part, 0);
}

void install_hero_outfit_builder()
{
    hero_outfit_builder() = &apply_default_clothing_set;
}

} // namespace orvel::kiln_game::ash_hollow
