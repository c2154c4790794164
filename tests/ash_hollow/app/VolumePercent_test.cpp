// Whole percents become the application's sound and music volumes; without
// an application nothing happens.
#include "ash_hollow/app/VolumePercent.h"
#include "kiln_app/KilnAppTestSupport.h"

#include <gtest/gtest.h>

namespace ah = orvel::kiln_game::ash_hollow;

TEST(VolumePercent, PercentsBecomeTheApplicationsVolumes)
{
    {
        app_test::ClockApp app;
        ah::set_sfx_volume_percent(40);
        ah::set_music_volume_percent(75);
        EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.4);
        EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.75);
    }
    ah::set_sfx_volume_percent(10); // no application: nothing to set
    ah::set_music_volume_percent(10);
}
