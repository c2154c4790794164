#pragma once
// The blood altar of a blood-altar task (BaseAltarSceneObject has what both
// altar kinds do): an altar ("blood_altar") towards which the hero is drawn
// at a third of his speed and stopped part of the way (the task's way stop fraction, clamped to 0..1), his
// morale and magic units draining as he walks. The speed from before the slow walk comes back when it ends; a
// second request does not slow him again.
//
// Saved: int32 version (0; a newer block throws), the material block, target
// point, complete, two reserved floats and two reserved flags (the first is
// the task's visit).
#include "sun_vale/home/BaseAltarSceneObject.h"

#include <memory>
#include <vector>

namespace orvel::kiln_game::gui {
class SubjectWay;
}

namespace orvel::kiln_game::sun_vale {

class BloodAltarSceneObject : public BaseAltarSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    BloodAltarSceneObject();
    ~BloodAltarSceneObject() override;

    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;

    // Whether the task counted the visit. Kept in the block's first reserved
    // flag, so that a visited blood altar still goes when the blood dusk ends
    // after a saved game is loaded; older blocks hold false there.
    void set_visited(bool visited);
    bool visited() const;

    // The way's points from its first, each pass adding the points linked
    // from the last one listed that are not listed yet; ends when a pass adds
    // nothing, so a way whose links lead back ends too.
    static std::vector<std::string> way_points(const gui::SubjectWay& way);
    // The index of the cut point among `count` listed points.
    static std::size_t cut_index(std::size_t count, float fraction);

    // Written by the task at its activation.
    bool run_to_end = false;
    float way_stop_fraction = 0.0f;
    float morale_limit = 0.0f;
    float mana_limit = 0.0f;

    struct Impl;

protected:
    void on_move(const AltarMoveRequest& request) override;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
