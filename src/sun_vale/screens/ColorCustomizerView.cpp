/*
 * Holds one maker for the whole program, empty until it is assigned.
 */
#include "sun_vale/screens/ColorCustomizerView.h"

namespace orvel::kiln_game::sun_vale {

ColorCustomizerMaker& color_customizer_maker()
{
    static ColorCustomizerMaker maker;
    return maker;
}

} // namespace orvel::kiln_game::sun_vale
