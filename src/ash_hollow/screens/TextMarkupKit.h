#pragma once
// The text markups of the second layer's item tooltips: laid out and styled
// by a path of the language properties, their fonts from the scene's game
// resources, sized to the laid-out text. Main thread only.
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class StaticTextMarkup;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<orvel::kiln::StaticTextMarkup> make_text_markup(const logic::BaseScene& scene,
                                                                  const std::string& path, const std::wstring& text);

} // namespace orvel::kiln_game::ash_hollow
