#pragma once
// orvel::kiln_game::gui::DialogManager: shows the dialogs of a scene one at
// a time. Pushed dialogs wait in a first-in first-out queue; update starts
// the oldest when none shows, updates the showing DialogControl (not while
// the property editor's live edit holds it) and, once the control reported
// its end, drops it and starts the next in the same call. Begin (at push) and
// end of every dialog pushed without spot overrides go to the usage
// statistics as "dialog&base=<path>&action=begin|end". In design mode a
// dialog without a description gets a copy of "root/common/default_dialog",
// and the property window's menu offers "Insert Page" and "Delete Page" on a
// page node of the showing dialog: asked through the platform's message box,
// done at the next update (page nodes, their "_actions" nodes and
// "die_on_page" values renumbered in the dialog's and the language's
// property managers), then the dialog is rebuilt. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/gui/dialogs/DialogControl.h"

namespace orvel::kiln_game::gui {

class DialogPageActionDispatcher;
class DialogPageExtension;
class DialogResources;

class DialogManager
{
public:
    using ActionListReader = DialogControl::ActionListReader;
    using SoundPlayer = DialogControl::SoundPlayer;

    struct SpotOverrides
    {
        std::map<std::string, std::string> baloon_text_keys;
        std::map<std::string, std::string> text_keys;
        std::map<std::string, std::string> images;
        bool is_empty() const { return baloon_text_keys.empty() && text_keys.empty() && images.empty(); }
        void apply(DialogControl& control) const;
    };

    struct PushedDialog
    {
        boost::shared_ptr<DialogResources> resources;
        boost::shared_ptr<DialogPageActionDispatcher> dispatcher;
        std::string base;
        std::string property_manager_id;
        SpotOverrides overrides;
        int start_page = 0;
    };

    struct InsertDeletePageData
    {
        std::string base;
        std::string property_manager_id;
        unsigned page = 0;
    };

    DialogManager(const boost::function<void()>& started_callback, const ActionListReader& reader,
                  const SoundPlayer& sound_player, bool design_mode);
    virtual ~DialogManager();
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    void push_dialog(const boost::shared_ptr<DialogResources>& resources,
                     const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const std::string& base,
                     std::string property_manager_id, const SpotOverrides* overrides);
    void update(float seconds);
    void clear();
    bool has_dialog() const { return static_cast<bool>(current_control_); }
    const boost::shared_ptr<DialogControl>& current_dialog_control() const { return current_control_; }
    void on_dialog_finished() { finished_ = true; }
    size_t queued_count() const { return queue_.size(); }

    // Design mode: the property window's menu on a node path.
    void page_menu_items(const std::string& path, std::vector<std::string>& items);
    void page_menu_command(const std::string& command, const std::string& path);

    // "<prefix><digits>..." -> the number of the leading digits (0 without
    // any) and the text from the first "/" on; false without the prefix.
    static bool parse_page_path(const std::string& name, const std::string& prefix, unsigned& page,
                                std::string* rest);
    // Renumbers the page nodes of the dialog in its and the language's
    // manager; nothing while any holder of either is bound below the base.
    void insert_page(const std::string& base, std::string manager_id, unsigned page);
    void delete_page(const std::string& base, std::string manager_id, unsigned page);
    // Copies every node below the source path (a plain prefix) to the target.
    static void copy_default_dialog(const std::string& source_path, const std::string& source_manager_id,
                                    const std::string& target_path, const std::string& target_manager_id,
                                    std::set<std::string>& copied);

protected:
    virtual boost::shared_ptr<DialogControl>
    create_dialog_control(const boost::shared_ptr<DialogPageExtension>& extension,
                          const boost::shared_ptr<DialogResources>& resources,
                          const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const std::string& base,
                          std::string manager_id, const ActionListReader& reader, const SoundPlayer& sound_player,
                          bool design_mode, int start_page);
    virtual void on_page_inserted(const std::string&, std::string, unsigned) {}
    virtual void on_page_deleted(const std::string&, std::string, unsigned) {}
    virtual void on_dialog_end() {}

private:
    void start_dialog(const PushedDialog& dialog);
    // Whether the path names a page node of the showing dialog; its number.
    bool page_of_showing_dialog(const std::string& path, unsigned& page) const;
    void edit_pages(const std::string& base, const std::string& manager_id, unsigned page, bool insert);

    boost::function<void()> started_callback_;
    ActionListReader action_list_reader_;
    SoundPlayer sound_player_;
    bool design_mode_;
    bool finished_ = false;
    boost::shared_ptr<DialogPageExtension> extension_;
    boost::shared_ptr<DialogControl> current_control_;
    boost::shared_ptr<InsertDeletePageData> pending_insert_;
    boost::shared_ptr<InsertDeletePageData> pending_delete_;
    std::list<PushedDialog> queue_;
    boost::shared_ptr<PushedDialog> current_;
    bool last_live_edit_;
    int menu_id_ = -1;
};

} // namespace orvel::kiln_game::gui
