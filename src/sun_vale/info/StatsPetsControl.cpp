/*
 * Lays out one row of slot pictures and puts an icon with a tooltip on the leading slots for the
 * pets the hero owns. The constructor reads the layout, loads the slot picture and then walks the
 * catalogue once, placing icons and counting slots. The icons are child controls with fixed
 * places, while the slot positions are worked out anew at each draw from the fields that the
 * layout updaters change. Both use slot_step, which keeps icon and slot of the same index together
 * for the layout read at construction.
 */
#include "sun_vale/info/StatsPetsControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Point2;
using orvel::math::Vector2;

const std::string pets_manager_id = "common_property_manager_id";
const std::string pets_text_manager_id = "lang_property_manager_id";

orvel::kiln::Control* seeded_pets_control(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions({window_width(), window_height()});
    return &control;
}

// The pet's name and its sleep improvements, one line each, in a button
// used only as a container of spots; sized to its spots.
boost::shared_ptr<gui::ButtonWithSpots> pet_tooltip_content(const PetsSceneObject::PetDataProp& pet,
                                                            const std::string& path, const Scene& scene)
{
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts = game_font_loader(scene);
    content->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/pet_names/@" + pet.name),
                                                              path + "/title", pets_manager_id, fonts, true),
                      0);
    // A pet without sleep improvements gets its name alone, without the heading of an empty list.
    if (!pet.skills_sleep.empty()) {
        content->add_spot(boost::make_shared<gui::TextButtonSpot>(
                              screen_text("root/common_info_tooltip/@improve_text_sleep"), path + "/improve_text",
                              pets_manager_id, fonts, true),
                          0);
        orvel::kiln::KilnPropertyHolder holder(path, pets_manager_id);
        // All skill lines share the design at "/improve_param", so each is pushed down by its
        // index times this pitch: with 20 the third line lies 40 below the first.
        const int pitch = holder.int_value("skills_lines_offset", 20);
        int line = 0;
        for (const auto& [skill, amount] : pet.skills_sleep) {
            orvel::TextParams params;
            params.set_text(L"%param_name%", screen_text("root/skill_names/@" + skill));
            // The amount is shown as a whole number, whatever fraction the catalogue holds.
            params.set_int(L"%count%", round_for_text(amount));
            auto spot = boost::make_shared<gui::TextButtonSpot>(
                screen_text("root/common_info_tooltip/@improve_param", params), path + "/improve_param",
                pets_manager_id, fonts, true);
            spot->set_offset({0, line * pitch});
            content->add_spot(spot, 0);
            ++line;
        }
    }
    // The size is the extent between the outermost corners, not the distance from the origin:
    // spots from (10, 5) to (210, 85) give 200 by 80. It can be taken only after the last spot is
    // added, and a negative extent becomes 0.
    const Point2<int> top_left = content->spots_top_left();
    const Point2<int> bottom_right = content->spots_bottom_right();
    const int width = bottom_right.x - top_left.x;
    const int height = bottom_right.y - top_left.y;
    content->set_dimensions({width > 0 ? width : 0, height > 0 ? height : 0});
    return content;
}

} // namespace

// The members are initialised in the order of their declaration, so the control is seeded and the
// holder built before the title is given the same control. The updaters registered on the holder
// write to slots_start, slots_dx and icon_offset, which therefore have to stay at a fixed address;
// the record on the heap sees to that.
struct StatsPetsControl::Impl
{
    Impl(StatsPetsControl& control, Scene& town, const std::string& path)
        : scene(&town),
          holder(seeded_pets_control(control), path, Point2<int>(0, 0),
                 orvel::math::Dimensions2<int>(window_width(), window_height()), pets_manager_id),
          title(&control, path + "/title", game_font_loader(town), "root/common/@pets_title", pets_manager_id,
                pets_text_manager_id)
    {
    }

    // Distance from the left edge of one slot to that of the next: a picture 64 wide and a
    // slots_dx of 6 give 70. A negative slots_dx makes the slots overlap.
    int slot_step() const { return (slot_picture ? slot_picture->GetWidth() : 0) + slots_dx; }

    Scene* scene;
    orvel::kiln::PropertyControlHolder holder;
    boost::shared_ptr<Kiln::Image> slot_picture;
    Vector2<int> slots_start{0, 0};
    int slots_dx = 0;
    Vector2<int> icon_offset{0, 0};
    orvel::kiln::TextSpotProp title;
    std::vector<boost::shared_ptr<orvel::kiln::StaticImage>> icons;
    // Sum of the sub-group counts over the groups, not the number of slots drawn, which can be
    // higher.
    unsigned slots = 0;
};

StatsPetsControl::StatsPetsControl(const std::string& path, Scene& scene)
    : impl_(std::make_unique<Impl>(*this, scene, path))
{
    using orvel::properties::make_value_updater;
    Impl& impl = *impl_;
    // Each call returns the present value and registers the field for later ones; the field's own
    // default stands in when the property is absent.
    impl.slots_start = impl.holder.value("slots_start_offset", impl.slots_start, make_value_updater(&impl.slots_start));
    impl.slots_dx = impl.holder.int_value("slots_dx", impl.slots_dx, make_value_updater(&impl.slots_dx));
    impl.icon_offset = impl.holder.value("pets_image_offset", impl.icon_offset, make_value_updater(&impl.icon_offset));

    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    // Has to come before the icons are placed, since the picture's width is part of the step
    // between them. This node is local, so a picture named later is not picked up.
    orvel::kiln::KilnPropertyHolder slot(path + "/slot_background", pets_manager_id);
    const std::string slot_name = slot.value("path", std::string());
    if (resources && !slot_name.empty())
        impl.slot_picture = resources->image(slot_name);

    // Without a catalogue the panel keeps its title but has no icons and a slot count of 0.
    const PetsSceneObject* pets = scene.pets.get();
    if (!pets)
        return;
    // Runs on across the groups, so that they share one row; it moves only for an owned pet, which
    // leaves no gap for the others.
    int x = impl.slots_start.x;
    const int y = impl.slots_start.y;
    for (const std::string& group : pets->group_names()) {
        const unsigned count = pets->group_item_count(group);
        for (unsigned i = 0; i < count; ++i) {
            // The hero's pets only: the slots (one per sub-group, whose pets
            // exclude each other) are the room for them, and the tooltips
            // tell what a night with the pet gives.
            const PetsSceneObject::PetPtr pet = pets->item_at(group, i);
            if (!pet || !pets->contains(group, pet->name))
                continue;
            // The panel is passed as the parent, which is why the destructor has to detach each
            // icon.
            auto icon = boost::make_shared<orvel::kiln::StaticImage>(this);
            const boost::shared_ptr<Kiln::Image> picture =
                resources ? resources->image("gui/icons/pets/pets/pets/" + pet->name + "_normal")
                          : boost::shared_ptr<Kiln::Image>();
            // A pet whose picture is not found still takes its place in the row and gets its
            // tooltip; only the size is left unset.
            icon->set_image(picture);
            if (picture)
                icon->set_dimensions({picture->GetWidth(), picture->GetHeight()});
            // With a start of 20, a step of 70 and an icon offset of 5, the second icon stands at
            // x = 20 + 70 + 5 = 95.
            icon->set_position({x + impl.icon_offset.x, y + impl.icon_offset.y});
            icon->set_tooltip(make_content_tooltip(scene, pet_tooltip_content(*pet, path + "/tooltip", scene)));
            // A missing slot picture leaves only the gap between the slots
            // (and the icons) rather than stacking them.
            x += impl.slot_step();
            impl.icons.push_back(icon);
        }
        // Counted whether or not a pet of the group is owned, so empty slots show the room that is
        // left.
        std::vector<std::string> sub_groups;
        pets->sub_groups(group, sub_groups);
        impl.slots += static_cast<unsigned>(sub_groups.size());
    }
}

// The icons are shared and handed out by pet_icons, so one may outlive the panel; they are
// detached while their parent still exists.
StatsPetsControl::~StatsPetsControl()
{
    for (const auto& icon : impl_->icons)
        icon->detach();
}

// The title comes first and does not depend on the slot picture. The icons are not painted here,
// being controls of their own.
void StatsPetsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (impl_->title.spot() && impl_->title.spot()->visible())
        impl_->title.spot()->on_draw(*graphics);
    if (!impl_->slot_picture)
        return;
    for (const Point2<int>& at : slot_positions())
        graphics->DrawImage(impl_->slot_picture.get(), at.x, at.y);
}

const std::vector<boost::shared_ptr<orvel::kiln::StaticImage>>& StatsPetsControl::pet_icons() const
{
    return impl_->icons;
}

unsigned StatsPetsControl::slot_count() const
{
    return impl_->slots;
}

// Takes the larger of the icon and slot counts so that no icon stands without a slot: 3 icons and
// 2 slots give 3 positions. With a start of 20 and a step of 70 these are x = 20, 90 and 160, all
// at the same y.
std::vector<Point2<int>> StatsPetsControl::slot_positions() const
{
    const std::size_t shown = std::max<std::size_t>(impl_->icons.size(), impl_->slots);
    std::vector<Point2<int>> positions;
    int x = impl_->slots_start.x;
    for (std::size_t i = 0; i < shown; ++i) {
        positions.emplace_back(x, impl_->slots_start.y);
        x += impl_->slot_step();
    }
    return positions;
}

boost::shared_ptr<orvel::kiln::Tooltip> make_content_tooltip(const Scene& scene,
                                                             const boost::shared_ptr<orvel::kiln::Control>& content)
{
    const std::string design = "root/common/tooltips/tooltip";
    orvel::kiln::KilnPropertyHolder frame(design, pets_manager_id);
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(design, pets_manager_id);
    const std::string frame_image = frame.value("frame_image", std::string());
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    // Without resources or a frame name the tooltip is given a null frame and still shows its
    // content.
    tooltip->set_frame_image(resources && !frame_image.empty() ? resources->image(frame_image)
                                                               : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    return tooltip;
}

} // namespace orvel::kiln_game::sun_vale
