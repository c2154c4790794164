#pragma once
// A thing lying at a way point of the town map for the hero to pick up.
// Hovering shows its information tooltip ("root/map_item_info/@<name>")
// beside it; a click walks the hero to its point; the arrival (or a
// "take_map_item" naming it) takes it at the next update: it announces
// "map_item_taked" with its name, goes into the scene's inventory as
// "map_item_<name>" when "inventory_slot" names a slot, and removes itself
// from the scene. The tooltip's picture is kept while its text and frame
// stay the same, so moving the pointer between items does not draw it anew.
//
// Stored block: int32 version (0; read and not examined), the material
// block, the target point. The way point, the slot and the use actions come
// from the description.
#include "game/logic/ActionLanguage.h"
#include "sun_vale/scene/MaterialSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class ImageSceneObjectRenderable;

class MapItemSceneObject : public MaterialSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    MapItemSceneObject();
    explicit MapItemSceneObject(const std::string& name);
    ~MapItemSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_over() override;
    void on_leave() override;
    void on_click(const orvel::math::Point2<int>& point) override;

    void on_custom_action(const logic::BaseAction& action);

    const std::string& subject_point() const { return subject_point_; }
    const std::string& target_point() const { return target_point_; }
    const std::string& inventory_slot() const { return inventory_slot_; }
    bool taken() const { return taken_; }
    const boost::shared_ptr<ImageSceneObjectRenderable>& info() const { return info_; }
    const ActionVector& inventory_use_actions() const { return inventory_use_actions_; }
    // How many tooltip pictures the item has drawn.
    int info_pictures_drawn() const { return info_pictures_drawn_; }

private:
    void hide_info();
    // The tooltip's picture for the text, drawn again only when the text or
    // the frame changed since the last one.
    boost::shared_ptr<Kiln::MemoryImage> info_picture(const std::wstring& text);
    void take();

    std::string subject_point_;
    std::string target_point_;
    std::string inventory_slot_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    bool taken_ = false;
    boost::shared_ptr<ImageSceneObjectRenderable> info_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> use_actions_holder_;
    ActionVector inventory_use_actions_;
    boost::shared_ptr<Kiln::MemoryImage> info_image_;
    std::wstring info_text_;
    std::string info_frame_;
    int info_pictures_drawn_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
