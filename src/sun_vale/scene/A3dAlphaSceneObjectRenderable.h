#pragma once
// An a3d renderable that fades out by `speed` opacity per second (whether
// shown or not) and dies once fully transparent. A negative speed raises the
// opacity, which stays at most 1.
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <memory>

namespace orvel::kiln_game::sun_vale {

class A3dAlphaSceneObjectRenderable : public A3dSceneObjectRenderable
{
public:
    struct AlphaFader
    {
        A3dAlphaSceneObjectRenderable* owner;
        float alpha;
        float speed;
    };

    explicit A3dAlphaSceneObjectRenderable(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation);

    AlphaFader& fader() { return *fader_; }

protected:
    void on_update(float seconds) override;

private:
    std::unique_ptr<AlphaFader> fader_;
};

} // namespace orvel::kiln_game::sun_vale
