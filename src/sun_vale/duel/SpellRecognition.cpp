/*
 * Scores each castable candidate's mask against the drawn figure and keeps the index of the best
 * one that passes both thresholds.
 */
#include "sun_vale/duel/SpellRecognition.h"

#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/duel/FigureMasks.h"

namespace orvel::kiln_game::sun_vale {

int best_matching_spell(const std::vector<SpellCandidate>& candidates, Kiln::MemoryImage& figure,
                        float min_equal_prc, float max_not_equal_prc)
{
    // The score of the worst possible shares, 0 covered and 1 stray. Thresholds of 0.7 and 0.2
    // give -1.5, while a qualifying score is at least 0.
    float best = max_not_equal_prc - min_equal_prc - 1.0f;
    int best_index = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const SpellCandidate& candidate = candidates[i];
        if (!candidate.castable || !candidate.mask)
            continue;
        // Set anew for each candidate, because the comparison leaves it alone when the mask has no
        // clear pixels.
        float not_equal = 0.0f;
        const float equal = compare_figure_masks(*candidate.mask, figure, &not_equal);
        // Written so that a NaN share (a blank mask's) fails whatever the
        // thresholds.
        if (!(equal >= min_equal_prc) || !(not_equal <= max_not_equal_prc))
            continue;
        const float score = equal - min_equal_prc + max_not_equal_prc - not_equal;
        if (score > best) {
            best = score;
            best_index = static_cast<int>(i);
        }
    }
    return best_index;
}

} // namespace orvel::kiln_game::sun_vale
