#pragma once
// The task "map_character": brings the map character "character_name" of the
// scene onto the map with one request ("need_money" above 0, else the goods
// "item_group_name"/"item_name", else the course
// "skill_course_group_name"/"skill_course_name"), closes its way point to
// walking and, when that leaves the hero no way home ("dom"), puts the hero
// beside the character. It completes on the character's
// "map_character_complete", then hides it and opens its point again. An
// unknown or empty character completes the task at its first update.
//
// The closed points are the scene's set of blocked points, which the scene
// saves; a loaded game therefore keeps the point closed, and the character
// keeps its request and visibility in its own block. The set-up does not
// run again after loading (`initialised` is saved).
//
// Stored block: int32 version 0 (read and not examined), the base block,
// initialised, settled.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class MapCharacterSceneObject;

class MapCharacterTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~MapCharacterTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return character_name_; }

    void on_character_action(const logic::BaseAction& action);

    bool initialised() const { return initialised_; }
    bool settled() const { return settled_; }

private:
    boost::shared_ptr<MapCharacterSceneObject> find_character() const;
    void set_up();
    void hide_character();

    bool initialised_ = false;
    bool settled_ = false;
    std::string character_name_;
    float need_money_ = 0;
    std::string item_group_name_;
    std::string item_name_;
    std::string skill_course_group_name_;
    std::string skill_course_name_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
