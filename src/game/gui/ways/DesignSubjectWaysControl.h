#pragma once
// orvel::kiln_game::gui::DesignSubjectWaysControl: the design-mode way
// designer, a full-screen control over a game view on which an author
// creates, moves, links, splits and removes the way points of one
// SubjectPointsHolder. Every edit goes straight into the property tree
// through the holder. A number key held picks the mode ("1" link, "2"
// create, "3" insert, "4" remove); any key release returns to the help
// text. A select press on a point selects it and drags it until the
// release; the arrow keys nudge the selected point by one unit.
//
// The overlay holds the point set weakly: once it is gone the overlay draws
// no points and edits nothing. A point set whose names cannot be numbered
// refuses new points; the overlay then shows that refusal in red and leaves
// the set unchanged. While shown it takes every input event that no other
// control has handled. Main thread only.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

namespace Kiln {
class Font;
}

namespace orvel::kiln_game::gui {

class SubjectPoint;
class SubjectPointsHolder;

class DesignSubjectWaysControl : public kiln::Control
{
public:
    static constexpr int kMarkerSize = 20;
    static constexpr int kSelectedMarkerSize = 22;
    // A drag moves its point only once carried farther than this.
    static constexpr int kDragThreshold = 10;

    enum Mode
    {
        kIdle = 0,
        kLinkMode = 1,
        kCreateMode = 2,
        kInsertMode = 3,
        kRemoveMode = 4
    };

    explicit DesignSubjectWaysControl(boost::weak_ptr<SubjectPointsHolder> holder);
    ~DesignSubjectWaysControl() override;

    // Added to point centres to get overlay coordinates.
    void set_offset(const orvel::math::Point2<int>& offset) { offset_ = offset; }
    const orvel::math::Point2<int>& offset() const { return offset_; }

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The first point in name order whose 20 x 20 marker holds the position.
    static boost::shared_ptr<SubjectPoint> point_at(const SubjectPointsHolder& holder,
                                                    const orvel::math::Point2<int>& position);

    int mode() const { return mode_; }
    const std::string& selected() const { return selected_; }
    const std::string& hovered() const { return hovered_; }
    bool dragging() const { return static_cast<bool>(dragged_); }
    // The refusal of the last failed edit, empty when the last edit worked.
    const std::string& error() const { return error_; }
    // The text and whether it shows in red, as on_draw shows them.
    std::string shown_text() const;
    bool text_is_red() const;
    const boost::shared_ptr<Kiln::Font>& font() const { return font_; }

private:
    void on_key_press(int key);
    void on_cursor(const orvel::math::Point2<int>& cursor);
    void on_select_press(const orvel::math::Point2<int>& cursor);
    void insert_point(SubjectPointsHolder& holder, const std::string& target);
    boost::shared_ptr<SubjectPoint> selected_point() const;

    boost::weak_ptr<SubjectPointsHolder> holder_;
    orvel::math::Point2<int> offset_{0, 0};
    boost::shared_ptr<Kiln::Font> font_;
    std::string selected_;
    std::string hovered_;
    boost::shared_ptr<SubjectPoint> dragged_;
    orvel::math::Point2<int> grab_offset_{0, 0};
    orvel::math::Point2<int> drag_start_{0, 0};
    int mode_ = kIdle;
    std::string error_;
};

} // namespace orvel::kiln_game::gui
