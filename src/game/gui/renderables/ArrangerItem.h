#pragma once
// orvel::kiln_game::gui::ArrangerItem: what an arranger places: anything
// that tells its size and takes a position (its top-left corner).
// SameInterfaceArrangerItem makes any class with set_position, position and
// dimensions of those shapes an item; it holds the object without owning it.

#include "orvel/Math2D.h"

namespace orvel::kiln_game::gui {

class ArrangerItem
{
public:
    virtual ~ArrangerItem() = default;
    virtual void set_position(const orvel::math::Point2<int>& position) = 0;
    virtual void position(orvel::math::Point2<int>& out) = 0;
    virtual void dimensions(orvel::math::Dimensions2<int>& out) = 0;
    virtual void update(float) {}
};

// The object must outlive the item.
template <class T> class SameInterfaceArrangerItem : public ArrangerItem
{
public:
    explicit SameInterfaceArrangerItem(T* object) : object_(object) {}

    void set_position(const orvel::math::Point2<int>& position) override { object_->set_position(position); }
    void position(orvel::math::Point2<int>& out) override { out = object_->position(); }
    void dimensions(orvel::math::Dimensions2<int>& out) override { out = object_->dimensions(); }

private:
    T* object_;
};

} // namespace orvel::kiln_game::gui
