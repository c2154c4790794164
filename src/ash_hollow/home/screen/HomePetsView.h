#pragma once
// The hero's pets on the home screen: one picture per owned pet at
// "root/gui/home-customize-client/pets/<name>" (the scene resource
// "character/home/pets/<name>"), each with a framed tooltip naming the pet
// and its bonuses. A picture reports hover on pixels of alpha 50 and above;
// the tooltip follows while the pet is enabled (the customising client
// clears the flag while its info panel is open). Pictures and tooltips
// start hidden. Main thread only.
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class PetImageControl : public orvel::kiln::StaticImage
{
public:
    explicit PetImageControl(const std::string& path);
    ~PetImageControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    // Handled over a pixel of alpha 50 and above; on_hover hears every
    // cursor move. A pet without a picture is never hit.
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    boost::function<void(bool)> on_hover;
};

struct PetData
{
    PetData(const boost::shared_ptr<PetImageControl>& image, const boost::shared_ptr<orvel::kiln::Tooltip>& tooltip);

    // While enabled, the tooltip shows exactly while hovered.
    void show_tooltip(bool shown);
    void set_image_visible(bool visible);

    boost::shared_ptr<PetImageControl> image;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;
    bool enabled = true;
};

// The owned pets' pictures and tooltips, attached to the client and hidden.
std::vector<boost::shared_ptr<PetData>> create_pets(orvel::kiln::Control& client, sun_vale::Scene* scene);

} // namespace orvel::kiln_game::ash_hollow
