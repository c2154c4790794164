#pragma once
// The information tooltip of a goods item: its name, an optional icon, the
// skills and maxima it improves, its defence values, the courses and spells
// that need it (when asked) and the morale and magic it brings, drawn once
// into an image. Used by the goods shop, the duel screens and the second
// layer's goods shop. Main thread only.
#include "sun_vale/catalogues/GoodsSceneObject.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

// The framed tooltip, or (content_only) the bare image control sized to the
// rendered image; empty when nothing could be drawn. Neither placed nor
// shown.
boost::shared_ptr<orvel::kiln::Control> create_tooltip_info(const Scene& scene,
                                                            const GoodsSceneObject::GoodsDataProp& item,
                                                            const boost::shared_ptr<Kiln::Image>& icon,
                                                            bool show_needing_for, bool content_only);

} // namespace orvel::kiln_game::sun_vale
