#pragma once
// A cursor drawer that plays a 3D animation at the cursor point, advanced by
// the cursor's own updates. Main thread only.
#include "a3d/AnimationRender.h"
#include "kiln/renderer/D3dScreenImage.h"
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::gui {

class A3DCursorDrawer : public Kiln::BaseCursorDrawer
{
public:
    explicit A3DCursorDrawer(const boost::shared_ptr<kiln::a3d::Animation>& animation);
    void Update(float seconds) override;
    void Draw(Kiln::Graphics& graphics, int x, int y) override;

    const boost::shared_ptr<kiln::a3d::Animation>& animation() const { return render_.animation(); }

private:
    kiln::a3d::AnimationRender render_;
};

} // namespace orvel::kiln_game::gui
