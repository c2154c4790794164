/*
 * Turns the property node of one dialog page into live spots, timed actions and sounds, and runs
 * them until the page ends. The constructor binds property keys to setters, which split a list
 * value into names and read one child node per name. update then drives everything from one page
 * clock: layers first, then due actions, then sounds, then the duration check. Cursor input goes
 * through a separate list of weak pointers, sorted on demand and marked stale when spots_ changes.
 * On a page change the new page's carry_over_spots must run first, then leave on the old page, and
 * only then the new page's first update, because incoming_ links these steps and update empties
 * it.
 */
#include "game/gui/dialogs/DialogPage.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPageAnimation3dSpot.h"
#include "game/gui/dialogs/DialogPageAnimationSpot.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/dialogs/DialogPageColorSpot.h"
#include "game/gui/dialogs/DialogPageExtension.h"
#include "game/gui/dialogs/DialogPageImageSpot.h"
#include "game/gui/dialogs/DialogPageSpot.h"
#include "game/gui/dialogs/DialogPageSpotMakers.h"
#include "game/gui/dialogs/DialogPageTextSpot.h"
#include "game/gui/dialogs/DialogSpotNames.h"
#include "game/gui/common/NamedProperties.h"
#include "orvel/ListText.h"
#include "orvel/NumberText.h"
#include "orvel/ValueText.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

namespace {

using orvel::kiln::KilnPropertyHolder;
using orvel::math::Point2;

// The initializer runs on the first call only, so a maker that set_spot_maker replaces or removes
// stays that way. create_spot reads the same map.
std::map<std::string, DialogPage::SpotMaker>& spot_makers()
{
    // Seeded here, not by a static object of the makers' file, so that the
    // makers are linked in with the page and exist before its first use.
    static std::map<std::string, DialogPage::SpotMaker> makers{
        {"question", question_spot_maker()}, {"button", button_spot_maker()}};
    return makers;
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> pieces;
    orvel::split_list(text, pieces);
    // An empty piece would otherwise become an entry with an empty name and a node path ending in
    // a slash.
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    return pieces;
}

template <class T> properties::PropertyHolder::Updater updater(const boost::function<void(const T&)>& setter)
{
    return properties::make_property_value_updater<T>(setter);
}

// Each search starts again from the beginning, so a piece formed by joining the two sides of a
// removal goes too: taking "root/" out of "roroot/ot/" leaves "root/", then nothing. The piece
// must not be empty, since an empty string is found at every position and the loop would not end.
void erase_all(std::string& text, const std::string& piece)
{
    for (std::string::size_type at; (at = text.find(piece)) != std::string::npos;)
        text.erase(at, piece.size());
}

// Without a registry nothing is registered, and the page works the same; the lists only offer
// choices for a key.
void register_list(const std::string& group, const std::string& name, const std::string& choices, bool several)
{
    if (properties::ValueSelecters* registry = properties::value_selecters())
        properties::value_selecters_register(*registry, group, name,
                                             properties::make_strings_selecter(choices, false, several, several));
}

} // namespace

DialogPage::DialogPage(DialogControl* dialog_control, const boost::shared_ptr<DialogResources>& resources,
                       const boost::shared_ptr<DialogPageExtension>& extension,
                       const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const std::string& path,
                       const std::string& manager_id, const ActionListReader& reader,
                       const SoundPlayer& sound_player, bool editable)
    : dialog_control_(dialog_control), resources_(resources), extension_(extension), dispatcher_(dispatcher),
      reader_(reader), sound_player_(sound_player), editable_(editable), path_(path), manager_id_(manager_id)
{
    // The values returned by these calls are dropped, so the setters are the only way a value
    // reaches the page. path_, manager_id_ and the other members the setters use are initialized
    // before the first binding. "spots" is bound ahead of "sounds" because set_sounds may look up
    // a spot with the sound's name.
    page_holder_ = std::make_unique<KilnPropertyHolder>(path_, manager_id_);
    sounds_holder_ = std::make_unique<KilnPropertyHolder>(path_ + "/sounds", manager_id_);
    actions_holder_ = std::make_unique<KilnPropertyHolder>(path_ + "/actions", manager_id_);

    page_holder_->value(std::string("spots"), std::string(),
                        updater<std::string>(boost::bind(&DialogPage::set_spots, this, boost::placeholders::_1)));
    page_holder_->float_value("duration", 0.0f,
                              updater<float>(boost::bind(&DialogPage::set_duration, this, boost::placeholders::_1)));
    page_holder_->bool_value("can_skip", true,
                             updater<bool>(boost::bind(&DialogPage::set_can_skip, this, boost::placeholders::_1)));
    page_holder_->value(std::string("input_transparancy"), std::string("unset"),
                        updater<std::string>(
                            boost::bind(&DialogPage::set_input_transparancy, this, boost::placeholders::_1)));
    sounds_holder_->value(std::string("sounds"), std::string(),
                          updater<std::string>(boost::bind(&DialogPage::set_sounds, this, boost::placeholders::_1)));
    actions_holder_->value(std::string("actions"), std::string(),
                           updater<std::string>(boost::bind(&DialogPage::set_actions, this, boost::placeholders::_1)));

    // These are the keywords create_spot compares against. A new built-in kind has to be added in
    // both places to be offered here and also be made there.
    std::string kinds = "text; color; image; baloon; animation; animation_3d; button; question";
    if (extension_) {
        const std::string more = extension_->spot_kinds();
        if (!more.empty())
            kinds += "; " + more;
    }
    register_list(path_, "spots", kinds, true);
    register_list(path_, "input_transparancy", "unset; transparent; non_transparent", false);
}

DialogPage::~DialogPage()
{
    // A handle of 0 means the sound is still counting down, so there is nothing to stop.
    for (const PageSound& sound : sounds_)
        if (sound.play_handle != 0 && sound.stop_on_page_complete)
            orvel::kiln::sound::stop_sound(sound.play_handle);
    // The updaters in the holders are bound to this raw pointer. The holders go before the
    // containers their setters write to, so that no property change can reach a half-cleared page.
    actions_holder_.reset();
    sounds_holder_.reset();
    page_holder_.reset();
    incoming_action_holders_.clear();
    spot_action_holders_.clear();
    sounds_.clear();
    layers_.clear();
}

// create_spot consults the map for "button" and "question" only, so a maker stored under another
// keyword is not called.
void DialogPage::set_spot_maker(const std::string& kind, const SpotMaker& maker)
{
    if (maker)
        spot_makers()[kind] = maker;
    else
        spot_makers().erase(kind);
}

boost::shared_ptr<DialogPageSpot>
DialogPage::create_spot(const std::string& kind, const std::string& spot_path, const std::string& manager_id,
                        DialogControl* dialog_control, const boost::shared_ptr<DialogResources>& resources,
                        const boost::shared_ptr<DialogPageExtension>& extension,
                        const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher,
                        const ActionListReader& reader, bool editable)
{
    // The built-in classes and the extension get a bare pointer that does not share ownership; the
    // registered makers get the shared one.
    DialogResources* res = resources.get();
    if (kind == "text")
        return boost::make_shared<DialogPageTextSpot>(res, dialog_control, spot_path, manager_id, editable);
    if (kind == "color")
        return boost::make_shared<DialogPageColorSpot>(res, dialog_control, spot_path, manager_id);
    if (kind == "image")
        return boost::make_shared<DialogPageImageSpot>(res, dialog_control, spot_path, manager_id, editable);
    if (kind == "baloon")
        return boost::make_shared<DialogPageBaloonSpot>(res, dialog_control, spot_path, manager_id, editable);
    if (kind == "animation")
        return boost::make_shared<DialogPageAnimationSpot>(res, dialog_control, spot_path, manager_id);
    if (kind == "animation_3d")
        return boost::make_shared<DialogPageAnimation3dSpot>(res, dialog_control, spot_path, manager_id, editable);
    if (kind == "button" || kind == "question") {
        // With its maker removed, a button or question yields an empty pointer here and is not
        // offered to the extension.
        const auto found = spot_makers().find(kind);
        if (found != spot_makers().end())
            return found->second(spot_path, manager_id, dialog_control, resources, dispatcher, reader, editable);
        return {};
    }
    // Stays empty when there is no extension or it does not fill in the pointer; set_spots then
    // skips the name.
    boost::shared_ptr<DialogPageSpot> spot;
    if (extension)
        extension->create_spot(spot, kind, res, dialog_control, spot_path, manager_id, editable);
    return spot;
}

boost::shared_ptr<KilnPropertyHolder> DialogPage::bind_spot_actions(const std::string& spot_name,
                                                                   const std::string& node_path)
{
    // boost::bind stores its own copies of the name and path, so the updater does not depend on
    // the caller's strings. The caller decides how long the holder lives.
    auto holder = boost::make_shared<KilnPropertyHolder>(node_path, manager_id_);
    holder->value(std::string("actions"), std::string(),
                  updater<std::string>(boost::bind(&DialogPage::set_spot_actions, this, boost::placeholders::_1,
                                                   spot_name, node_path)));
    return holder;
}

// Reconciles the page with the new list instead of rebuilding it. Going from names a and b to b
// and c, b is moved from old to spots_ with its state untouched, c is made, and a, still in old at
// the end, is told to die.
void DialogPage::set_spots(const std::string& value)
{
    spot_action_holders_.clear();
    std::map<std::string, boost::shared_ptr<DialogPageSpot>> old;
    old.swap(spots_);
    input_order_valid_ = false;

    for (const std::string& name : split(value)) {
        const auto kept = old.find(name);
        if (kept != old.end()) {
            spots_[name] = kept->second;
            old.erase(kept);
            continue;
        }
        // A name listed twice gets one spot: the first occurrence has already put it in spots_,
        // and a kept one has also left old by then.
        if (spots_.count(name))
            continue;
        const std::string spot_path = path_ + "/" + name;
        const std::string kind = dialog_spot_kind(name);
        boost::shared_ptr<DialogPageSpot> spot = create_spot(kind, spot_path, manager_id_, dialog_control_,
                                                             resources_, extension_, dispatcher_, reader_, editable_);
        if (!spot)
            continue;
        spot->set_alpha(0.0f);
        // Applied at once: every page is made with the dialog, and a spot
        // that shows a live control (a dialog button) must not take input
        // or draw over the pages before its own.
        spot->update(0.0f);
        layers_.add(spot, 0);
        spots_[name] = spot;
        auto holder = bind_spot_actions(name, spot_path);
        register_list(spot_path, "actions", spot_action_names(kind, extension_.get()), true);
        // An editable dialog keeps the holder so that later changes of the key still arrive;
        // otherwise it is released at the end of this pass.
        if (editable_)
            spot_action_holders_.push_back(holder);
    }
    for (auto& [name, spot] : old)
        spot->die();
}

// Replaces the spot's whole list. An edit made while the page shows therefore brings back actions
// that have already run, and those whose start time has passed run again on the next update.
void DialogPage::set_spot_actions(const std::string& value, const std::string& spot_name,
                                  const std::string& node_path)
{
    ActionList& list = timed_actions_[spot_name];
    list.clear();
    for (const std::string& entry : split(value)) {
        auto action = boost::make_shared<NamedProperties>(dialog_spot_kind(entry));
        KilnPropertyHolder holder(node_path + "/" + entry, manager_id_);
        read_spot_action(*action, holder, extension_.get());
        // Written after read_spot_action, so these two keys win over anything it stored under the
        // same names. run_spot_action finds the spot by "name", and run_timed_actions parses
        // "start_time" back from text.
        action->params["name"] = spot_name;
        action->params["start_time"] = orvel::format_float(holder.float_value("start_time", 0.0f));
        list.push_back(action);
    }
}

void DialogPage::set_input_transparancy(const std::string& value)
{
    // Unrecognized text counts as unset.
    input_transparancy_ = value == "transparent" ? kTransparent : value == "non_transparent" ? kNonTransparent : kUnset;
}

void DialogPage::set_sounds(const std::string& value)
{
    sounds_.clear();
    for (const std::string& name : split(value)) {
        KilnPropertyHolder holder(path_ + "/sounds/" + name, manager_id_);
        PageSound sound;
        sound.name = name;
        // Must not be negative: update_sounds takes a negative countdown to mean that the sound
        // has already started.
        sound.countdown = holder.float_value("start_time", 0.0f);
        std::string default_id;
        if (editable_) {
            // While editing, a sound named like a balloon spot gets its default id from the
            // balloon's text key, without the markers: "@root/intro/line_1" gives "intro/line_1".
            const auto found = spots_.find(name);
            if (found != spots_.end())
                if (auto* balloon = dynamic_cast<DialogPageBaloonSpot*>(found->second.get())) {
                    default_id = balloon->text_key();
                    erase_all(default_id, "@");
                    erase_all(default_id, "root/");
                }
        }
        sound.res_id = holder.value(std::string("res_id"), default_id);
        sound.page_complete_on_play_over = holder.bool_value("page_complete_on_play_over", false);
        sound.common = holder.bool_value("common", false);
        sound.stop_on_page_complete = holder.bool_value("stop_on_page_complete", true);
        sounds_.push_back(sound);
    }
}

void DialogPage::set_actions(const std::string& value)
{
    // The reader only fills actions_. Without a reader the list is left as it was.
    if (reader_)
        reader_(value, path_ + "/actions", manager_id_, actions_);
}

// Puts spots with the lowest deep_level first, so levels 2, 0, 1 are asked as 0, 1, 2. The list
// sort is stable, so equal levels keep the name order of spots_. Levels are read only here, and
// the result stands until spots_ changes again.
void DialogPage::rebuild_input_order()
{
    if (input_order_valid_)
        return;
    input_order_.clear();
    for (const auto& [name, spot] : spots_)
        input_order_.push_back(spot);
    auto level = [](const boost::weak_ptr<DialogPageSpot>& weak) {
        const auto spot = weak.lock();
        // An expired spot sorts to the end, and the input loops skip it.
        return spot ? spot->deep_level() : INT_MAX;
    };
    input_order_.sort([&](const auto& a, const auto& b) { return level(a) < level(b); });
    input_order_valid_ = true;
}

void DialogPage::on_position(const Point2<int>& point)
{
    rebuild_input_order();
    for (const auto& weak : input_order_) {
        // The lock keeps the spot alive while its handler runs. Spots with zero alpha are passed
        // over, so an invisible spot cannot block the ones behind it.
        const auto spot = weak.lock();
        if (spot && spot->alpha() > 0.0f && spot->on_position(point))
            return;
    }
}

bool DialogPage::on_select_press(const Point2<int>& point)
{
    rebuild_input_order();
    for (const auto& weak : input_order_) {
        const auto spot = weak.lock();
        if (spot && spot->alpha() > 0.0f && spot->on_select_press(point))
            break;
    }
    return true;
}

bool DialogPage::on_context_press(const Point2<int>& point)
{
    rebuild_input_order();
    for (const auto& weak : input_order_) {
        const auto spot = weak.lock();
        if (spot && spot->alpha() > 0.0f && spot->on_context_press(point))
            break;
    }
    return true;
}

boost::shared_ptr<DialogPageSpot> DialogPage::spot_at(const Point2<int>& point)
{
    rebuild_input_order();
    for (const auto& weak : input_order_) {
        const auto spot = weak.lock();
        if (spot && spot->alpha() > 0.0f && spot->inside(point))
            return spot;
    }
    return {};
}

void DialogPage::update(float seconds)
{
    // A completed page is frozen: its layers, clock, actions and sounds no longer advance.
    if (complete_)
        return;
    // Spots taken over from the previous page join the drawing layers here, on the first update,
    // not in carry_over_spots.
    for (auto& [name, spot] : incoming_) {
        spot->revive();
        layers_.add(spot, 0);
    }
    incoming_.clear();
    layers_.update(seconds);
    // The clock moves before the actions are checked, so an action with start time 0 runs on the
    // first update.
    page_time_ += seconds;
    run_timed_actions();
    update_sounds(seconds);
    // The guard keeps a completion set by update_sounds from being overwritten. A duration of 0
    // means no time limit; with 2.0 and steps of 0.5 the page completes on the fourth update.
    if (!complete_)
        complete_ = duration_ != 0.0f && duration_ <= page_time_;
}

void DialogPage::run_timed_actions()
{
    // The lists are not sorted by time, so each is walked in full and due actions run in list
    // order. At page time 1.0, starts of 0.5 and 1.0 run and 2.0 stays.
    for (auto entry = timed_actions_.begin(); entry != timed_actions_.end();) {
        ActionList& list = entry->second;
        for (auto action = list.begin(); action != list.end();) {
            const auto time = (*action)->params.find("start_time");
            // An action without a start time is treated as lying beyond any practical page time.
            const float start =
                time == (*action)->params.end() ? FLT_MAX : orvel::text_to_float(time->second);
            if (start <= page_time_) {
                // Held here: the action may change the lists.
                const boost::shared_ptr<NamedProperties> running = *action;
                // Removed before it runs, so each record runs once and the iterator already stands
                // on the next one.
                action = list.erase(action);
                run_spot_action(*running);
            } else {
                ++action;
            }
        }
        if (list.empty())
            entry = timed_actions_.erase(entry);
        else
            ++entry;
    }
}

void DialogPage::update_sounds(float seconds)
{
    // A countdown of zero or more means waiting, a negative one means started. With a start time
    // of 1.0 and steps of 0.4 the countdown goes 0.6, 0.2, -0.2, and the sound starts on the third
    // update.
    for (auto sound = sounds_.begin(); sound != sounds_.end();) {
        if (sound->countdown >= 0.0f) {
            sound->countdown -= seconds;
            if (sound->countdown <= 0.0f) {
                // Needed even though the value is already at or below zero: exactly 0 would pass
                // as waiting next time and play the sound again.
                sound->countdown = -1.0f;
                sound->play_handle = sound_player_ ? sound_player_(sound->res_id, sound->common) : 0;
                // A sound that did not start is dropped without completing the page, even if
                // page_complete_on_play_over is set.
                if (sound->play_handle == 0) {
                    sound = sounds_.erase(sound);
                    continue;
                }
            }
            ++sound;
            continue;
        }
        if (orvel::kiln::sound::is_sound_playing(sound->play_handle)) {
            ++sound;
            continue;
        }
        // Reached only by a sound that started in an earlier update and has since finished.
        if (sound->page_complete_on_play_over)
            complete_ = true;
        sound = sounds_.erase(sound);
    }
}

void DialogPage::run_spot_action(const NamedProperties& action)
{
    // An action that names no spot, or one this page does not hold, is ignored. A spot taken over
    // from an earlier page is known here by its prefixed name.
    const auto name = action.params.find("name");
    if (name == action.params.end())
        return;
    const auto spot = spots_.find(name->second);
    if (spot != spots_.end())
        spot->second->handle_action(action);
}

void DialogPage::carry_over_spots(int page_number, DialogPage& previous)
{
    const std::string next_actions = "/page_" + std::to_string(page_number + 1) + "_actions";
    for (const auto& [name, spot] : previous.spots_) {
        // The unsigned subtraction makes 0 wrap to the largest value, so such a spot lives on past
        // every page. When page 2 is left, a value of 2 gives 1 and the spot stays behind, while 3
        // gives 2 and it is carried over.
        const unsigned die_on = static_cast<unsigned>(spot->die_on_page()) - 1u;
        if (!(die_on >= static_cast<unsigned>(page_number)))
            continue;
        std::string new_name = name;
        std::string action_node;
        const std::string prefix = "page_";
        int first_page = 0;
        std::string rest;
        bool taken_before = false;
        // Recognizes a name that an earlier takeover has already prefixed. The part after "page_"
        // must be digits up to the next underscore, so "page_1_title" splits into 1 and "title",
        // while "page_left_title" counts as an ordinary name.
        if (name.compare(0, prefix.size(), prefix) == 0) {
            const std::string after = name.substr(prefix.size());
            const auto cut = after.find('_');
            if (cut != std::string::npos && cut > 0 &&
                after.find_first_not_of("0123456789") == cut) {
                first_page = std::atoi(after.substr(0, cut).c_str());
                rest = after.substr(cut + 1);
                taken_before = true;
            }
        }
        // The prefix is added once, and the actions stay under the node of the page that first
        // made the spot. "title" leaving page 1 becomes "page_1_title" with its actions in
        // page_1/title/page_2_actions; leaving page 2 it keeps that name and reads
        // page_1/title/page_3_actions.
        if (!taken_before) {
            new_name = prefix + std::to_string(page_number) + "_" + name;
            action_node = previous.path_ + "/" + name + next_actions;
        } else {
            std::string first_path = previous.path_;
            const auto at = first_path.rfind("/page_");
            if (at != std::string::npos)
                first_path = first_path.substr(0, at) + "/page_" + std::to_string(first_page);
            action_node = first_path + "/" + rest + next_actions;
        }
        // Keyed by the name used on the previous page, because leave looks up its own names in
        // this map; spots_ uses the new name.
        incoming_[name] = spot;
        spots_[new_name] = spot;
        input_order_valid_ = false;
        // The actions go into this page's timed lists, so their start times count from the start
        // of this page.
        auto holder = bind_spot_actions(new_name, action_node);
        // Kept apart from spot_action_holders_, which set_spots clears, so an edit of this page's
        // spot list leaves these bindings in place.
        if (editable_)
            incoming_action_holders_.push_back(holder);
    }
}

void DialogPage::leave(DialogPage* next)
{
    // Relies on next->incoming_ still being filled, that is, after carry_over_spots and before the
    // next page's first update. Without a next page every spot is told.
    for (const auto& [name, spot] : spots_)
        if (!next || !next->incoming_.count(name))
            spot->on_leave_page();
}

} // namespace orvel::kiln_game::gui
