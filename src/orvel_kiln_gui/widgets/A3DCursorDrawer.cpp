/*
 * Adds up the seconds given to Update and renders the shared animation at that time in Draw, so
 * the cursor moves only while Update is being called.
 */
#include "orvel_kiln_gui/widgets/A3DCursorDrawer.h"

#include "a3d/Animation.h"

namespace orvel::kiln {

A3DCursorDrawer::A3DCursorDrawer(const boost::shared_ptr<a3d::Animation>& animation) : m_animation(animation) {}

A3DCursorDrawer::~A3DCursorDrawer() = default;

void A3DCursorDrawer::Update(float seconds)
{
    m_time += seconds;
}

void A3DCursorDrawer::Draw(Kiln::Graphics& graphics, int x, int y)
{
    if (!m_animation)
        return;
    m_animation->render_at(graphics, float(x), float(y), m_time, 1.0f, 255, 255, 255, 255, -1);
}

} // namespace orvel::kiln
