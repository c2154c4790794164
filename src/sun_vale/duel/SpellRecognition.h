#pragma once
// Picking the spell a drawn figure stands for: every castable spell with a
// mask is compared with the figure, those covering at least min_equal of
// their mask and straying onto at most max_not_equal of the rest qualify,
// and the best score (equal - min_equal + max_not_equal - not_equal) wins;
// of equal scores the earlier candidate. A mask without clear pixels counts
// no stray share (0); a blank mask (no set pixel) never qualifies, whatever
// the thresholds. Main thread only.
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln_game::sun_vale {

// One entry of the spells book's list as the recognition reads it.
struct SpellCandidate
{
    std::string name;
    bool castable = false;
    boost::shared_ptr<Kiln::MemoryImage> mask;
};

// The index of the recognised candidate, or -1.
int best_matching_spell(const std::vector<SpellCandidate>& candidates, Kiln::MemoryImage& figure,
                        float min_equal_prc, float max_not_equal_prc);

} // namespace orvel::kiln_game::sun_vale
