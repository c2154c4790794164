#pragma once
// A person standing at a way point of the town map who wants something of
// the hero: a sum of money, one goods item or a learned skill course (money
// first, then goods, then the course; the map-character task sets one).
// Hovering shows a thought bubble over its head, a click walks the hero to
// the nearest point linked to its own, and the arrival opens a message box:
// the first meeting always says what it needs with "ok"; later ones offer
// "yes; no" once the hero can give it, and "yes" pays or hands the item over
// and announces "map_character_complete" with the character's name. The first
// box that closes runs the "after_introduce_actions" once.
//
// Stored block: int32 version (2; a newer one reads as 2), the material
// block, money, goods group and name, course group and name, target point,
// from 1 the stranger flag, from 2 the introduced flag. The way point, the
// bubble offset and the action list come from the description.
#include "game/gui/renderables/BaseRenderable.h"
#include "game/logic/ActionLanguage.h"
#include "orvel/Math2D.h"
#include "sun_vale/scene/MaterialSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln::a3d {
class Animation;
}
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic
namespace orvel::properties {
class StringsContainerPropertyValueSelecter;
}

namespace orvel::kiln_game::sun_vale {

class MapCharacterSceneObject : public MaterialSceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    // The bubble: grows while the pointer is over the character, shrinks
    // (from no later than the animation's end) once it leaves, and dies at
    // time 0 or when hidden.
    class GoalThinkRenderable : public BaseRenderable
    {
    public:
        explicit GoalThinkRenderable(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation);

        // Starts shrinking from no later than the animation's end; without an
        // animation the bubble dies at once.
        void shrink();

        boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
        float time = 0;
        bool showing = true;
        orvel::math::Point2<int> position;

    protected:
        void on_update(float seconds) override;
        void on_visibility_changed() override;
        void on_draw(Kiln::Graphics* graphics) override;
    };

    MapCharacterSceneObject();
    explicit MapCharacterSceneObject(const std::string& name);
    ~MapCharacterSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_over() override;
    void on_leave() override;
    void on_click(const orvel::math::Point2<int>& point) override;

    // Stores the request and marks the item as requested in the catalogue.
    void set_goods_request(const std::string& group, const std::string& name);
    void set_skill_course_request(const std::string& group, const std::string& name);

    void on_custom_action(const logic::BaseAction& action);
    // Opens the meeting's box; nothing without a request.
    void show_request();

    float money = 0;
    const std::string& subject_point() const { return subject_point_; }
    const std::string& goods_group() const { return goods_group_; }
    const std::string& goods_name() const { return goods_name_; }
    const std::string& skill_course_group() const { return skill_course_group_; }
    const std::string& skill_course_name() const { return skill_course_name_; }
    const std::string& target_point() const { return target_point_; }
    bool stranger() const { return stranger_; }
    bool introduced() const { return introduced_; }
    const orvel::math::Vector2<int>& goal_think_offset() const { return goal_think_offset_; }
    const boost::shared_ptr<GoalThinkRenderable>& goal_think() const { return goal_think_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }
    // The text of the last box opened.
    const std::wstring& message_text() const { return message_text_; }
    const ActionVector& after_introduce_actions() const { return after_introduce_actions_; }

protected:
    // Starts a shared animation at a random time, so that characters that
    // share one do not move in step.
    void on_renderable_created() override;

private:
    void settle_request();
    void shrink_goal_think();

    std::string subject_point_;
    std::string goods_group_;
    std::string goods_name_;
    std::string skill_course_group_;
    std::string skill_course_name_;
    std::string target_point_;
    bool stranger_ = true;
    bool introduced_ = false;
    ActionVector after_introduce_actions_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> after_introduce_holder_;
    orvel::math::Vector2<int> goal_think_offset_;
    boost::shared_ptr<GoalThinkRenderable> goal_think_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    std::wstring message_text_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

// The names of the current scene's map characters, in the order of its
// clickable objects; empty without a current scene.
void map_character_names_selecter(boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>& out);

} // namespace orvel::kiln_game::sun_vale
