#pragma once
// A resources walker that adds the resources found only in the language's
// folder (the root with its leading base folder replaced by the language
// folder). Their paths name the base folder: the path localiser finds the
// file in the language folder when it loads.

#include "game/gui/resources/ResourcesWalker.h"

namespace orvel::kiln_game {

// The path with its leading folder replaced, only when the path starts with
// that folder followed by the end, "/" or "\\"; otherwise unchanged.
std::string replace_folder_prefix(const std::string& path, const std::string& from, const std::string& to);

class ResourcesWalkerUseLang : public ResourcesWalker
{
public:
    ResourcesWalkerUseLang(const std::string& root, const std::string& base_folder,
                           const std::string& language_folder);

    void walk(const std::string& folder, const std::string& excluded, const std::string& pattern) override;

private:
    std::string base_folder_;
    std::string language_folder_;
};

} // namespace orvel::kiln_game
