#pragma once
// The marks of a spend-money task on the town map: over each building of the
// task with money still to spend there, the current-task animation at the
// building's task position ("root/common/current_task/<building>" "offset"
// from the building's position) and a framed label "root/common/@spend_money"
// with the amount, shifted by "root/common/spend_money_task" "offset". The
// positions are bound at the first update at which the scene has clickable
// objects; a label is rendered once per amount and then only blitted. A
// building of the task that is no clickable object of the scene has no task
// position: it gets no mark and one log line. An inactive task shows and
// changes nothing. The task owns the renderable and kills it. Main thread
// only.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orvel/Math2D.h"

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::sun_vale {

class Scene;
class SpendMoneyTaskSceneObject;

class SpendMoneyIconRenderable : public BaseRenderable
{
public:
    struct Label
    {
        boost::shared_ptr<Kiln::MemoryImage> image;
        // The amount the label shows.
        float money = 0;
    };

    explicit SpendMoneyIconRenderable(SpendMoneyTaskSceneObject& task);
    ~SpendMoneyIconRenderable() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Amounts within the single-precision tolerance show the same label.
    static bool same_amount(float a, float b);
    // The amount a label shows: rounded, halves away from zero.
    static int shown_amount(float amount);

    const std::map<std::string, orvel::math::Point2<float>>& positions() const { return positions_; }
    const std::map<std::string, boost::shared_ptr<Label>>& labels() const { return labels_; }
    const orvel::math::Vector2<int>& offset() const { return offset_; }
    float time() const { return time_; }
    // The task position of a building; none for a name the scene does not
    // hold as a clickable object.
    std::optional<orvel::math::Point2<float>> building_position(const std::string& name) const;

private:
    void bind_positions();
    void on_offset_property(const std::string& name, const std::string& text);
    void update_labels();
    boost::shared_ptr<Label> make_label(float amount) const;

    SpendMoneyTaskSceneObject* task_;
    Scene* scene_;
    orvel::math::Vector2<int> offset_;
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation_;
    float time_ = 0;
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> property_holders_;
    std::map<std::string, orvel::math::Point2<float>> positions_;
    std::map<std::string, boost::shared_ptr<Label>> labels_;
    // Buildings already reported as having no task position.
    std::set<std::string> unplaced_logged_;
};

// The display names ("root/building_names/@<id>") joined by ", ".
std::wstring building_names_text(const std::vector<std::string>& names);

} // namespace orvel::kiln_game::sun_vale
