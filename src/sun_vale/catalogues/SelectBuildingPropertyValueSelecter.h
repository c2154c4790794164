#pragma once
// The developer property window's pick of buildings on the game screen. While
// a pick runs, a full-window overlay takes every input event: the building
// under the cursor is lifted by (-3, -3) to the top deep level and labelled
// with its name, the buildings the parameter already names are framed, a
// click adds the lifted building to them and ends the pick, Escape cancels
// it. The keyboard focus and the cursor settings (kind 0, custom cursors off)
// are the overlay's while it runs and restored after. Also: the fixed lists
// of the screens the scene actions open and of the building screens.
// Design mode only; main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/PropertyValueSelecter.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <set>
#include <string>

namespace orvel::kiln_game::sun_vale {

class BuildingSceneObject;
class Scene;

class SelectBuildingPropertyValueSelecter : public orvel::properties::CustomPropertyValueSelecter
{
public:
    class ObjectSelecterControl;

    ~SelectBuildingPropertyValueSelecter() override;

    // Opens the overlay over the current scene (nothing without one), framing
    // the buildings the value names; an open overlay is closed first.
    virtual void start_selection(const char* value);
    virtual void stop_selection();
    virtual bool is_selected();
    // The framed buildings' names joined by "; "; empty without an overlay.
    virtual const char* selected_value();
    // Gives the keyboard focus back to the main window first.
    virtual bool is_cancelled();

    const boost::shared_ptr<ObjectSelecterControl>& control() const { return control_; }

private:
    boost::shared_ptr<ObjectSelecterControl> control_;
    bool saved_custom_cursors_ = true;
};

class SelectBuildingPropertyValueSelecter::ObjectSelecterControl : public orvel::kiln::Control
{
public:
    ObjectSelecterControl(Scene& scene, const std::string& value);
    // Puts a lifted building back.
    ~ObjectSelecterControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& selection_text();
    bool cancelled() const { return cancelled_; }
    bool done() const { return done_; }
    const std::set<boost::shared_ptr<BuildingSceneObject>>& selection() const { return selection_; }
    boost::shared_ptr<BuildingSceneObject> hovered() const { return hovered_.lock(); }

private:
    void on_cursor(const orvel::math::Point2<int>& position);
    void put_back();

    std::string value_text_;
    bool cancelled_ = false;
    bool done_ = false;
    std::list<boost::shared_ptr<BuildingSceneObject>> buildings_;
    std::set<boost::shared_ptr<BuildingSceneObject>> selection_;
    boost::weak_ptr<BuildingSceneObject> hovered_;
};

boost::shared_ptr<SelectBuildingPropertyValueSelecter> make_select_building_selecter();
// "tasks; use_spell; stat; task_progress", flags false.
boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter> make_screen_names_selecter();
// The fifteen building screens, flags false.
boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
make_building_screen_names_selecter();

} // namespace orvel::kiln_game::sun_vale
