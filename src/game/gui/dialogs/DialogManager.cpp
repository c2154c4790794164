/*
 * Runs a queue of dialogs through one control at a time and, in design mode, edits their page
 * nodes. Events only leave a mark: the control's end sets a flag and a menu command stores a
 * request, and update acts on both later, when no code of the control is running. Within one
 * update an ended dialog is dropped first, then the next is started, then the control is updated,
 * then a page edit is done. An edit needs the control gone, since its holders are bound to the
 * nodes, so update drops it, rewrites the nodes and builds it again from the kept description.
 */
#include "game/gui/dialogs/DialogManager.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <cctype>
#include <cstdlib>
#include <utility>

#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/dialogs/DialogPageImageSpot.h"
#include "game/gui/dialogs/DialogPageTextSpot.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnVisualHoldersManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWnd.h"
#include "webstats/WebStatistics.h"
#include "win/dialogs.h"

namespace orvel::kiln_game::gui {

namespace {

const char kDefaultDialog[] = "root/common/default_dialog";

// Null when there is no selecter yet, so callers test the result before use.
properties::PropertyManager* manager_of(const std::string& id)
{
    orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    return selecter ? selecter->property_manager(id) : nullptr;
}

void post_statistics(const std::string& base, const char* action)
{
    ::WebStatistics::instance().post_event("dialog&base=" + base + "&action=" + action);
}

// Blocks until the box is answered; anything but Yes counts as a refusal.
bool ask(const wchar_t* text, const wchar_t* caption)
{
    return MessageBoxW(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A plain text prefix, not a path test: "root/a" also matches "root/ab". A text shorter than the
// prefix does not match.
bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The "_actions" rule: head ends in "/page" [ "_" ] k. Returns false when
// the node is to be dropped; renames it otherwise (or leaves it).
bool renumber_actions_node(std::string& name, unsigned page, bool insert)
{
    // With page 1, an insertion turns "x/page_2_actions" into "x/page_3_actions"; a deletion drops
    // "x/page_2_actions" and turns "x/page_3_actions" into "x/page_2_actions".
    const auto at = name.find("_actions");
    if (at == std::string::npos)
        return true;
    const std::string head = name.substr(0, at);
    // Walks back over the digits that end the head; without any, the name carries no page number
    // and stays as it is.
    size_t digits = head.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(head[digits - 1])))
        --digits;
    if (digits == head.size())
        return true;
    const unsigned k = static_cast<unsigned>(std::strtoul(head.c_str() + digits, nullptr, 10));
    std::string shortened = head.substr(0, digits);
    // One underscore is taken off so that "/page_3" and "/page3" both pass the test below. A
    // renamed node is written with the underscore in either case.
    if (!shortened.empty() && shortened.back() == '_')
        shortened.pop_back();
    if (shortened.size() < 5 || shortened.compare(shortened.size() - 5, 5, "/page") != 0)
        return true;
    const std::string tail = name.substr(at);
    if (insert) {
        // The page argument counts from 0 and k from 1, so page + 1 is the number of the page
        // being inserted or deleted.
        if (k >= page + 1)
            name = shortened + "_" + std::to_string(k + 1) + tail;
        return true;
    }
    if (k == page + 1)
        return false;
    if (k > page + 1)
        name = shortened + "_" + std::to_string(k - 1) + tail;
    return true;
}

} // namespace

// Each name is looked up on every page of the control, so one entry can change spots on several
// pages. A name that is not found, or whose spot is of another type, is passed over silently. The
// pages must exist already, which holds once the control is constructed.
void DialogManager::SpotOverrides::apply(DialogControl& control) const
{
    for (const auto& page : control.pages()) {
        const auto& spots = page->spots();
        for (const auto& [name, key] : baloon_text_keys) {
            const auto found = spots.find(name);
            if (found != spots.end())
                if (auto* spot = dynamic_cast<DialogPageBaloonSpot*>(found->second.get()))
                    spot->set_text_key(key);
        }
        for (const auto& [name, key] : text_keys) {
            const auto found = spots.find(name);
            if (found != spots.end())
                if (auto* spot = dynamic_cast<DialogPageTextSpot*>(found->second.get()))
                    spot->set_text_key(key);
        }
        for (const auto& [name, image] : images) {
            const auto found = spots.find(name);
            if (found != spots.end())
                if (auto* spot = dynamic_cast<DialogPageImageSpot*>(found->second.get()))
                    spot->set_image_name(image);
        }
    }
}

// The live edit state is sampled here so that the first update does not take an edit already
// running for a change.
DialogManager::DialogManager(const boost::function<void()>& started_callback, const ActionListReader& reader,
                             const SoundPlayer& sound_player, bool design_mode)
    : started_callback_(started_callback), action_list_reader_(reader), sound_player_(sound_player),
      design_mode_(design_mode), last_live_edit_(orvel::kiln::visual_holders_manager_active())
{
    // Without a property window at this moment no menu is registered, and menu_id_ keeps the -1
    // that the destructor tests.
    if (design_mode_)
        if (orvel::kiln::PropertyWnd* window = orvel::kiln::PropertyWnd::existing())
            menu_id_ = window->add_listener(
                boost::bind(&DialogManager::page_menu_items, this, boost::placeholders::_1, boost::placeholders::_2),
                boost::bind(&DialogManager::page_menu_command, this, boost::placeholders::_1,
                            boost::placeholders::_2));
}

// The listeners hold a bare pointer to this object, so they must be removed before it goes. The
// window is looked up again because it may have gone in the meantime.
DialogManager::~DialogManager()
{
    if (design_mode_ && menu_id_ != -1)
        if (orvel::kiln::PropertyWnd* window = orvel::kiln::PropertyWnd::existing())
            window->remove_listener(menu_id_);
}

// The one place where a control is made, both for a first start and for the rebuild after a page
// edit; a derived class can supply its own control here.
boost::shared_ptr<DialogControl> DialogManager::create_dialog_control(
    const boost::shared_ptr<DialogPageExtension>& extension, const boost::shared_ptr<DialogResources>& resources,
    const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const std::string& base, std::string manager_id,
    const ActionListReader& reader, const SoundPlayer& sound_player, bool design_mode, int start_page)
{
    return boost::make_shared<DialogControl>(extension, resources, dispatcher, base, std::move(manager_id), reader,
                                             sound_player, design_mode, start_page);
}

// Only queues: the dialog is started by a later update. The overrides are copied, so the caller's
// object need not outlive the call; null means none.
void DialogManager::push_dialog(const boost::shared_ptr<DialogResources>& resources,
                                const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher,
                                const std::string& base, std::string property_manager_id,
                                const SpotOverrides* overrides)
{
    PushedDialog dialog;
    dialog.resources = resources;
    dialog.dispatcher = dispatcher;
    dialog.base = base;
    dialog.property_manager_id = std::move(property_manager_id);
    if (overrides)
        dialog.overrides = *overrides;
    queue_.push_back(dialog);
    if (dialog.overrides.is_empty())
        post_statistics(base, "begin");
}

void DialogManager::update(float seconds)
{
    // The flag is set from inside the control's own page turn, so the control is released here and
    // not in the callback, where it would be destroyed while still running.
    if (finished_) {
        finished_ = false;
        if (current_ && current_->overrides.is_empty())
            post_statistics(current_->base, "end");
        // The hook still sees the ended dialog's control. A dialog it pushes can start in this
        // same call, as the queue is looked at afterwards.
        on_dialog_end();
        current_.reset();
        current_control_.reset();
    }
    if (!queue_.empty() && !current_control_) {
        // The description is kept after it leaves the queue: the end statistics and the rebuild
        // after a page edit both need it.
        current_ = boost::make_shared<PushedDialog>(queue_.front());
        queue_.pop_front();
        start_dialog(*current_);
    }
    if (!current_control_)
        return;
    const bool live_edit = orvel::kiln::visual_holders_manager_active();
    if (!live_edit)
        current_control_->update(seconds);
    if (!design_mode_)
        return;
    // Acts only on the change of state, so the watch is reopened once for each end of a live edit.
    if (live_edit != last_live_edit_) {
        last_live_edit_ = live_edit;
        // Live editing may have written the text file anew.
        if (!live_edit)
            if (orvel::kiln::Skin* skin = orvel::kiln::Skin::instance())
                skin->reopen_watch();
    }
    // One edit is done per update, an insertion before a deletion. The swap empties the member, so
    // a request is carried out once even if the edit changes nothing.
    boost::shared_ptr<InsertDeletePageData> pending;
    if (pending_insert_) {
        pending.swap(pending_insert_);
        // The control's holder is bound at the base path, and edit_pages does nothing while such a
        // holder exists. Another owner still keeping the control alive would therefore block the
        // edit.
        current_control_.reset();
        insert_page(pending->base, pending->property_manager_id, pending->page);
    } else if (pending_delete_) {
        pending.swap(pending_delete_);
        current_control_.reset();
        delete_page(pending->base, pending->property_manager_id, pending->page);
    } else {
        return;
    }
    if (orvel::kiln::PropertyWnd* window = orvel::kiln::PropertyWnd::existing()) {
        window->refresh();
        window->show_path(pending->base);
    }
    // The control was dropped above, so it is built again even when the edit was refused. The
    // started callback runs again too, and the dialog shows from its start page.
    if (current_)
        start_dialog(*current_);
}

// Drops everything without the end statistics or on_dialog_end. The flag is cleared so that an end
// already reported is not charged to a dialog pushed later.
void DialogManager::clear()
{
    current_control_.reset();
    current_.reset();
    queue_.clear();
    finished_ = false;
}

void DialogManager::start_dialog(const PushedDialog& dialog)
{
    // Only a dialog with no node at its base gets the copy; an existing description is left alone.
    if (design_mode_) {
        properties::PropertyManager* manager = manager_of(dialog.property_manager_id);
        if (manager && !manager->find_properties(dialog.base)) {
            std::set<std::string> copied;
            copy_default_dialog(kDefaultDialog, orvel::kiln::kCommonPropertyManagerId, dialog.base,
                                dialog.property_manager_id, copied);
            // The language nodes lie under the same source path, so names remembered from the
            // first pass would make the second skip them.
            copied.clear();
            copy_default_dialog(kDefaultDialog, orvel::kiln::kLangPropertyManagerId, dialog.base,
                                orvel::kiln::kLangPropertyManagerId, copied);
        }
    }
    current_control_ = create_dialog_control(extension_, dialog.resources, dialog.dispatcher, dialog.base,
                                             dialog.property_manager_id, action_list_reader_, sound_player_,
                                             design_mode_, dialog.start_page);
    current_control_->set_finished_callback(boost::bind(&DialogManager::on_dialog_finished, this));
    // Overrides change the spots of this control and not the property nodes, so each rebuilt
    // control needs them again.
    if (!dialog.overrides.is_empty())
        dialog.overrides.apply(*current_control_);
    if (started_callback_)
        started_callback_();
}

// With the prefix "d/page_", the name "d/page_12/text" gives page 12 and the rest "/text".
bool DialogManager::parse_page_path(const std::string& name, const std::string& prefix, unsigned& page,
                                    std::string* rest)
{
    if (!starts_with(name, prefix))
        return false;
    const std::string after = name.substr(prefix.size());
    const auto slash = after.find('/');
    const std::string first = after.substr(0, slash);
    // The digit test comes first because strtoul would also accept leading blanks or a sign. The
    // 'x' makes an empty text fail it, giving 0, which is no page number as pages count from 1.
    page = std::isdigit(static_cast<unsigned char>(first.empty() ? 'x' : first[0]))
               ? static_cast<unsigned>(std::strtoul(first.c_str(), nullptr, 10))
               : 0u;
    if (rest)
        *rest = slash == std::string::npos ? std::string() : after.substr(slash);
    return true;
}

bool DialogManager::page_of_showing_dialog(const std::string& path, unsigned& page) const
{
    if (!current_control_)
        return false;
    std::string rest;
    // An empty rest keeps out the nodes below a page, such as "page_2/text".
    return parse_page_path(path, current_control_->base_path() + "/page_", page, &rest) && rest.empty() &&
           page > 0;
}

void DialogManager::page_menu_items(const std::string& path, std::vector<std::string>& items)
{
    unsigned page = 0;
    if (page_of_showing_dialog(path, page)) {
        items.push_back("Insert Page");
        items.push_back("Delete Page");
    }
}

void DialogManager::page_menu_command(const std::string& command, const std::string& path)
{
    const bool insert = command == "Insert Page";
    if (!insert && command != "Delete Page")
        return;
    unsigned page = 0;
    // The path is tested again here, so a command for a node outside the showing dialog has no
    // effect.
    if (!page_of_showing_dialog(path, page))
        return;
    const bool yes = insert ? ask(L"Вставить страницу?", L"Вставка страницы")
                            : ask(L"Удалить страницу?", L"Удаление страницы");
    if (!yes)
        return;
    auto data = boost::make_shared<InsertDeletePageData>();
    data->base = current_control_->base_path();
    data->property_manager_id = current_control_->dialog_manager_id();
    // Node names count pages from 1 and the edit from 0: "page_3" is stored as 2.
    data->page = page - 1;
    (insert ? pending_insert_ : pending_delete_) = data;
}

// With page 1 the old page 2 and those after it move up by one. No nodes are made for the new page
// 2; on_page_inserted is the place to fill it.
void DialogManager::insert_page(const std::string& base, std::string manager_id, unsigned page)
{
    edit_pages(base, manager_id, page, true);
}

void DialogManager::delete_page(const std::string& base, std::string manager_id, unsigned page)
{
    edit_pages(base, manager_id, page, false);
}

// Reads all affected nodes into memory, checks that the edit is possible, and only then changes
// the count, removes the nodes and makes them anew under their new names. Each early return comes
// before the first change, so a refused edit leaves both managers as they were.
void DialogManager::edit_pages(const std::string& base, const std::string& manager_id, unsigned page, bool insert)
{
    properties::PropertyManager* dialog_manager = manager_of(manager_id);
    properties::PropertyManager* lang_manager = manager_of(orvel::kiln::kLangPropertyManagerId);
    if (!dialog_manager || !lang_manager)
        return;
    for (properties::PropertyManager* manager : {dialog_manager, lang_manager})
        for (properties::PropertyHolder* holder : manager->holders())
            if (starts_with(holder->name(), base))
                return;

    // A copy of one node, with its values as text, because the original is removed before the new
    // one is made. A marked node belongs to a page whose number changes or which is deleted.
    struct Node
    {
        std::string name;
        properties::PropertyManager* manager;
        unsigned page;
        std::string rest;
        bool marked;
        std::vector<std::pair<std::string, std::string>> properties;
    };
    const std::string prefix = base + "/page_";
    std::vector<Node> nodes;
    for (properties::PropertyManager* manager : {dialog_manager, lang_manager}) {
        for (const auto& [name, node] : manager->registry()) {
            unsigned number = 0;
            std::string rest;
            if (!parse_page_path(name, prefix, number, &rest))
                continue;
            // Language nodes of earlier pages are left in place. The dialog's own are all rebuilt,
            // since an earlier page can hold a "die_on_page" value or an "_actions" node that
            // refers to a later page.
            if (manager == lang_manager && manager != dialog_manager && number <= page)
                continue;
            Node kept{name, manager, number, rest, number > page, {}};
            for (properties::Property* property : node->properties_in_order())
                kept.properties.emplace_back(property->name(), property->value());
            nodes.push_back(std::move(kept));
        }
    }
    const boost::shared_ptr<properties::Properties> dialog_node = dialog_manager->find_properties(base);
    properties::Property* count = dialog_node ? dialog_node->own_property("pages_count") : nullptr;
    if (nodes.empty() || !count)
        return;
    // The last remaining page cannot be deleted: a count of 1 or less returns here with nothing
    // changed.
    const unsigned pages = static_cast<unsigned>(std::strtoul(count->value().c_str(), nullptr, 10));
    if (insert)
        count->set_value(std::to_string(pages + 1));
    else if (pages > 1)
        count->set_value(std::to_string(pages - 1));
    else
        return;

    // All old nodes go before any new one is made; otherwise page 2 moving to 3 would meet the old
    // page 3.
    for (const Node& node : nodes)
        node.manager->remove_properties(node.name);
    for (const Node& node : nodes) {
        if (!insert && node.page == page + 1)
            continue;
        std::string name = node.name;
        // Inserting with page 1 turns "page_3/text" into "page_4/text"; deleting turns it into
        // "page_2/text".
        if (node.marked)
            name = prefix + std::to_string(insert ? node.page + 1 : node.page - 1) + node.rest;
        if (!renumber_actions_node(name, page, insert))
            continue;
        const boost::shared_ptr<properties::Properties> added = node.manager->create_properties(name);
        if (!added)
            continue;
        for (const auto& [key, value] : node.properties) {
            std::string text = value;
            if (key == "die_on_page") {
                // The value counts pages from 1. With page 1, an insertion turns 2 into 3 and
                // leaves 1; a deletion turns 3 into 2, and 2, the deleted page itself, into 1.
                const long die_on = std::strtol(value.c_str(), nullptr, 10);
                if (die_on >= static_cast<long>(page) + 1)
                    text = std::to_string(insert ? die_on + 1 : die_on - 1);
            }
            if (properties::Property* existing = added->own_property(key))
                existing->set_value(text);
            else
                added->add_property(boost::make_shared<properties::Property>(key, text));
        }
    }
    // Reached only after a completed edit. When update made the call, the control is rebuilt
    // afterwards, so nodes added by the hook are seen by it.
    if (insert)
        on_page_inserted(base, manager_id, page);
    else
        on_page_deleted(base, manager_id, page);
}

void DialogManager::copy_default_dialog(const std::string& source_path, const std::string& source_manager_id,
                                        const std::string& target_path, const std::string& target_manager_id,
                                        std::set<std::string>& copied)
{
    properties::PropertyManager* source = manager_of(source_manager_id);
    properties::PropertyManager* target = manager_of(target_manager_id);
    if (!source || !target)
        return;
    // Iterates over a copy, because source and target may be the same manager and new nodes would
    // then change the registry during the loop.
    const properties::PropertyManager::Registry nodes = source->registry();
    for (const auto& [name, node] : nodes) {
        if (!starts_with(name, source_path) || copied.count(name))
            continue;
        // The part after the source path is kept: "root/common/default_dialog/page_1" copied to
        // "root/x" becomes "root/x/page_1".
        const std::string target_name = target_path + name.substr(source_path.size());
        boost::shared_ptr<properties::Properties> made = target->find_properties(target_name);
        if (!made)
            made = target->create_properties(target_name);
        if (made)
            for (properties::Property* property : node->properties_in_order()) {
                // Values already on the target node are overwritten, and its properties that the
                // source lacks stay.
                if (properties::Property* existing = made->own_property(property->name()))
                    existing->set_value(property->value());
                else
                    made->add_property(boost::make_shared<properties::Property>(property->name(), property->value()));
            }
        // Recorded before the recursion, whose source path is this very name and matches it again;
        // without the record the calls would never end.
        copied.insert(name);
        copy_default_dialog(name, source_manager_id, target_name, target_manager_id, copied);
    }
}

} // namespace orvel::kiln_game::gui
