#pragma once
// The page background of the home shops' panels with its title (pets,
// furniture, vehicles): the title is the text spot at `path` + "/title/text".
// Main thread only.
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class FontLoader;
}
namespace orvel::kiln_game::gui {
class SpotsPanel;
}

namespace orvel::kiln_game::sun_vale {

class BackDrawer : public orvel::kiln::StaticImage
{
public:
    BackDrawer(const std::string& path, const boost::shared_ptr<orvel::kiln::FontLoader>& fonts,
               const std::wstring& title_text, std::string manager_id);
    ~BackDrawer() override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    std::unique_ptr<gui::SpotsPanel> title_;
};

} // namespace orvel::kiln_game::sun_vale
