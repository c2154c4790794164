// Starting and continuing the game from the main menu, and the player made
// for a new game.
#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/hero/PlayerProfileObject.h"
#include "ash_hollow/menu/AHMainMenuScreen_impl.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "game/core/BaseAction.h"
#include "game/core/User.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "game/logic/LastGameInfo.h"
#include "kiln/fonts/TextMarkup.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <string>
#include <string_view>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Takes the player from the main menu into a game, either fresh or loaded, and keeps the session's
// player, saved game and high scores in step. Continuing tries a load first and falls through to a
// new game, or to a notice whose closing on_calculate later turns into one. The window polls call
// these methods in a fixed order: the player must exist and have its character set stored before
// start_new_game, which reads the set back from the session.
const char main_scene_name[] = "main";
const wchar_t automatic_user_prefix[] = L"User_";

} // namespace

// Works in three stages: the checks that can refuse, the removal of the old results and save, then
// the start and the dressing of the scene. A new check belongs in the first stage, since nothing
// after the deletion can return false.
bool AHMainMenuScreen::start_new_game(const std::wstring& hero_name, bool enter_results)
{
    sun_vale::GameSession* game_session = session();
    if (!game_session)
        return false;
    // Everything that can refuse the game is asked before a file is touched
    // or the game is started, so that a refusal leaves the player's saves.
    const boost::shared_ptr<sun_vale::Game> game = boost::dynamic_pointer_cast<sun_vale::Game>(create_game());
    // A failed cast and a game without a main scene both end up as a null scene, so one test
    // covers them.
    const boost::shared_ptr<logic::BaseScene> scene = game ? game->main_scene() : nullptr;
    if (!scene) {
        main_menu_log("No scene \"main\": the new game does not start and the saves stay");
        return false;
    }
    if (!hero_outfit_builder()) {
        main_menu_log("No hero outfit function is installed: the new game does not start and the saves stay");
        return false;
    }
    // The records are read out of last_game_info, so they must be inserted before it is dropped;
    // the welcome is refreshed last because its subject has gone.
    if (enter_results && impl_->last_game_info) {
        record_high_scores();
        impl_->last_game_info.reset();
        update_welcome();
    }
    if (game_session->user())
        game_session->delete_saved_game(game_session->user());

    game_session->start_game(game, true);
    game_session->dispatcher().dispatch(logic::BaseAction(action_id(LayerAction::start_game_intro)));
    game->update(0);
    game->set_game_mode(0);
    game->set_tutorial_enabled(false);

    const std::string set = player_character_set(game_session);
    const boost::shared_ptr<GameResources> resources = sun_vale::game_resources(*scene);
    // Without scene resources the loader stays empty and the outfit function below receives a null
    // pointer for it.
    const boost::shared_ptr<kiln::ImageLoader> loader =
        resources ? gui::make_game_resources_image_loader(resources) : boost::shared_ptr<kiln::ImageLoader>();
    // One image is shared: the hero wears it here and the default clothings are set from the same
    // object further down.
    auto image = boost::make_shared<sun_vale::SubjectImage>();
    hero_outfit_builder()(set, loader.get(), *image);
    if (const auto hero = find_scene_object<sun_vale::HeroSceneObject>(scene.get())) {
        hero->set_image(image, set);
        hero->faculty_name = "nature";
        // While the hero's start is still pending the faculty is only stored, not applied.
        if (!hero->start_pending)
            hero->apply_faculty();
        hero->name = hero_name;
    }
    release_menu_resources();
    if (const auto clothes = find_scene_object<sun_vale::ClothingsSceneObject>(scene.get()))
        sun_vale::set_default_clothings(clothes, image);
    if (const auto furniture = find_scene_object<sun_vale::FurnituresSceneObject>(scene.get()))
        sun_vale::set_default_furnitures(*furniture, scene->name());
    WebStatistics::instance().new_game();
    return true;
}

// A load has three outcomes: a game, which is started; an error text, which leads to the notice;
// or neither, which means a new game. While the notice is open a further call does nothing, so the
// load is not tried again behind it.
void AHMainMenuScreen::continue_game()
{
    sun_vale::GameSession* game_session = session();
    if (!game_session || impl_->notice)
        return;
    boost::shared_ptr<logic::BaseGame> game;
    if (game_session->user())
        game = game_session->load(game_session->user());
    if (game) {
        game_session->start_game(game, true);
        release_menu_resources();
        return;
    }
    if (!game_session->last_load_error().empty()) {
        tell_unreadable_save();
        return;
    }
    main_menu_log("Can't load game, start new");
    start_new_game(std::wstring());
}

// Only opens the notice and notes what follows; on_calculate sees it closed and starts the new
// game if the flag is set.
void AHMainMenuScreen::tell_unreadable_save()
{
    sun_vale::GameSession* game_session = session();
    if (impl_->notice || !game_session)
        return;
    // A save still in place would be deleted by the new game's first step.
    impl_->new_game_after_notice = !game_session->unreadable_save_in_place();
    main_menu_log("The saved game cannot be read (" + game_session->last_load_error() + "): " +
                  (impl_->new_game_after_notice ? "kept as .bad, a new game starts once the player was told"
                                                : "it could not be set aside, no new game starts"));
    impl_->notice = sun_vale::show_unreadable_save_notice(menu_control(), *game_session);
}

// Takes the lowest free number, gaps included: with User_0 and User_2 present the new player is
// User_1.
void AHMainMenuScreen::create_automatic_user()
{
    sun_vale::GameSession* game_session = session();
    if (!game_session)
        return;
    logic::Users& users = game_session->users();
    std::wstring name;
    for (int n = 0;; ++n) {
        name = std::wstring(automatic_user_prefix) + std::to_wstring(n);
        if (!users.exists(name))
            break;
    }
    const boost::shared_ptr<logic::User> user = users.add_user(name);
    // Both objects go in before save_user so that they are part of the first save, and
    // store_character_set later looks the player object up in this user.
    user->add_object(boost::make_shared<TutorialProfileObject>());
    user->add_object(boost::make_shared<PlayerProfileObject>());
    users.save_user(user);
    game_session->set_user(user);
    users.set_last_user(name);
}

// Saves at once, before the new game is started. Without a current player, or one lacking the
// profile object, the choice is dropped silently.
void AHMainMenuScreen::store_character_set(const std::string& set)
{
    sun_vale::GameSession* game_session = session();
    if (!game_session || !game_session->user())
        return;
    if (const auto player =
            boost::dynamic_pointer_cast<PlayerProfileObject>(game_session->user()->object("player"))) {
        player->set_character_set(set);
        game_session->users().save_user(game_session->user());
    }
}

void AHMainMenuScreen::record_high_scores()
{
    sun_vale::GameSession* game_session = session();
    if (!game_session || !game_session->high_scores() || !impl_->last_game_info)
        return;
    for (const sun_vale::HighScoreRecord& record : sun_vale::last_game_records(*impl_->last_game_info))
        game_session->high_scores()->insert(record);
}

// Called once a game has started, new or loaded. The background is released only while its
// renderable is still alive, which the weak pointer tells; the credits entries are released either
// way.
void AHMainMenuScreen::release_menu_resources()
{
    const boost::shared_ptr<GameResources> resources = menu_resources();
    if (!resources)
        return;
    if (!impl_->background.expired())
        resources->release("main_menu/background");
    resources->release("credits/credits");
    resources->release("credits/credits_image");
}

// The hero's name wins whenever there is one. Otherwise User_12 gives an empty name, while
// User_12b and a bare User_ are greeted as they stand.
std::wstring welcomed_name(const std::wstring& hero_name, const logic::User& user)
{
    if (!hero_name.empty())
        return hero_name;
    const std::wstring& name = user.name();
    const std::wstring_view prefix = automatic_user_prefix;
    // The size test comes first because a bare prefix has no character after it, and the digit
    // search would then find nothing wrong and take it for a generated name.
    const bool made_by_the_game = name.size() > prefix.size() && name.starts_with(prefix) &&
                                  name.find_first_not_of(L"0123456789", prefix.size()) == std::wstring::npos;
    return made_by_the_game ? std::wstring() : name;
}

} // namespace orvel::kiln_game::ash_hollow
