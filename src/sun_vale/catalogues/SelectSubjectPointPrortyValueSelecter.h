#pragma once
// The developer property window's pick of a way point on the game screen.
// While a pick runs, a full-window overlay takes every input event and shows
// every point of the scene's active ways (the dusk set at dusk) as a 20 by 20
// marker centred on the point: the point under the cursor in white, the
// picked one in green, the others in black. A click on a marker picks that
// point (a later click picks again), a click elsewhere unpicks without
// ending, Escape cancels. Focus and cursor settings as the building pick.
// Design mode only; main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/PropertyValueSelecter.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln_game::gui {
class SubjectPoint;
class SubjectPointsHolder;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class SelectSubjectPointPrortyValueSelecter : public orvel::properties::CustomPropertyValueSelecter
{
public:
    class ObjectSelecterControl;

    ~SelectSubjectPointPrortyValueSelecter() override;

    // Nothing without a current scene or without active ways; an open
    // overlay is closed first.
    virtual void start_selection(const char* value);
    virtual void stop_selection();
    virtual bool is_selected();
    // The picked point's name; empty without an overlay or before a pick.
    virtual const char* selected_value();
    // Gives the keyboard focus back to the main window first.
    virtual bool is_cancelled();

    const boost::shared_ptr<ObjectSelecterControl>& control() const { return control_; }

private:
    boost::shared_ptr<ObjectSelecterControl> control_;
    bool saved_custom_cursors_ = true;
};

class SelectSubjectPointPrortyValueSelecter::ObjectSelecterControl : public orvel::kiln::Control
{
public:
    static constexpr int marker_size = 20;
    using PointPtr = boost::shared_ptr<gui::SubjectPoint>;

    // The overlay keeps the ways alive while it is open.
    ObjectSelecterControl(const boost::shared_ptr<gui::SubjectPointsHolder>& ways, const std::string& value);
    ~ObjectSelecterControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The first point in name order whose marker holds the position (left and
    // top inside, left + 20 and top + 20 outside).
    PointPtr point_at(const orvel::math::Point2<int>& position) const;

    const std::string& value_text() const { return value_text_; }
    bool cancelled() const { return cancelled_; }
    bool done() const { return done_; }
    PointPtr selected() const { return selected_.lock(); }
    PointPtr hovered() const { return hovered_.lock(); }

private:
    boost::shared_ptr<gui::SubjectPointsHolder> ways_;
    boost::weak_ptr<gui::SubjectPoint> selected_;
    boost::weak_ptr<gui::SubjectPoint> hovered_;
    std::string value_text_;
    bool cancelled_ = false;
    bool done_ = false;
};

boost::shared_ptr<SelectSubjectPointPrortyValueSelecter> make_select_subject_point_selecter();

} // namespace orvel::kiln_game::sun_vale
