#pragma once
// orvel::kiln_game::gui::DialogControl: the control that shows one dialog
// read from its property node (the base path): all of its pages are made at
// once ("pages_count", at most 25, nodes "page_1" on), and only the current
// page (the front of the list) is updated, drawn and given cursor input.
// Clicks skip pages once the skip lock ("deny_skip" seconds of updates) has
// run out and the page allows it; a right click skips every skippable page
// in a row. "input_transparancy" and the page's own mode decide whether
// cursor events pass to the controls below; "non_transparent_spots" keeps
// those over a visible spot. When a page is left its actions go to the page
// action dispatcher; when the last one is left the finished callback is
// called, once: the dialog is finished, and later next_page calls do
// nothing (a double click must not pay twice). A page whose own actions
// ask for the next page is not turned while they run: the turn follows
// once the page is left. A click whose spot turned the page (an answer, a
// button) does not also skip the next one. A page may be left from
// inside its own spot (a dialog button whose actions turn the page), so a
// left page lives on, neither drawn nor updated, until the dialog's next
// update releases it before the new page's first update. A dialog whose
// design node is missing is logged by its path and drawn as a plain panel
// naming it, so that the click it waits for is not asked of an empty
// screen. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPage.h"
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln {
class PropertyControlHolder;
}

namespace orvel::kiln_game::gui {

class DialogPageActionDispatcher;
class PlainPanelSpot;
class DialogPageExtension;
class DialogResources;

class DialogControl : public orvel::kiln::Control
{
public:
    using ActionListReader = DialogPage::ActionListReader;
    using SoundPlayer = DialogPage::SoundPlayer;
    static constexpr int kMaxPages = 25;

    DialogControl(const boost::shared_ptr<DialogPageExtension>& extension,
                  const boost::shared_ptr<DialogResources>& resources,
                  const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const std::string& base_path,
                  std::string manager_id, const ActionListReader& reader, const SoundPlayer& sound_player,
                  bool editable, int start_page);
    ~DialogControl() override;

    void set_finished_callback(const boost::function<void()>& callback) { finished_callback_ = callback; }
    const std::string& dialog_manager_id() const { return manager_id_; }
    const std::string& base_path() const { return base_path_; }

    // Moves to the next page, or leaves the last one and reports the end.
    void next_page();
    // The skip by a click: false while the skip lock runs or the page may
    // not be skipped.
    bool try_next_page();
    virtual void update(float seconds);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::list<boost::shared_ptr<DialogPage>>& pages() const { return pages_; }
    DialogPage* current_page() const { return pages_.empty() ? nullptr : pages_.front().get(); }
    int page_index() const { return page_index_; }
    float skip_lock() const { return skip_lock_; }
    bool input_transparent() const { return input_transparent_; }
    bool finished() const { return finished_; }
    // The plain panel shown for a missing design (null with a design).
    PlainPanelSpot* plain_panel() const { return plain_.get(); }

private:
    void set_pages_count(int count);
    void turn_page_();

    boost::shared_ptr<DialogResources> resources_;
    boost::shared_ptr<DialogPageExtension> extension_;
    boost::shared_ptr<DialogPageActionDispatcher> dispatcher_;
    ActionListReader reader_;
    SoundPlayer sound_player_;
    bool editable_;
    float skip_lock_ = 0.5f;
    bool input_transparent_ = false;
    bool non_transparent_spots_ = false;
    bool finished_ = false;
    // Set while a page's actions run; a turn asked for meanwhile is queued.
    bool dispatching_ = false;
    bool turn_queued_ = false;
    boost::function<void()> finished_callback_;
    std::list<boost::shared_ptr<DialogPage>> pages_;
    // Pages left since the last update, released at its start.
    std::list<boost::shared_ptr<DialogPage>> left_pages_;
    int page_index_;
    std::string base_path_;
    std::string manager_id_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    // The plain look of a dialog whose design is missing, centred on the
    // dialog; empty while the design exists.
    boost::shared_ptr<PlainPanelSpot> plain_;
};

} // namespace orvel::kiln_game::gui
