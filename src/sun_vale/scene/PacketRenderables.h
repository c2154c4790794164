#pragma once
// A group of renderables an owner sends to the game screen ("add_renderable"
// on its scene's bus) and keeps until they die: the scene's flying texts.
// Without a running game the renderables are kept but announced to no one.
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>

namespace orvel::kiln_game {
class BaseRenderable;
}
namespace orvel::kiln_game::logic {
class BaseGameObject;
}

namespace orvel::kiln_game::sun_vale {

class PacketRenderables
{
public:
    // The scene whose bus carries the announcements; it outlives the packet.
    explicit PacketRenderables(const logic::BaseGameObject& scene) : scene_(scene) {}

    void add(const boost::shared_ptr<BaseRenderable>& renderable, std::int32_t group, std::int32_t layer);
    // Forgets the renderables that have died.
    void drop_dead();

    const std::list<boost::shared_ptr<BaseRenderable>>& renderables() const { return renderables_; }

private:
    const logic::BaseGameObject& scene_;
    std::list<boost::shared_ptr<BaseRenderable>> renderables_;
};

} // namespace orvel::kiln_game::sun_vale
