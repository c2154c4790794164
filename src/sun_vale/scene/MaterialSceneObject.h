#pragma once
// A picture on the town map that the player can point at and click: it
// shows its cursor while hovered and runs the action lists of its scene
// description ("on_click_actions", "on_over_actions", "on_leave_actions"
// below the object's path), and every click also sends
// "click_material_object" with the object. An optional input mask (the
// scene resources' image "inputs/<name>_input", placed at the position plus
// "input_offset") decides the clickable area instead of the picture.
//
// Stored block: int32 version (0; read and not compared), the renderable
// object's block, the "cursor saved" flag, the cursor when that flag is set,
// the hovered flag. A loaded object that was hovered runs its leave list once
// when it becomes ready.
#include "game/logic/ActionLanguage.h"
#include "game/logic/MapInput.h"
#include "orvel/Math2D.h"
#include "sun_vale/scene/RenderableSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game::sun_vale {

class MaterialSceneObject : public RenderableSceneObject, public ClickableMapObject
{
public:
    MaterialSceneObject();
    explicit MaterialSceneObject(const std::string& name);
    ~MaterialSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    bool is_visible() const override { return visible(); }
    // On from construction; not saved. While off, the pointer passes the
    // object over (it is neither hovered nor clicked) though it is drawn.
    bool is_input_enabled() const override { return input_enabled_; }
    void set_input_enabled(bool enabled) { input_enabled_ = enabled; }
    bool inside(const orvel::math::Point2<int>& point) const override;
    std::string cursor() const override { return cursor_; }
    void on_over() override;
    void on_leave() override;
    void on_click(const orvel::math::Point2<int>& point) override;
    void on_release(const orvel::math::Point2<int>& point) override;

    bool hovered() const { return hovered_; }
    bool cursor_saved() const { return cursor_saved_; }
    const boost::shared_ptr<Kiln::Image>& input_image() const { return input_image_; }
    const orvel::math::Vector2<int>& input_offset() const { return input_offset_; }

protected:
    // Runs a compiled list for the object's scene; an empty list runs nothing.
    void run_actions(const ActionVector& actions);

    ActionVector click_actions_;
    ActionVector over_actions_;
    ActionVector leave_actions_;

private:
    void leave_if_hovered();

    std::string cursor_ = "normal";
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> click_properties_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> over_properties_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> leave_properties_;
    bool cursor_saved_ = false;
    bool hovered_ = false;
    bool input_enabled_ = true;
    boost::shared_ptr<Kiln::Image> input_image_;
    orvel::math::Vector2<int> input_offset_;
};

} // namespace orvel::kiln_game::sun_vale
