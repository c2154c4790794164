// A performance gives less with each earlier watching, and past a point
// takes away.
#include "sun_vale/catalogues/PerformanceGains.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

TEST(PerformanceGains, DiminishWithViewsAndTurnNegative)
{
    sv::SVPerformancesSceneObject::PerformanceDataProp record;
    record.morale = 5;
    record.magic_units = 2;
    record.needs_k = 0.25f;
    const float morale[] = {5, 3.75f, 2.5f, 1.25f, 0, -1.25f};
    const float magic[] = {2, 1.5f, 1, 0.5f, 0, -0.5f};
    for (std::uint32_t views = 0; views < 6; ++views) {
        EXPECT_FLOAT_EQ(sv::performance_morale_gain(record, views), morale[views]) << views;
        EXPECT_FLOAT_EQ(sv::performance_magic_units_gain(record, views), magic[views]) << views;
    }
    // Views past the signed range stay a positive count.
    EXPECT_LT(sv::performance_morale_gain(record, 3000000000u), -1.0e9f);
}

} // namespace
