#pragma once
// Takes the crowd's place when the peasants task's spell is cast: while
// active it plays "animations/peasants/peasants_defeat" at the deep level
// "render_level" and hides the renderable scene object named
// "disabled_object_name" (both read at each activation from its node
// "peasants-remover" of the scene description); 2.0 s after the last
// building visit it leaves its scene, and leaving (or any deactivation)
// kills the animation and shows that object again. A missing object is
// logged and skipped.
//
// Stored block: two int32 0 (its version and the scene object's block),
// read and not examined; nothing of its own is saved.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class A3dSceneObjectRenderable;

class PeasantsRemoverSceneObject : public SceneObject
{
public:
    PeasantsRemoverSceneObject();
    ~PeasantsRemoverSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    float complete_timer() const { return complete_timer_; }
    const std::string& disabled_object_name() const { return disabled_object_name_; }
    int render_level() const { return render_level_; }
    const boost::shared_ptr<A3dSceneObjectRenderable>& defeat_renderable() const { return renderable_; }

private:
    void on_action(const logic::BaseAction& action);
    void show_disabled_object(bool show);

    boost::shared_ptr<A3dSceneObjectRenderable> renderable_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    float complete_timer_ = 0;
    std::string disabled_object_name_;
    int render_level_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
