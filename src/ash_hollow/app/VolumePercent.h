#pragma once
// The application's sound and music volumes set from whole percents (the
// options screen's sliders, the stored options at start). Nothing happens
// without an application.

namespace orvel::kiln_game::ash_hollow {

void set_sfx_volume_percent(int percent);
void set_music_volume_percent(int percent);

} // namespace orvel::kiln_game::ash_hollow
