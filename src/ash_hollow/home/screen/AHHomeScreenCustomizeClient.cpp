/*
 * Runs a visit to the home: it joins the furniture control, the hero's picture with its shadow,
 * the pets, the button bar and, on demand, the info panel. The bar's callbacks show and hide these
 * parts, while the frame update refreshes the hero's picture, plays the relax animation and slides
 * the panel. Sleep spans many frames: sleep() notes the day and starts the animation, and the
 * update calls go_to_bed() when it ends, which may close the client. Callbacks hold the raw Impl
 * pointer, so the destructor takes the parts down in a set order before deleting it.
 */
#include "ash_hollow/home/screen/AHHomeScreenCustomizeClient.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/hero/AHHeroSceneObject.h"
#include "ash_hollow/home/screen/AHHomeInfoControl.h"
#include "ash_hollow/home/screen/AHHomeInterfaceControl.h"
#include "ash_hollow/home/screen/CustomizeFurnituresControl.h"
#include "ash_hollow/home/screen/HomePetsView.h"
#include "ash_hollow/home/screen/SubjectImageControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/building/MakeCharacterRun.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/NightSleep.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string customize_client_path = "root/gui/home-customize-client";

// Null when there is no scene or its interface is of another type; the home mode is then simply
// not touched.
boost::shared_ptr<AHInterfaceSceneObject> home_hud(AHScene* scene)
{
    return scene ? boost::dynamic_pointer_cast<AHInterfaceSceneObject>(scene->interface) : nullptr;
}

} // namespace

struct AHHomeScreenCustomizeClient::Impl
{
    AHHomeScreenCustomizeClient* client = nullptr;
    orvel::kiln::Control* home_screen = nullptr;
    AHScene* scene = nullptr;
    std::unique_ptr<CustomizeFurnituresControl> customize;
    std::unique_ptr<AHHomeInterfaceControl> bar;
    std::unique_ptr<SubjectImageControl> person;
    // The hero's picture and name the person was made from.
    boost::weak_ptr<sun_vale::SubjectImage> person_image;
    std::wstring person_name;
    boost::shared_ptr<Kiln::Image> shadow_image;
    orvel::math::Point2<int> shadow_position;
    std::vector<boost::shared_ptr<PetData>> pets;
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> holders;
    orvel::kiln::FakeDrawingControl shadow_layer;
    orvel::kiln::FakeDrawingControl relax_layer;
    orvel::kiln::a3d::AnimationRender relax_animation;
    // Stays set while the panel slides out, and is released by update() once the panel is hidden.
    boost::shared_ptr<AHHomeInfoControl> info;
    std::unique_ptr<sun_vale::MoveControlsController> mover;
    // Exists only when the scene has a dispatcher. While it lives, "make_app_window" rebuilds the
    // bar.
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    // The scene's day when the Sleep that started the relax was pressed;
    // -1 while no Sleep waits for its relax to end.
    std::int32_t sleep_day = -1;

    void set_cursor(const char* name) const
    {
        if (logic::ActionDispatcher* dispatcher = scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr)
            dispatcher->dispatch(SetCursorEvent(logic::set_cursor_action, name));
    }

    // Without a hero or a picture no person is made, and the other methods check for that. The
    // source picture and name are noted so that follow_hero can tell when they change.
    void create_person()
    {
        const sun_vale::HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
        if (!hero || !hero->image)
            return;
        person = std::make_unique<SubjectImageControl>(hero->image->create_image(), scene,
                                                       customize_client_path + "/person");
        person_image = hero->image;
        person_name = hero->name;
        client->attach(person.get());
    }

    // The character is made at the home's first visit, over this client:
    // the hero then has a new picture and name, which the person shows at
    // once (in its place among the client's controls).
    void follow_hero()
    {
        const sun_vale::HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
        // If the old picture has been freed, lock() gives null, which differs from the hero's
        // present one and leads to a refresh. The weak pointer thus notices a replaced picture
        // without keeping the old one alive. A person that was not made at the start is not made
        // here either.
        if (!person || !hero || !hero->image ||
            (hero->image == person_image.lock() && hero->name == person_name))
            return;
        person->show_picture(hero->image->create_image());
        person_image = hero->image;
        person_name = hero->name;
    }

    // The bar's layout follows the wide-screen mode, so a new window gets a
    // new bar (which restores the person view on its first update).
    void create_interface()
    {
        // The old bar is destroyed first, so two bars are never attached together. References
        // obtained from bar() before this point become invalid.
        bar.reset();
        bar = std::make_unique<AHHomeInterfaceControl>(scene);
        bar->on_furnitures_toggled = [this](bool shown) { customize->set_pivots_visible(shown); };
        bar->on_person_toggled = [this](bool shown) { on_person_toggled(shown); };
        // The flag is ignored: on_info_toggled goes by whether a panel exists, which holds
        // whatever state a rebuilt bar's button is in.
        bar->on_info_toggled = [this](bool) { on_info_toggled(); };
        bar->furnitures_button().hide();
        client->attach(bar.get());
    }

    void create_shadow()
    {
        auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(customize_client_path + "/subject-shadow",
                                                                          texts::common_property_manager_id);
        holders.push_back(holder);
        holder->value("position", orvel::math::Point2<int>(0, 0),
                      orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                          [this](const orvel::math::Point2<int>& at) { shadow_position = at; }));
        const std::string path = holder->value("path", std::string());
        // The condition covers both the scene and the path. If either is missing, shadow_image
        // stays null.
        if (const auto resources = scene && !path.empty() ? sun_vale::game_resources(*scene) : nullptr)
            resources->get_image(shadow_image, path);
    }

    // Hero, shadow and pets are switched together, so that no shadow is left without its hero.
    // They are hidden, not destroyed, and come back without being made again.
    void on_person_toggled(bool shown)
    {
        shadow_layer.set_visible(shown);
        if (person)
            person->set_visible(shown);
        for (const auto& pet : pets)
            pet->set_image_visible(shown);
    }

    void on_info_toggled()
    {
        // A press while the panel exists closes it. During the slide out the panel still exists,
        // so another press repeats the hiding instead of opening a second one.
        if (info) {
            close_info();
            return;
        }
        info = boost::make_shared<AHHomeInfoControl>(scene);
        info->on_close = [this] { close_info(); };
        info->on_sleep = [this] { sleep(); };
        client->attach(info.get());
        // The panel has centred itself in its constructor, so its present place is where it should
        // end up. The hidden place lies straight above: a panel at (200, 100) with height 400
        // starts at (200, -400), its lower edge just at the window's top. The shown place must be
        // read before the panel is moved there.
        const orvel::math::Point2<int> shown = info->position();
        const orvel::math::Point2<int> hidden(shown.x, -info->dimensions().height);
        mover->add_control("info_control", info, shown, hidden);
        info->set_position(hidden);
        mover->show("info_control");
        // What lies under the panel is disabled while it is open. close_info enables the same
        // controls again, so a control added to one list belongs in the other.
        customize->disable();
        if (person)
            person->disable();
        for (const auto& pet : pets)
            pet->enabled = false;
    }

    // Only starts the slide out. It is called from the panel's own button or key handling, so
    // releasing the panel here could destroy the object whose method is still running; update()
    // does it later.
    void close_info()
    {
        mover->hide("info_control");
        customize->set_enabled(true);
        if (person)
            person->set_enabled(true);
        for (const auto& pet : pets)
            pet->enabled = true;
    }

    void relax()
    {
        // A hero of another type is not told to relax, but the animation below plays all the same.
        if (auto hero = scene ? boost::dynamic_pointer_cast<AHHeroSceneObject>(scene->hero) : nullptr)
            hero->relax();
        // Rewinds the animation, which may have run to its end in an earlier relax.
        relax_animation.set_time(0);
        relax_layer.set_visible(true);
        client->attach(&relax_layer);
        // Keeps the panel's buttons out of use until update() sees the animation end and enables
        // it again.
        if (info)
            info->disable();
    }

    // The info panel's Sleep: the hero relaxes at home, and once the relax
    // is over goes to bed for the night (go_to_bed). The home tab's own
    // Sleep lies under the home screen, which takes every click, so this
    // is the one way a player has to end the day at home.
    void sleep()
    {
        // The day is noted before relax(), because a relax can carry the scene into the next
        // morning and go_to_bed could not tell if the day were read afterwards. With no scene it
        // stays -1, which means that no sleep is waiting.
        sleep_day = scene ? scene->days : -1;
        relax();
    }

    // As the home tab's Sleep: the remaining time units are set aside for
    // the night and "sleepped" is sent; then the next morning begins at
    // once (the second layer's hero ends a day only when asked, and a hero
    // left without time units would wake only at the next step) and the
    // home closes. A relax that already ran into the next morning leaves
    // the hero awake at home.
    void go_to_bed()
    {
        // With Sleep pressed on day 12, the night follows if it is still day 12, and is left out
        // if it is already day 13.
        const bool same_day = scene && scene->days == sleep_day;
        // Cleared before any return, so a later relax without Sleep does not end the day.
        sleep_day = -1;
        // same_day is false for a null scene, so the scene can be used without another check from
        // here on.
        if (!same_day || !scene->hero)
            return;
        sun_vale::NightSleep night;
        night.end_day_at_once = true;
        sun_vale::sleep_for_the_night(*scene, night);
        // Comes last, after the night is dealt with, and update() returns right after it.
        client->close_client();
    }

    // The wait cursor is sent on each draw, so it comes back if something else changes it while
    // the animation plays.
    void draw_relax(Kiln::Graphics* graphics)
    {
        if (graphics)
            relax_animation.render(*graphics);
        set_cursor("normal_wait");
    }

    void update(float seconds)
    {
        follow_hero();
        // The layer's visibility doubles as the mark that a relax is running; relaxing() reads the
        // same flag.
        if (relax_layer.visible()) {
            relax_animation.update(seconds);
            if (relax_animation.finished()) {
                // Hidden before the cursor is reset, so that no later draw_relax puts the wait
                // cursor back.
                relax_layer.hide();
                set_cursor("normal");
                if (info)
                    info->set_enabled(true);
                // Day 0 counts as a real day; only -1 means that nobody pressed Sleep. The early
                // return keeps the rest of the update from running after the close was reported.
                if (sleep_day >= 0) {
                    go_to_bed();
                    return;
                }
            }
        }
        // The mover steps first, so a panel that gets out of sight in this update is released in
        // the same one.
        mover->on_update(seconds);
        if (info && mover->is_hidden("info_control")) {
            info.reset();
            // The panel may have been closed by its own button or by Escape, without a click on
            // the bar, so the bar's button is unticked here. set_selected does not run the toggle
            // callback, so this opens nothing.
            bar->info_button().set_selected(false);
        }
    }
};

AHHomeScreenCustomizeClient::AHHomeScreenCustomizeClient(orvel::kiln::Control* home_screen, AHScene* scene)
    : impl_(new Impl)
{
    Impl& d = *impl_;
    d.client = this;
    d.home_screen = home_screen;
    d.scene = scene;
    d.customize = std::make_unique<CustomizeFurnituresControl>(this, scene);
    d.mover = std::make_unique<sun_vale::MoveControlsController>("root/common/arrive_controllers/interface_screens",
                                                                 texts::common_property_manager_id);
    if (const auto hud = home_hud(scene))
        hud->home_mode = true;
    const orvel::math::Dimensions2<int> window = gui::app_effective_size();
    d.customize->set_dimensions(window);
    d.customize->set_pivots_visible(false);
    attach(d.customize.get());
    d.shadow_layer.set_draw_function([impl = impl_](Kiln::Graphics* graphics) {
        orvel::kiln::draw_image(impl->shadow_image, graphics, impl->shadow_position.x, impl->shadow_position.y);
    });
    d.shadow_layer.set_position({0, 0});
    d.shadow_layer.set_dimensions(window);
    attach(&d.shadow_layer);
    // Shadow and person start hidden. They appear when the person button is toggled, which the
    // bar's first update does if the home object remembers it as on.
    d.shadow_layer.hide();
    d.relax_layer.set_draw_function([impl = impl_](Kiln::Graphics* graphics) { impl->draw_relax(graphics); });
    d.relax_layer.set_dimensions(window);
    d.relax_layer.hide();
    d.create_person();
    if (scene)
        d.pets = create_pets(*this, scene);
    // Made after the person and the pets, which its toggle callback shows and hides.
    d.create_interface();
    d.create_shadow();
    if (d.person)
        d.person->hide();
    if (logic::ActionDispatcher* dispatcher = scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr) {
        d.registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        d.registrator->register_action(logic::ActionId("make_app_window"),
                                       [impl = impl_](const logic::BaseAction&) { impl->create_interface(); });
    }
    // A local holder is enough: the values are read once and no updater is registered.
    orvel::kiln::KilnPropertyHolder relax_design("root/gui/relax/animation", texts::common_property_manager_id);
    const std::string animation = relax_design.value("path", std::string());
    if (scene && scene->scene_resources && !animation.empty())
        d.relax_animation.set_animation(scene->scene_resources->animation(animation));
    const auto at = relax_design.value("position", orvel::math::Point2<int>(0, 0));
    d.relax_animation.set_position(float(at.x), float(at.y));
    if (scene)
        MakeCharacterRun::offer_at_home(*scene);
    if (const auto tutorial = AHTutorialSceneObject::find(scene))
        tutorial->add_action(MakeCharacterRun::home_note);
    // Attached last, when the parts are in place. Without a home screen the client is built but
    // left unattached.
    if (home_screen)
        home_screen->attach(this);
}

AHHomeScreenCustomizeClient::~AHHomeScreenCustomizeClient()
{
    if (const auto hud = home_hud(impl_->scene))
        hud->home_mode = false;
    // Goes first, so that a new window can no longer make a bar in a client that is being taken
    // down.
    impl_->registrator.reset();
    impl_->mover.reset();
    impl_->info.reset();
    // Both layers are members of Impl attached to this client, so they must be detached before
    // delete frees them.
    impl_->relax_layer.detach();
    impl_->shadow_layer.detach();
    impl_->pets.clear();
    impl_->person.reset();
    impl_->bar.reset();
    // Goes after the bar, whose furniture callback uses it.
    impl_->customize.reset();
    delete impl_;
}

orvel::kiln::AcceptResult AHHomeScreenCustomizeClient::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult AHHomeScreenCustomizeClient::handle(const orvel::kiln::events::Event&)
{
    // Left unhandled here; AHHomeScreenControl reports cursor events as handled for the whole
    // screen.
    return false;
}

void AHHomeScreenCustomizeClient::on_update(float seconds)
{
    impl_->update(seconds);
}

CustomizeFurnituresControl& AHHomeScreenCustomizeClient::customize_control()
{
    return *impl_->customize;
}

AHHomeInterfaceControl& AHHomeScreenCustomizeClient::bar()
{
    // Valid only until the next "make_app_window" action, which replaces the bar, so callers
    // should not keep the reference.
    return *impl_->bar;
}

SubjectImageControl* AHHomeScreenCustomizeClient::person()
{
    // Null when the hero had no picture at the time the client was made.
    return impl_->person.get();
}

const std::vector<boost::shared_ptr<PetData>>& AHHomeScreenCustomizeClient::pets() const
{
    return impl_->pets;
}

const boost::shared_ptr<AHHomeInfoControl>& AHHomeScreenCustomizeClient::info() const
{
    return impl_->info;
}

bool AHHomeScreenCustomizeClient::relaxing() const
{
    return impl_->relax_layer.visible();
}

} // namespace orvel::kiln_game::ash_hollow
