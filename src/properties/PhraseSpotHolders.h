#pragma once
// orvel::kiln::PhraseSpotHolders (defined with KilnPropertyHolder).

namespace orvel::kiln {

// While one lives, holders made without a path name no design on purpose:
// the cut-scenes' phrase spots, which their phrase file places (made
// within one). Any other holder of a skin file without a path lacks its
// design and is logged as missing, with an empty path.
class PhraseSpotHolders
{
public:
    PhraseSpotHolders();
    ~PhraseSpotHolders();
    PhraseSpotHolders(const PhraseSpotHolders&) = delete;
    PhraseSpotHolders& operator=(const PhraseSpotHolders&) = delete;
};

} // namespace orvel::kiln
