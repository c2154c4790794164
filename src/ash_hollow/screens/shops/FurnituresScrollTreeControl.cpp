/*
 * Fills a shop tab with the pieces of one catalogue group and answers a choice in one of two ways:
 * an owned piece is put back into its place at home, any other opens a home screen for buying it.
 * place_owned_ and the closing callback only note that a rebuild is due; on_update carries it out,
 * after opening a hinted sub-group and before deleting a closed home screen. tooltip_button_
 * points into buttons_, so the two are reset together.
 */
#include "ash_hollow/screens/shops/FurnituresScrollTreeControl.h"

#include "ash_hollow/home/screen/AHHomeScreenBuyClient.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/home/screen/HomeFurnitures.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/ShopButtons.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

std::string furniture_design_path() { return sun_vale::game_screen_path("furnitures"); }

// Falls back to 1024 by 768 when there is no app object, so the home screen still gets a size.
orvel::math::Dimensions2<int> app_dimensions()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? orvel::math::Dimensions2<int>{app->EffectiveWidth(), app->EffectiveHeight()}
               : orvel::math::Dimensions2<int>{1024, 768};
}

} // namespace

FurnituresScrollTreeControl::FurnituresScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = bind_buttons_offset(*this, furniture_design_path());
}

// Without this call the unique_ptr would delete the home screen while the game screen may still
// have it as a child.
FurnituresScrollTreeControl::~FurnituresScrollTreeControl()
{
    release_home_screen_();
}

orvel::kiln::AcceptResult FurnituresScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

// Null without a scene, so a non-null result also proves that scene_ may be dereferenced; the
// methods below rely on that.
sun_vale::FurnituresSceneObject* FurnituresScrollTreeControl::furnitures_() const
{
    return scene_ ? scene_->furnitures.get() : nullptr;
}

// A piece that is not marked buy_once is listed whenever scroll_item_offered allows it. A buy_once
// piece disappears only when it has been bought and the hero no longer has it.
bool FurnituresScrollTreeControl::listed_(const Furniture& item) const
{
    const sun_vale::FurnituresSceneObject* furnitures = furnitures_();
    if (!furnitures || !scroll_item_offered(*scene_, group_name_, item.name))
        return false;
    // A piece the hero has stays, marked, so that its sub-group does not
    // vanish with its last piece bought and the player can place a piece
    // again (the plain bed after a finer one).
    if (furnitures->contains(group_name_, item.name))
        return true;
    const auto once = furnitures->bought_once_items.find(group_name_);
    return !(item.buy_once && once != furnitures->bought_once_items.end() && once->second.count(item.name) != 0);
}

bool FurnituresScrollTreeControl::owned_(const std::string& name) const
{
    const sun_vale::FurnituresSceneObject* furnitures = furnitures_();
    return furnitures && furnitures->contains(group_name_, name);
}

void FurnituresScrollTreeControl::on_init_buttons()
{
    orvel::ProfileScope profile("FurnituresScrollTreeControl::on_init_buttons()");
    // Cleared before the map that owns the data it points to, or it would dangle.
    tooltip_button_ = nullptr;
    buttons_.clear();
    const sun_vale::FurnituresSceneObject* furnitures = furnitures_();
    if (!furnitures)
        return;
    // Group headers are built closed here; on_update opens the one that is wanted.
    add_sub_grouped_buttons(
        *this, furnitures->group_item_count(group_name_),
        [&](unsigned i) { return furnitures->item_at(group_name_, i); },
        [this](const Furniture& item) { return listed_(item); }, group_buttons_, buttons_,
        [this](gui::ButtonWithSpots& button, const std::string& sub_group) {
            build_group_button_(button, sub_group, false);
        },
        [this](const Furniture& item, gui::ButtonWithSpots& button) { build_item_button_(item, button); });
    const sun_vale::RequirementsHelperSceneObject* helper = scene_->requirements_helper.get();
    // helper is read only after requirement_tab_for has named this tab. The sub-group is just
    // remembered here, and on_update toggles it once the tree is built.
    if (requirement_tab_for(*scene_, group_name_) == "furnitures" && !helper->target_sub_group().empty())
        hint_target_ = helper->target_sub_group();
}

void FurnituresScrollTreeControl::build_group_button_(gui::ButtonWithSpots& button, const std::string& sub_group,
                                                      bool open)
{
    build_shop_group_button(button, *scene_, furniture_design_path() + "/group_button",
                            "gui/icons/furnitures/sub_groups/" + sub_group,
                            sun_vale::screen_text("root/furniture_group_button_names/@" + sub_group), open);
}

void FurnituresScrollTreeControl::build_item_button_(const Furniture& item, gui::ButtonWithSpots& button)
{
    button.remove_spots();
    const std::string design = furniture_design_path() + "/button";
    add_shop_image_spot(button, *scene_, design + "/back");
    add_shop_icon_spot(button, *scene_, design + "/icon", "gui/icons/furnitures/" + item.name);
    if (owned_(item.name)) {
        add_shop_image_spot(button, *scene_, design + "/exist_icon");
    } else {
        const sun_vale::HeroSceneObject* hero = scene_->hero.get();
        // Without a hero the catalogue price is shown undiscounted.
        add_shop_price_spots(button, *scene_, design,
                             hero ? hero->discounted_price(item.price, group_name_) : item.price);
    }
    finish_shop_button(button);
}

void FurnituresScrollTreeControl::on_select(const std::string& name)
{
    const sun_vale::FurnituresSceneObject* furnitures = furnitures_();
    if (!furnitures || !furnitures->find_item(group_name_, name))
        return;
    // Worked out before the branch, as both ways reopen the same sub-group after the rebuild.
    std::string group_to_reopen = name;
    strip_trailing_number(group_to_reopen);
    if (owned_(name)) {
        place_owned_(name, group_to_reopen);
        return;
    }
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    // An earlier home screen must be detached before it goes; assigning over it would delete it
    // while it is still attached.
    release_home_screen_();
    home_screen_ = std::make_unique<AHHomeScreenControl>(scene_);
    home_screen_->set_dimensions(app_dimensions());
    auto client = boost::make_shared<AHHomeScreenBuyClient>(home_screen_.get(), scene_, group_name_, name);
    client->set_dimensions(home_screen_->dimensions());
    home_screen_->set_client(client);
    // Capturing this is sound because home_screen_, which keeps the callback, is released by this
    // control's destructor at the latest.
    home_screen_->set_finished_callback([this, group_to_reopen] { on_home_screen_closed_(group_to_reopen); });
    // The event carries a bare pointer and ownership stays here. Size, client and callback are set
    // before it, so the screen is complete when it is attached.
    if (dispatcher)
        dispatcher->dispatch(AttachControlEvent(home_screen_.get(), 0, 4));
}

void FurnituresScrollTreeControl::place_owned_(const std::string& name, const std::string& group_to_reopen)
{
    // Nothing to sell: the piece goes back into its place in the home, and
    // a piece that is no variant of a home part has no place to go to.
    std::string part;
    int number = 0;
    if (!split_variant(name, part, number))
        return;
    // There is one entry per part, so the new name replaces the piece that stood there.
    // furnitures_() is not null here, since owned_ has just found the piece in it.
    furnitures_()->placed_items[part] = name;
    rebuild_pending_ = true;
    group_to_reopen_ = group_to_reopen;
}

// Runs as a callback kept by the home screen itself, so it only hides the screen and sets flags;
// deleting the screen here would destroy the object whose callback is still running.
void FurnituresScrollTreeControl::on_home_screen_closed_(const std::string& group_to_reopen)
{
    if (home_screen_)
        home_screen_->hide();
    home_screen_closed_ = true;
    rebuild_pending_ = true;
    group_to_reopen_ = group_to_reopen;
}

void FurnituresScrollTreeControl::release_home_screen_()
{
    // The game screen holds it as a child: it lets go before the delete.
    if (home_screen_)
        home_screen_->detach();
    home_screen_.reset();
    home_screen_closed_ = false;
}

void FurnituresScrollTreeControl::on_update(float)
{
    // Only sub-groups open: a piece's own name is no group.
    if (!hint_target_.empty()) {
        if (group_buttons_.count(hint_target_) != 0)
            toggle_group(hint_target_);
        // A hint is tried once and then dropped, whether or not its group was found.
        hint_target_.clear();
    }
    if (rebuild_pending_) {
        // Cleared first, so that a rebuild asked for while init_buttons runs is kept for the next
        // update.
        rebuild_pending_ = false;
        init_buttons();
        // The sub-group may be gone if its last listed piece has dropped out of the tree.
        if (group_buttons_.count(group_to_reopen_) != 0)
            toggle_group(group_to_reopen_);
        group_to_reopen_.clear();
    }
    if (home_screen_closed_)
        release_home_screen_();
}

// Builds the header again to match its open or closed state; a name that is not in group_buttons_
// changes nothing.
void FurnituresScrollTreeControl::update_tooltip(const std::string& name, bool opened)
{
    if (const auto found = group_buttons_.find(name); found != group_buttons_.end())
        build_group_button_(*found->second, name, opened);
}


orvel::kiln::HandleResult FurnituresScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("FurnituresScrollTreeControl::handle");
    // Only buttons_ is handed over, so the sub-group headers show no tooltip.
    return orvel::kiln::HandleResult().set(follow_hover(
        *this, event, buttons_, tooltip_button_,
        [this](const ButtonData& data, const orvel::math::Point2<int>& at) { show_tooltip_(data, at); }));
}

void FurnituresScrollTreeControl::show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at)
{
    const sun_vale::FurnituresSceneObject* furnitures = furnitures_();
    const auto item = furnitures ? furnitures->find_item(group_name_, data.name) : nullptr;
    if (!item)
        return;
    const std::string design = furniture_design_path() + "/tooltip";
    gui::SpotsPanel panel;
    // The big icon is looked up in a folder of the group, unlike the button's icon, which sits
    // directly under furnitures.
    add_tooltip_head(panel, *scene_, design, sun_vale::screen_text("root/furniture_names/@" + item->name),
                     "gui/icons/furnitures/" + group_name_ + "/" + item->name + "_big");
    add_skills_and_sleep_lines(panel, *scene_, design, item->skills, item->skills_sleep);
    if (const boost::shared_ptr<TooltipContentControl> content = tooltip_content(panel))
        show_shop_tooltip(*this, content, at);
}

} // namespace orvel::kiln_game::ash_hollow
