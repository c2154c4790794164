/*
 * Keeps a list of names rebuilt from the current scene and serves single entries out of it, so
 * callers ask for the count first and then read indices below it.
 */
#include "sun_vale/catalogues/CatalogueListSelecter.h"

#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

size_t CatalogueListSelecter::count() const
{
    // Cleared before the scene check, so names of an earlier scene do not outlive it.
    values_.clear();
    if (const boost::shared_ptr<Scene> scene = current_scene())
        fill(*scene, values_);
    return values_.size();
}

const char* CatalogueListSelecter::value_at(size_t index) const
{
    if (index >= values_.size())
        throw_invalid_subscript();
    return values_[index].c_str();
}

std::string read_node_text(const std::string& path, const std::string& key, const std::string& manager_id)
{
    orvel::kiln::KilnPropertyHolder holder(path, manager_id);
    return holder.value(key, std::string());
}

} // namespace orvel::kiln_game::sun_vale
