#pragma once
// What the altar and the blood altar do alike: their picture by the visit
// state, the visit request of a click, the fading copy left when the task
// takes the altar away, their activation, the move request they answer, and
// the saved fields after the material block.
#include "game/logic/ActionLanguage.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io
namespace orvel::kiln::a3d {
class Animation;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class RenderableSceneObject;

// "animations/" + the altar's object name + "/altar-complete" or
// "/altar-normal"; empty without scene resources.
boost::shared_ptr<orvel::kiln::a3d::Animation> altar_animation(const RenderableSceneObject& altar,
                                                               bool complete);

// Sends "move_hero_to_building" for the altar's name, not instantly.
void request_altar_visit(RenderableSceneObject& altar);

// What both altars do on activation, after the material object's own: the
// design's "subject_point" (where the hero stops) is followed into
// `subject_point`, and `registrator` is made anew to hand every custom
// action to `on_custom_action`. `subject_point` must live as long as the
// altar's properties.
void activate_altar(RenderableSceneObject& altar, std::string& subject_point,
                    boost::shared_ptr<logic::PacketActionRegistrator>& registrator,
                    const boost::function<void(const logic::BaseAction&)>& on_custom_action);

// Puts a copy of `animation` at the altar's place and depth into the game
// screen's render layer, fading out.
void leave_altar_fading_copy(RenderableSceneObject& altar,
                             const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation);

// A "custom_action" "move_hero_to_building" with both "building_name" and
// "instantly"; anything else is not a request.
struct AltarMoveRequest
{
    std::string building;
    bool instantly = false;

    bool parse(const logic::BaseAction& action);
};

// The fields both altars save after the material block.
struct AltarSavedFields
{
    static constexpr std::int32_t all_fields = 2;

    std::string target_point;
    bool complete = false;
    float reserved_value_1 = 1.0f;
    float reserved_value_2 = 0.2f;
    bool reserved_flag_1 = false;
    bool reserved_flag_2 = false;

    void write(orvel::io::OStream& stream) const;
    // `version` of the altar's block: the target point always, the visit
    // state from 1, the reserved values from 2. A field not read keeps its value.
    void read(orvel::io::IStream& stream, std::int32_t version);
};

} // namespace orvel::kiln_game::sun_vale
