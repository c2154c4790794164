#pragma once
// The base of both altar tasks (AltarTaskSceneObject,
// BloodAltarTaskSceneObject): the task makes its altar as it enters the
// scene, raises it into the scene when the task's "spell_name" is cast
// while the task is not complete, and counts the hero's arrival there as
// the visit when the kind takes it (the task completes with the sound
// "altar_visited"). Once visited and its dusk's switch says the dusk is
// over, the altar leaves a fading copy and the scene. The altar is shared
// with the scene while it stands there; the task clears its callback into it
// when it leaves the scene or goes. Each kind saves its own block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class BaseAltarSceneObject;

class BaseAltarTaskSceneObject : public BaseTaskSceneObject
{
public:
    // What tells the kinds apart.
    struct Kind
    {
        // The altar's object name, which the task leads to.
        std::string building;
        // The task's text.
        std::string text_node;
        // The custom action whose "enable" switches the altar's dusk.
        std::string dusk_switch;
        // The spell and the dusk count only while the task is active.
        bool only_while_active = false;
    };

    ~BaseAltarTaskSceneObject() override;

    void on_added() override;
    void on_removed() override;
    void activate() override;
    void deactivate() override;
    std::wstring text() const override;
    std::string target_building() const override { return kind_.building; }

    bool visited() const { return visited_; }

protected:
    explicit BaseAltarTaskSceneObject(Kind kind);
    BaseAltarTaskSceneObject(Kind kind, const std::string& task_set_name, const std::string& task_name);

    // A new altar of the kind, made as the task enters the scene.
    virtual boost::shared_ptr<BaseAltarSceneObject> make_altar() const = 0;
    // The hero reached the altar: true when the kind counts that as the visit.
    virtual bool takes_visit() = 0;
    // At each activation, after "spell_name": the kind's own design values.
    virtual void read_design(orvel::kiln::KilnPropertyHolder& holder) { (void)holder; }

    // Holds `altar` (none: a task without an altar to raise) and takes its
    // visit callback; the altar held before gives its callback up.
    void bind(const boost::shared_ptr<BaseAltarSceneObject>& altar);
    const boost::shared_ptr<BaseAltarSceneObject>& held_altar() const { return altar_; }
    void set_visited(bool visited) { visited_ = visited; }

private:
    void release_();
    void visit_();
    void on_action_(const logic::BaseAction& action);

    Kind kind_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    boost::shared_ptr<BaseAltarSceneObject> altar_;
    std::string spell_name_;
    bool dusk_over_ = false;
    bool visited_ = false;
};

} // namespace orvel::kiln_game::sun_vale
