#pragma once
// orvel::kiln_game::ash_hollow::TutorialBalloonSpot: a text balloon of a
// tutorial step: the language text at "text_key", wrapped at "max_width"
// in the language's "font" and "color", framed by a tooltip built from
// "frame_image" and mirrored by "flip_horizontal"/"flip_vertical". The
// picture is rendered on the first draw and again after any of those
// values changes; it is drawn from the spot's top left corner, and the
// spot's own rectangle catches the clicks (closing the step when
// "close_on_click" says so). An unknown font or frame leaves it out.
#include "ash_hollow/hud/TutorialSpot.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

class TutorialBalloonSpot : public TutorialSpot
{
public:
    TutorialBalloonSpot(const std::string& path, const boost::shared_ptr<GameResources>& resources);
    ~TutorialBalloonSpot() override;

    bool close_on_click() const override;
    bool catches_clicks() const override { return true; }

    // The cached balloon picture; empty until drawn or after a change.
    const boost::shared_ptr<Kiln::MemoryImage>& picture() const;
    // Renders the balloon as it would be drawn now (not cached).
    boost::shared_ptr<Kiln::MemoryImage> render() const;

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
