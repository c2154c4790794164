#pragma once
// orvel::kiln_game::gui::ButtonWithSpots: the game layers' button. It has no
// look of its own; an ordered list of spots draws it and decides where it is
// hit, each spot for each of the four button states. Each entry carries a
// state filter: 0 always, 1 only while the selected flag is set, 2 only
// while it is clear, anything else never. Adding a spot or changing a spot's
// deep level only marks the list; the next on_update sorts it once (stable,
// lowest level first), so drawing keeps the order until then. Spots may draw
// outside the button, but are hit only inside its rectangle. The button's
// destructor (and remove_spots) unhooks every spot, so a spot that outlives
// its button never points back at it. Main thread only.

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/widgets/BasicButton.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln {
class PropertyControlHolder;
}

namespace orvel::kiln_game::gui {

class ButtonWithSpots : public orvel::kiln::BasicButton
{
public:
    using State = orvel::kiln::BasicButton::State;

    // A drawable part of a button, in the button's own coordinates.
    class BaseSpot
    {
    public:
        using State = orvel::kiln::BasicButton::State;

        virtual ~BaseSpot() = default;
        virtual void update(float seconds, State state) = 0;
        virtual void draw(Kiln::Graphics* graphics, State state) = 0;
        virtual orvel::math::Point2<int> position(State state) = 0;
        virtual orvel::math::Dimensions2<int> dimensions(State state) = 0;
        virtual bool inside(const orvel::math::Point2<int>& point, State state) = 0;
        // The bounding box of all the button's spots; most spots ignore it.
        virtual void set_rect(const orvel::math::Box2<int>& rect) = 0;

        // Marks the owner for re-sorting when the level changes.
        void set_deep_level(int level);
        int deep_level() const { return deep_level_; }
        ButtonWithSpots* owner() const { return owner_; }

    private:
        friend class ButtonWithSpots;
        ButtonWithSpots* owner_ = nullptr;
        int deep_level_ = 0;
    };

    ButtonWithSpots();
    ~ButtonWithSpots() override;

    bool inside(const orvel::math::Point2<int>& point) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_dimensions_changed() override;

    // An empty pointer is ignored.
    void add_spot(const boost::shared_ptr<BaseSpot>& spot, int state_filter);
    void remove_spots();
    std::size_t spot_count() const { return spots_.size(); }
    // For inspection: the spots in drawing order.
    const boost::shared_ptr<BaseSpot>& spot(std::size_t index) const { return spots_.at(index).spot; }

    // Over every spot whatever its filter; (INT_MAX, INT_MAX) and
    // (INT_MIN, INT_MIN) without spots.
    orvel::math::Point2<int> spots_top_left();
    orvel::math::Point2<int> spots_bottom_right();

    // The toggle that chooses which filtered spots take part.
    void set_selected(bool selected) { selected_ = selected; }
    bool is_selected() const { return selected_; }
    void set_inside_by_rectangle(bool by_rectangle) { inside_by_rectangle_ = by_rectangle; }

    void set_keep_alive(const boost::shared_ptr<orvel::kiln::PropertyControlHolder>& object);
    const boost::shared_ptr<orvel::kiln::PropertyControlHolder>& keep_alive() const { return keep_alive_; }

    static void set_default_sound(const std::string& path);
    static const std::string& default_sound();

private:
    struct Entry
    {
        boost::shared_ptr<BaseSpot> spot;
        int filter = 0;
        // Equal levels keep the order of add_spot, whatever sorts came before.
        unsigned long sequence = 0;
    };

    bool matches_(const Entry& entry) const;
    State current_state_() const { return orvel::kiln::BasicButton::state(); }

    bool resort_ = false;
    unsigned long next_sequence_ = 0;
    std::vector<Entry> spots_;
    bool inside_by_rectangle_ = false;
    bool selected_ = false;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> keep_alive_;
};

} // namespace orvel::kiln_game::gui
