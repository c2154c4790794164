/*
 * Gathers the settings, both skins, the text store and the locks in one state object reached
 * through skin_state(), so a lock stays the same object when a skin is replaced.
 */
#pragma once
// The skin's process-wide state, shared by its source files.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>
#include <string>

#include "orvel/Math2D.h"
#include "orvel/SourceLocation.h"

namespace orvel::kiln {

class LanguageText;
class Skin;

struct SkinState
{
    std::string values_file;
    std::string common_values_file;
    std::string language;
    std::string text_file;
    std::string resources_file = "properties/resources.xml";
    std::string local_resources_file;
    std::string data_folder = "data/";
    bool delayed_loading = false;
    math::Dimensions2<int> screen_dimensions;
    std::unique_ptr<Skin> language_skin;
    std::unique_ptr<Skin> common_skin;
    boost::shared_ptr<LanguageText> texts;

    std::recursive_mutex image_lock;
    std::recursive_mutex animation_lock;
    // Re-entrant because animation_data by path calls the form that takes an image while it
    // already holds this lock.
    std::recursive_mutex animation_data_lock;
    std::recursive_mutex group_lock;
};

SkinState& skin_state();

// Where the skin's failures say they come from.
inline SourceLocation skin_location(int line, const char* function)
{
    return SourceLocation{"orvel\\kiln\\gui\\Skin", line, function};
}

} // namespace orvel::kiln
