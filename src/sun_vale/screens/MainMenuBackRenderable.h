#pragma once
// Shows a named picture or animation of a screen's game resources (the
// second layer's main menu uses it for its background). Empty until a build
// finds the resource; then fixed for its life. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class MainMenuBackRenderable : public BaseRenderable
{
public:
    MainMenuBackRenderable(const boost::shared_ptr<GameResources>& resources, const std::string& name);
    ~MainMenuBackRenderable() override;

    // Once: the animation of the name when there is one, else its image;
    // with neither a later build tries again.
    void build();
    const boost::shared_ptr<BaseRenderable>& content() const { return content_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    boost::shared_ptr<GameResources> resources_;
    std::string name_;
    boost::shared_ptr<BaseRenderable> content_;
};

} // namespace orvel::kiln_game::sun_vale
