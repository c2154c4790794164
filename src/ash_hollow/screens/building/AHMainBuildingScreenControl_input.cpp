// The building screen's own input: the camera pans with the cursor, Escape
// leaves the building, a press clicks a character or, while a hidden-object
// task runs, takes the item under the cursor (cut out of the interior, it
// flies to its name in the panel) or counts as a miss. Leaving always goes
// through close_building_screen.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl_impl.h"

#include "ash_hollow/screens/WhirlFlyToInventorySlotRenderable.h"
#include "ash_hollow/screens/hidden/HOSPanelControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/RTImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

constexpr int input_escape_key = 27;
// Measured in camera units, not pixels: on a screen 1024 wide with an amplitude of 100, 3 units
// are about 15 pixels from the centre.
constexpr float input_pan_engagement = 3.0f;
// Alpha runs to 255, so only 252 to 255 count as a hit and soft edges do not.
constexpr int input_opaque_alpha = 252;

// The image the taken item is cut into: a render target of the device when
// the application draws through one, a memory image on the software path.
boost::shared_ptr<Kiln::Image> cut_out_target(int width, int height)
{
    Kiln::D3DInterfaceHost* host = Kiln::D3DInterfaceHost::GetApplicationHost();
    Kiln::D3DInterface* d3d = host ? host->GetCurrentInterface() : nullptr;
    boost::shared_ptr<Kiln::Image> image;
    // An interface may exist without a device behind it, so both are checked before a render
    // target is chosen.
    if (d3d && d3d->GetDevice().d3d_device())
        image = boost::make_shared<Kiln::RTImage>(d3d);
    else
        image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    return image;
}

// Inside the image and at least nearly opaque there.
bool opaque_at(const orvel::math::Point2<int>& point, Kiln::Image* image)
{
    // The bounds are checked before the pixel is read; in an image 40 wide, x may be 0 to 39.
    if (!image || point.x < 0 || point.y < 0 || point.x >= image->GetWidth() || point.y >= image->GetHeight())
        return false;
    return image->GetPixel(point.x, point.y).mAlpha >= input_opaque_alpha;
}

} // namespace

orvel::kiln::AcceptResult AHMainBuildingScreenControl::accepts(const orvel::kiln::events::Event&)
{
    // Takes every event without looking at it; the sorting out is left to handle.
    orvel::kiln::AcceptResult result;
    return result.set(true);
}

orvel::kiln::HandleResult AHMainBuildingScreenControl::handle(const orvel::kiln::events::Event& event)
{
    Impl& d = *impl_;
    // Events someone else has handled, and everything after leaving has begun, are passed over
    // with an empty result.
    if (event.handled() != 0 || d.closing)
        return {};
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        pan_camera_(move->position());
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // Escape works in a read-only building and during the fades too, unlike a press, which
        // needs the screen open and writable.
        if (key->key() == input_escape_key)
            close_building_screen();
    } else if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (!d.read_only && is_opened())
            press_(press->position());
    }
    // Reached for other events as well, so an unused key or an ignored press is still reported as
    // handled.
    return true;
}

void AHMainBuildingScreenControl::pan_camera_(const orvel::math::Point2<int>& cursor)
{
    Impl& d = *impl_;
    if (!d.parallax_enabled || !d.interior || !d.interior->animation() || d.camera_switch_pending)
        return;
    const float half = static_cast<float>(dimensions().width) / 2.0f;
    // Guards the division below against a screen that has no width yet.
    if (half <= 0)
        return;
    // Maps the cursor to -camera_amp at the left edge, 0 in the middle and +camera_amp at the
    // right. With a width of 1024 and an amplitude of 100, x = 768 gives (768 - 512) / 512 * 100 =
    // 50.
    const float offset = (static_cast<float>(cursor.x) - half) / half * d.camera_amp;
    // Panning starts only once the cursor has come near the middle. Without this the camera would
    // jump aside on the first move if the cursor began near an edge. Once set, the flag is not
    // cleared here.
    if (!d.pan_engaged && std::fabs(offset) < input_pan_engagement)
        d.pan_engaged = true;
    orvel::kiln::a3d::Camera* camera = d.interior->animation()->current_camera;
    if (!camera || !d.pan_engaged)
        return;
    auto& placement = camera->transformation();
    // The x is computed from the centre each time, not added to the last position, so repeated
    // moves cannot drift. The sign is reversed: an offset of 50 puts the camera 50 below the
    // centre x. Height and depth stay as they were.
    placement.set_position({d.camera_center_x - offset, placement.position.y, placement.position.z});
}

void AHMainBuildingScreenControl::press_(const orvel::math::Point2<int>& cursor)
{
    Impl& d = *impl_;
    // Hiding the tooltip does not use up the press, which goes on to the characters or items
    // below.
    if (d.helps->no_money_tooltip())
        d.helps->hide_no_money_help();
    const bool hos_running = d.hos_task && d.hos_task->is_active();
    // Characters can be clicked only when no hidden-object task is active, no tab selector exists
    // and no dialog is up. During a task the press therefore goes straight to the item search.
    if (!hos_running && !d.tab_selector && d.scene && !d.scene->dialogs().has_dialog() && d.characters) {
        const orvel::math::Point2<int> origin = absolute_position();
        // Tries the records in order and clicks the first whose picture is opaque under the
        // cursor; returns whether one was hit.
        const auto clicked = [&](BuildingCharacters::Records& records, bool quest) {
            for (const BuildingCharacters::CharacterRecord& record : records) {
                if (record.name.empty() || !record.spot || !record.input_enabled || record.deactivated)
                    continue;
                // The spot's current image is preferred; the record's own is created only when the
                // spot has none.
                boost::shared_ptr<Kiln::Image> image = record.spot->image();
                if (!image && record.image)
                    image = record.image->create_image();
                const Kiln::Rect& rect = record.spot->rectangle();
                // Turns the screen position into a pixel of the image: cursor x 300, origin 0 and
                // rectangle x 250 give 50. A transparent pixel lets the press through to the next
                // record.
                if (!opaque_at({cursor.x - origin.x - rect.mX, cursor.y - origin.y - rect.mY}, image.get()))
                    continue;
                // A copy: the actions may add records.
                const BuildingCharacters::CharacterRecord chosen = record;
                d.characters->click(chosen, quest);
                return true;
            }
            return false;
        };
        // Quest characters come first, and only in quests mode; the simple ones are tried if none
        // of those was hit. A hit ends the press.
        if ((d.quests_mode && clicked(d.characters->quest_characters(), true)) ||
            clicked(d.characters->simple_characters(), false))
            return;
    }
    // Without a running, incomplete task the press ends here silently, so it does not count as a
    // miss.
    if (!hos_running || d.hos_task->is_complete() || !d.interior || !d.interior->animation())
        return;
    // The filter admits only items the task still wants, so pressing any other object finds
    // nothing and is treated as a miss.
    const orvel::kiln::a3d::Object* item =
        d.interior->pick(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                         [this](const orvel::kiln::a3d::Object* object, const Kiln::Color&) {
                             return hos_pick_filter(object);
                         });
    if (!item) {
        if (d.scene)
            sun_vale::play_sound("hos_miss_click", *d.scene, false);
        return;
    }
    // Copies: taking the item may change the interior's objects.
    const std::string name = item->name();
    // Read before take_item below, while the name is still in the panel. The text position is
    // relative to the panel: text at (40, 12) in a panel at (300, 700) gives the target (340,
    // 712).
    const orvel::math::Point2<int> text = d.hos_panel->text_renderer_position(name);
    const orvel::math::Point2<int> panel = d.hos_panel->absolute_position();
    // Must come before the item is hidden, because the flying picture is rendered from the
    // interior as it stands.
    start_disappearing_effect(*item, {text.x + panel.x, text.y + panel.y});
    d.hos_task->item_found(name);
    d.hos_panel->take_item(name);
    // Hidden through the registry rather than directly, so that the screen can put the object back
    // when it is destroyed.
    d.hidden_objects.set_visible(d.interior->animation().get(), const_cast<orvel::kiln::a3d::Object*>(item), false);
    if (d.scene)
        sun_vale::play_sound("hos_item_taken", *d.scene, false);
}

bool AHMainBuildingScreenControl::hos_pick_filter(const orvel::kiln::a3d::Object* object) const
{
    const Impl& d = *impl_;
    // Checks the task again for itself, so it also gives a plain no for a null object or when no
    // task is active.
    return object && d.hos_task && d.hos_task->is_active() && d.hos_task->is_item_wanted(object->name());
}

void AHMainBuildingScreenControl::start_disappearing_effect(const orvel::kiln::a3d::Object& object,
                                                           const orvel::math::Point2<int>& target)
{
    Impl& d = *impl_;
    const boost::shared_ptr<orvel::kiln::a3d::Animation> interior =
        d.interior ? d.interior->animation() : nullptr;
    if (!interior)
        return;
    // The object is looked up again by name to get a shared pointer for the temporary animation;
    // if several share the name, the first is used.
    std::vector<boost::shared_ptr<orvel::kiln::a3d::Object>> found;
    interior->find_objects(object.name(), found);
    if (found.empty())
        return;
    // The item alone, seen through the interior's camera.
    orvel::kiln::a3d::Animation alone;
    // Shares the interior's object instead of cloning it; the cameras and time are the interior's
    // too, so the cut-out matches what is on the screen.
    alone.objects = {found.front()};
    alone.cameras = interior->cameras;
    alone.current_camera = interior->current_camera;
    alone.current_camera_name = interior->current_camera_name;
    alone.untransformed = interior->untransformed;
    const float time = d.interior->time();
    const orvel::kiln::a3d::Animation::Rect box = alone.dimensions(time);
    const int width = static_cast<int>(box.right - box.left);
    const int height = static_cast<int>(box.bottom - box.top);
    // The sizes are cut to whole pixels, so a box 0.8 wide becomes 0. No effect is made then, but
    // press_ still takes the item.
    if (width <= 0 || height <= 0)
        return;
    const boost::shared_ptr<Kiln::Image> image = cut_out_target(width, height);
    {
        // The block ends the drawing and destroys the graphics object before the image is handed
        // on.
        Kiln::Graphics graphics(image.get());
        graphics.BeginDraw();
        graphics.SetLinearBlend(true);
        // Shifting by the negative corner puts the box at the image's origin: a box starting at
        // (300, 200) is drawn from (0, 0).
        alone.render_at(graphics, -box.left, -box.top, time, 1.0f, 255, 255, 255, 255, -1);
        graphics.EndDraw();
    }
    orvel::kiln::KilnPropertyHolder design("root/gui/disappearing_effect", "common_property_manager_id");
    const float speed = design.float_value("speed", 20.0f);
    const float accel = design.float_value("accel", 10.0f);
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int offset_x = app ? app->GameAreaOffset().x : 0;
    // The game area's offset is added to x only; without an application it counts as 0.
    const orvel::math::Point2<int> start(static_cast<int>(box.left) + offset_x, static_cast<int>(box.top));
    auto flying =
        boost::make_shared<WhirlFlyToInventorySlotRenderable>(orvel::math::Dimensions2<int>(20, 20), image, start,
                                                              target, speed, accel);
    // Without a scene or dispatcher nothing is sent to be drawn, yet the effect is still stored
    // below.
    if (d.scene)
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*d.scene))
            dispatcher->dispatch(AddRenderableEvent(flying, 1, 0));
    d.flying_item = flying;
}

// Tells the scene first, then shuts off input, sound, tutorial action and tab selector, and closes
// the screen last if nothing has done so yet. It works without a scene.
void AHMainBuildingScreenControl::close_building_screen()
{
    Impl& d = *impl_;
    if (d.scene) {
        auto leave = boost::make_shared<NamedProperties>("close_building_screen");
        leave->set_value("action_delay", -1.0f);
        sun_vale::dispatch_custom_actions(sun_vale::ActionVector{leave}, d.scene);
        d.scene->dialogs().clear();
    }
    // Set before close() is reached, so handle ignores input from here on.
    d.closing = true;
    d.helps->set_closing(true);
    if (d.ambient_player)
        d.ambient_player->stop();
    // Only marks the pop-ups for dropping; they stay alive through this call.
    d.drop_helps_pending = true;
    if (const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(d.scene))
        if (tutorial->has_active_action())
            tutorial->deactivate_action();
    d.tab_selector_mover.hide("tab_selector_control");
    // A screen that no building opened (or whose building has already let
    // it go) closes by itself.
    if (!is_closing() && !is_closed())
        close();
}

// Tells whether leaving was asked for through close_building_screen; is_closing is a separate
// question.
bool AHMainBuildingScreenControl::closing() const
{
    return impl_->closing;
}
bool AHMainBuildingScreenControl::pan_engaged() const
{
    return impl_->pan_engaged;
}
// Null until the first item has been cut out.
const boost::shared_ptr<WhirlFlyToInventorySlotRenderable>& AHMainBuildingScreenControl::flying_item() const
{
    return impl_->flying_item;
}

} // namespace orvel::kiln_game::ash_hollow
