#pragma once
// orvel::kiln_game::ash_hollow::MusicAmbient: a piece of music played once
// through the application's music interface, which also fades it out and
// stops it when silent. Main thread only.

#include "ash_hollow/sound/AudioUnitBase.h"

namespace orvel::kiln_game::ash_hollow {

class MusicAmbient : public AudioUnitBase
{
public:
    MusicAmbient() = default;
    ~MusicAmbient() override;

    void load(const std::string& path) override;
    void unload() override;
    void update(float) override {}
    bool play() override;
    void stop() override;
    void set_volume(float volume) override;
    void fade_out() override;
    bool is_playing() override;

    int music_id() const { return music_id_; }

private:
    int music_id_ = -1;
};

} // namespace orvel::kiln_game::ash_hollow
