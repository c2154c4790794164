/*
 * Divides a whole percent by 100.0 to get the fraction handed to the application, so 50 becomes
 * 0.5; the result is not clamped here.
 */
#include "ash_hollow/app/VolumePercent.h"

#include "kiln/app/KilnAppBase.h"

namespace orvel::kiln_game::ash_hollow {

void set_sfx_volume_percent(int percent)
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->SetSfxVolume(percent / 100.0);
}

void set_music_volume_percent(int percent)
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->SetMusicVolume(percent / 100.0);
}

} // namespace orvel::kiln_game::ash_hollow
