#pragma once
// orvel::kiln::A3DCursorDrawer shows a 3D animation as the mouse cursor
// through the framework's cursor drawer. The animation's origin sits on the
// pointer, so the hot spot is wherever the animation puts its origin. The
// play time only grows; what shows after the animation's end is up to the
// animation's own rendering. Main thread only.

#include <boost/shared_ptr.hpp>

#include "kiln/renderer/D3dScreenImage.h"

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln {

class A3DCursorDrawer : public Kiln::BaseCursorDrawer
{
public:
    explicit A3DCursorDrawer(const boost::shared_ptr<a3d::Animation>& animation);
    ~A3DCursorDrawer() override;

    void Update(float seconds) override;
    // Nothing without an animation; else the whole animation at (x, y) at
    // the current time, scale 1, untinted.
    void Draw(Kiln::Graphics& graphics, int x, int y) override;

    float time() const { return m_time; }
    const boost::shared_ptr<a3d::Animation>& animation() const { return m_animation; }

private:
    boost::shared_ptr<a3d::Animation> m_animation;
    float m_time = 0;
};

} // namespace orvel::kiln
