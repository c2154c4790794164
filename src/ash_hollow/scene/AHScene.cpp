/*
 * Adapts the first layer's town scene to the second layer. The create hooks choose which scene
 * objects are made, and activate routes the layer's actions to handle_layer_action until
 * deactivate. Each on_update polls the views held in Impl and releases those that have ended. The
 * end of the outro leads to start_game_over, whose message box is moved in and, once closed, out
 * again by the mover that on_update drives.
 */
#include "ash_hollow/scene/AHScene.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"
#include "ash_hollow/hero/AHHeroSceneObject.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/home/AHInventorySceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/AHSceneObjectsCreator.h"
#include "ash_hollow/scene/AHScene_impl.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/tasks/AHTasksSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHScene, 2> ah_scene_registration("class orvel::kiln_game::ash_hollow::AHScene");

// The key of the box in the mover: add_control, show, hide and the state queries must all use the
// same one.
const char* const game_over_mover_name = "game_over_message_box_screen";

} // namespace

AHScene::AHScene() : impl_(std::make_unique<Impl>(*this))
{
    set_objects_creator(boost::make_shared<AHSceneObjectsCreator>());
}

// Installs the same creator as the default constructor, so a named scene and an unnamed one get
// the same kinds of objects.
AHScene::AHScene(const std::string& name) : Scene(name), impl_(std::make_unique<Impl>(*this))
{
    set_objects_creator(boost::make_shared<AHSceneObjectsCreator>());
}

AHScene::~AHScene() = default;

void AHScene::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    Scene::write(stream);
}

void AHScene::read(orvel::io::IStream& stream)
{
    // The returned version is not needed: only the first layer's block follows, so every accepted
    // version is read alike.
    orvel::io::read_version(stream, "IO", io_version);
    Scene::read(stream);
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_quests()
{
    // The quests stay the first layer's class, unlike the tasks made below.
    return boost::make_shared<sun_vale::QuestsSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_tasks()
{
    return boost::make_shared<AHTasksSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_hero()
{
    return boost::make_shared<AHHeroSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_duel_opponents()
{
    return boost::make_shared<AHDuelOpponentsSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_spells()
{
    return boost::make_shared<AHSpellsSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_inventory()
{
    return boost::make_shared<AHInventorySceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> AHScene::create_tutorial()
{
    // Left empty because AHSceneBuilder::build_scene adds an AHTutorialSceneObject itself; one
    // made here as well could leave the scene with two.
    return {};
}

boost::shared_ptr<sun_vale::BuildingScreensFactory> AHScene::create_building_screens_factory()
{
    return boost::make_shared<AHBuildingScreensFactory>();
}

boost::shared_ptr<AHMessagesSceneObject> AHScene::messages() const
{
    return AHMessagesSceneObject::find(this);
}

boost::shared_ptr<BonusesSceneObject> AHScene::bonuses_object() const
{
    return BonusesSceneObject::find(*this);
}

boost::shared_ptr<AHHomeSceneObject> AHScene::home_object() const
{
    return AHHomeSceneObject::find(this);
}

bool AHScene::force_enable_scroll_items() const { return impl_->force_enable_scroll_items; }
bool AHScene::force_enable_buildings() const { return impl_->force_enable_buildings; }
const boost::shared_ptr<CutSceneView>& AHScene::cut_scene() const { return impl_->cut_scene; }
const boost::shared_ptr<CutSceneView>& AHScene::outro() const { return impl_->outro; }
const boost::shared_ptr<ItemScreenView>& AHScene::item_screen() const { return impl_->item_screen; }
const boost::shared_ptr<gui::MessageBoxControl>& AHScene::game_over_box() const { return impl_->game_over_box; }

void AHScene::activate()
{
    Scene::activate();
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*this);
    // Without a dispatcher the scene is still active but answers none of the layer's actions.
    if (!dispatcher)
        return;
    impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
    // The handler holds a bare this, so it must not be called after the scene is gone; deactivate
    // drops the registrator that the registrations were made through.
    const auto handler = [this](const logic::BaseAction& action) { handle_layer_action(action); };
    for (const LayerAction id : {LayerAction::custom_action, LayerAction::debug_print_user_profile,
                                 LayerAction::debug_enable_scroll_items, LayerAction::debug_enable_buildings,
                                 LayerAction::hide_city})
        impl_->registrator->register_action(action_id(id), handler);
}

void AHScene::deactivate()
{
    Scene::deactivate();
    impl_->registrator.reset();
}

void AHScene::on_update(float seconds)
{
    Scene::on_update(seconds);
    Impl& d = *impl_;
    if (d.cut_scene && d.cut_scene->finished()) {
        // Released before the announcement, so that whoever reacts to it already finds cut_scene()
        // empty.
        d.cut_scene.reset();
        d.announce_cut_scene(false);
    }
    if (d.outro && d.outro->finished()) {
        d.outro.reset();
        d.announce_cut_scene(false);
        // Comes last, when the outro is released and its end announced, so the box does not share
        // the screen with a running outro.
        d.start_game_over();
    }
    if (d.item_screen && d.item_screen->closed())
        d.item_screen.reset();
    // Closing spreads over several updates: hide is requested unless the mover is already hiding
    // the box, and the box is released only when the mover reports it hidden. Releasing it at once
    // would drop it before it has slid away.
    if (d.game_over_box && d.game_over_box->is_closed()) {
        if (!d.game_over_mover.is_hiding(game_over_mover_name))
            d.game_over_mover.hide(game_over_mover_name);
        if (d.game_over_mover.is_hidden(game_over_mover_name))
            d.game_over_box.reset();
    }
    // Runs after the checks, so a slide requested above already advances in this update, while the
    // end of a slide is noticed in the next one.
    d.game_over_mover.on_update(seconds);
}

void AHScene::Impl::start_game_over()
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the box still appears, with an empty text.
    const std::wstring text = skin ? skin->text("root/messages/@game_is_over") : std::wstring();
    game_over_box = sun_vale::create_message_box("ok", scene, "game_over_dialog", text, nullptr);
    const orvel::math::Dimensions2<int> box = game_over_box->content_size();
    // The box takes the size of its content first, because both positions below are worked out
    // from that size.
    game_over_box->set_dimensions(box);
    const orvel::math::Dimensions2<int> app = gui::app_effective_size();
    // Centres the box. With an application of 1024 by 768 and a box of 400 by 200, shown is (312,
    // 284) and hidden below is (312, -200).
    const orvel::math::Point2<int> shown((app.width - box.width) / 2, (app.height - box.height) / 2);
    // Uses the same layer 2 as the text of AHMessagesSceneObject, with order 1 against its 0.
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(scene))
        dispatcher->dispatch(AttachControlEvent(game_over_box.get(), 2, 1));
    // Same column as the shown place, but one full box height above the top edge, so the slide is
    // purely vertical and starts out of view.
    const orvel::math::Point2<int> hidden(shown.x, -box.height);
    game_over_mover.add_control(game_over_mover_name, game_over_box, shown, hidden);
    // The box is already attached, so it is put at its starting place before the slide begins.
    game_over_box->set_position(hidden);
    game_over_mover.show(game_over_mover_name);
}

} // namespace orvel::kiln_game::ash_hollow
