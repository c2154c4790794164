#pragma once
// orvel::kiln_game::sun_vale::HighScores: the first layer's high-score
// table. A table without a readable file starts with twenty rivals: record
// n (1-20) takes "points" and "days" from the common properties
// "root/highscores/record_<n>", by default at random in [5000, 22500] and
// [100, 200], and the name and head of the generated character
// "high_score_<n>". Main thread only.
#include "game/logic/HighScoreTable.h"

namespace orvel::kiln_game::sun_vale {

class HighScores : public HighScoreTable
{
public:
    static constexpr int default_count = 20;

protected:
    void make_default_records(std::vector<HighScoreRecord>& records,
                              const boost::shared_ptr<GameResources>& resources) override;
};

} // namespace orvel::kiln_game::sun_vale
