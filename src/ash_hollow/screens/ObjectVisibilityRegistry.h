#pragma once
// Shows and hides named objects of 3D animations together with their
// "_shadow" and "_cover" companions, remembering each object's visibility
// from before its first change so that the owner can put every animation
// back as it was. It owns nothing: the owner keeps the animations alive
// while the registry has entries for them, and calls restore_all before
// letting them go. Main thread only.
#include <map>

namespace orvel::kiln::a3d {
class Animation;
class Object;
} // namespace orvel::kiln::a3d

namespace orvel::kiln_game::ash_hollow {

class ObjectVisibilityRegistry
{
public:
    // Records the object's value at its first change, then sets 1 or 0.
    void set_single_visible(orvel::kiln::a3d::Animation* animation, orvel::kiln::a3d::Object* object,
                            bool visible);
    // The object, then every object named exactly name + "_shadow", then
    // name + "_cover", in the animation's order.
    void set_visible(orvel::kiln::a3d::Animation* animation, orvel::kiln::a3d::Object* object, bool visible);
    // Every recorded object gets its first value back; the registry empties.
    void restore_all();

    bool empty() const { return recorded_.empty(); }

private:
    std::map<orvel::kiln::a3d::Animation*, std::map<orvel::kiln::a3d::Object*, float>> recorded_;
};

} // namespace orvel::kiln_game::ash_hollow
