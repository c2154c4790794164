/*
 * Shows the owned pets as pictures whose tooltips follow the cursor. create_pets makes a picture
 * and a tooltip for each record, attaches both to the client, hides them and joins them in a
 * PetData. On a cursor event the picture tests the pixel under it and calls on_hover, which
 * PetData has bound to show_tooltip.
 */
#include "ash_hollow/home/screen/HomePetsView.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/screen/FurnitureTooltip.h"
#include "ash_hollow/screens/PopupKit.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string pets_client_path = "root/gui/home-customize-client";
const std::string pets_tooltip_path = pets_client_path + "/pets_tooltip";

// False for a null image, one that is not a MemoryImage, and a point outside it, so the index
// below stays within the pixels. Rows follow one another: in a picture 10 wide, point (3, 2) is
// pixel 23. The top byte of a pixel is its alpha.
bool solid_for_pet(const boost::shared_ptr<Kiln::Image>& image, int x, int y)
{
    auto* pixels = dynamic_cast<Kiln::MemoryImage*>(image.get());
    if (!pixels || x < 0 || y < 0 || x >= pixels->GetWidth() || y >= pixels->GetHeight())
        return false;
    const std::uint32_t* bits = pixels->GetBits();
    return bits && (bits[std::size_t(y) * std::size_t(pixels->GetWidth()) + std::size_t(x)] >> 24) >= 50;
}

} // namespace

PetImageControl::PetImageControl(const std::string& path)
    : orvel::kiln::StaticImage(path, texts::common_property_manager_id)
{
}

PetImageControl::~PetImageControl() = default;

orvel::kiln::AcceptResult PetImageControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult PetImageControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move)
        return false;
    bool hit = false;
    if (inside(move->position())) {
        // Turns the event's position into one within the picture: a move at (130, 80) over a
        // control at (100, 50) tests pixel (30, 30).
        const orvel::math::Point2<int> at = absolute_position();
        hit = solid_for_pet(image(), move->position().x - at.x, move->position().y - at.y);
    }
    // Also called with false when the cursor is outside or over a clear pixel, which is what hides
    // the tooltip again.
    if (on_hover)
        on_hover(hit);
    return hit;
}

PetData::PetData(const boost::shared_ptr<PetImageControl>& image_,
                 const boost::shared_ptr<orvel::kiln::Tooltip>& tooltip_)
    : image(image_), tooltip(tooltip_)
{
    // The handler captures this, so a PetData must stay at its address and must not be copied in
    // place of the original; create_pets therefore keeps each behind a shared pointer.
    if (image)
        image->on_hover = [this](bool shown) { show_tooltip(shown); };
}

void PetData::show_tooltip(bool shown)
{
    // While disabled, a call neither shows nor hides the tooltip. Code that clears the flag while
    // the tooltip is visible has to hide it itself.
    if (enabled && tooltip)
        tooltip->set_visible(shown);
}

void PetData::set_image_visible(bool visible)
{
    if (image)
        image->set_visible(visible);
}

// A null scene or one without a pet catalogue gives an empty list. The client is handed raw
// pointers, while the shared ones stay in the returned PetData objects.
std::vector<boost::shared_ptr<PetData>> create_pets(orvel::kiln::Control& client, sun_vale::Scene* scene)
{
    std::vector<boost::shared_ptr<PetData>> pets;
    const sun_vale::PetsSceneObject* catalogue = scene ? scene->pets.get() : nullptr;
    if (!catalogue)
        return pets;
    std::vector<sun_vale::PetsSceneObject::PetPtr> records;
    catalogue->owned_records(records);
    pets.reserve(records.size());
    orvel::kiln::KilnPropertyHolder design(pets_tooltip_path, texts::common_property_manager_id);
    // Read once, because all pet tooltips appear at the same designed place.
    const orvel::math::Point2<int> place = design.value("position", orvel::math::Point2<int>(0, 0));
    for (const auto& record : records) {
        if (!record)
            continue;
        auto picture = boost::make_shared<PetImageControl>(pets_client_path + "/pets/" + record->name);
        picture->set_image(scene_image(scene, "character/home/pets/" + record->name));
        client.attach(picture.get());
        picture->hide();
        auto tooltip = make_pet_tooltip(*scene, pets_tooltip_path, *record);
        // A pet whose tooltip could not be made still gets its picture; show_tooltip checks for
        // the missing one.
        if (tooltip) {
            tooltip->set_position(place);
            client.attach(tooltip.get());
            tooltip->hide();
        }
        pets.push_back(boost::make_shared<PetData>(picture, tooltip));
    }
    return pets;
}

} // namespace orvel::kiln_game::ash_hollow
