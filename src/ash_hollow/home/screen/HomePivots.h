#pragma once
// The clickable markers on parts of the home picture. A pivot stands where
// the scene's "root/scenes/main/home/part_pivots/<sub-group>" "position"
// puts it (in the scene's own property manager, default "0; 0") and is
// remade, at the new place, whenever that design value changes. Its look is
// the design path given (an image spot at "/image_button"). Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class HomePivots
{
public:
    using Buttons = std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>;
    using Pressed = boost::function<void(const std::string& sub_group)>;

    static constexpr const char* pivots_path = "root/scenes/main/home/part_pivots";

    // Pivots are attached to `owner`; `design`: the buttons' design path.
    HomePivots(orvel::kiln::Control* owner, const logic::BaseScene* scene, const std::string& design,
               const Pressed& pressed);
    ~HomePivots();
    HomePivots(const HomePivots&) = delete;
    HomePivots& operator=(const HomePivots&) = delete;

    // Makes (or remakes) the pivot of the sub-group.
    void make(const std::string& sub_group);
    void hide(const std::string& sub_group);
    void set_visible(bool visible);
    const Buttons& buttons() const { return buttons_; }

private:
    void on_position(const std::string& sub_group, const std::string& value);

    orvel::kiln::Control* owner_ = nullptr;
    const logic::BaseScene* scene_ = nullptr;
    std::string design_;
    Pressed pressed_;
    Buttons buttons_;
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> holders_;
};

} // namespace orvel::kiln_game::ash_hollow
