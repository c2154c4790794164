#pragma once
// The pieces both layers' inventory screens lay their grid out with: the
// count label of a slot, which takes no room and is never hit, and the
// arranger's view of a cell, which moves the picture and its label together.
// Both hold only weak or unowned references. Main thread only.
#include "game/gui/renderables/Arranger.h"
#include "kiln/graphics/Color.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace Kiln {
class Font;
}

namespace orvel::kiln_game::sun_vale {

class InventoryIndexRenderable : public SceneObjectRenderableInterface
{
public:
    // The game resources keep the font alive; without one nothing is drawn.
    InventoryIndexRenderable(std::wstring text, Kiln::Font* font, const Kiln::Color& color);

    void set_position(const orvel::math::Point2<int>& position) override { position_ = position; }
    orvel::math::Point2<int> position() const override { return position_; }
    orvel::math::Dimensions2<int> dimensions() const override { return {0, 0}; }
    bool inside(const orvel::math::Point2<int>&) const override { return false; }
    const std::wstring& text() const { return text_; }

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    std::wstring text_;
    Kiln::Font* font_ = nullptr;
    Kiln::Color color_;
    orvel::math::Point2<int> position_;
};

class SceneObjectRenderableArrangerItem : public gui::ArrangerItem
{
public:
    SceneObjectRenderableArrangerItem(const boost::shared_ptr<SceneObjectRenderableInterface>& icon,
                                      const boost::shared_ptr<InventoryIndexRenderable>& label,
                                      const orvel::math::Vector2<int>& label_offset);

    void set_position(const orvel::math::Point2<int>& position) override;
    void position(orvel::math::Point2<int>& out) override;
    void dimensions(orvel::math::Dimensions2<int>& out) override;

private:
    boost::weak_ptr<SceneObjectRenderableInterface> icon_;
    boost::weak_ptr<InventoryIndexRenderable> label_;
    orvel::math::Vector2<int> label_offset_;
};

} // namespace orvel::kiln_game::sun_vale
