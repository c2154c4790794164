#pragma once
// The spell figure masks the second layer's spells book and use-spell page
// share: a spell's way set walked into its point list, and a point list (a
// figure, or the player's stroke) stretched to 64 x 64 and drawn with a brush
// into a mask. They are the first layer's operations, so that both layers
// judge a drawing alike. No state; main thread only.
#include "sun_vale/duel/FigureMasks.h"
#include "sun_vale/duel/SpellRecognition.h"

namespace orvel::kiln_game::ash_hollow {

using sun_vale::create_mask_image;
using sun_vale::FigurePath;
using sun_vale::make_position_list;

// Empty without a brush, or for a figure less than one pixel wide or high.
inline boost::shared_ptr<Kiln::MemoryImage>
make_normalised_mask(const FigurePath& path, const boost::shared_ptr<Kiln::MemoryImage>& brush)
{
    return sun_vale::make_figure_mask(path, brush);
}

} // namespace orvel::kiln_game::ash_hollow
