#pragma once
// orvel::kiln_game::gui::DialogPage: one page of a dialog, read from its
// property node (the dialog's base path, "/page_" and its number from 1):
// the spots it shows (made by kind, kept by name, drawn through its own
// renderable layers), their timed spot actions, its sounds, its duration,
// whether a click may skip it, how cursor input passes through the dialog
// while it shows, and the actions that run when it is left. The dialog
// updates and draws only its current page; the page reports through
// is_complete that it has ended. Spots living on past the page are taken
// over by the next page under the name "page_" N "_" name. Every key is read
// through a holder with an updater, so property editor changes take effect
// at once. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>

#include "game/gui/renderables/RenderableLayers.h"
#include "orvel/Math2D.h"

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogControl;
class DialogPageActionDispatcher;
class DialogPageExtension;
class DialogPageSpot;
class DialogResources;

class DialogPage
{
public:
    using ActionList = std::list<boost::shared_ptr<orvel::kiln_game::NamedProperties>>;
    // (actions text, actions node path, property manager id, out list):
    // empties the list and fills it with one record per action, running none.
    using ActionListReader =
        boost::function<void(const std::string&, const std::string&, const std::string&, ActionList&)>;
    // (res_id, common) -> play handle, 0 when nothing plays.
    using SoundPlayer = boost::function<int(const std::string&, bool)>;
    // Makes a spot of a kind the page has no class of its own for (the
    // answers and buttons, made by the layer that knows them).
    using SpotMaker = boost::function<boost::shared_ptr<DialogPageSpot>(
        const std::string& spot_path, const std::string& manager_id, DialogControl* dialog_control,
        const boost::shared_ptr<DialogResources>& resources,
        const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const ActionListReader& reader,
        bool editable)>;

    struct PageSound
    {
        std::string name;
        std::string res_id;
        bool page_complete_on_play_over = false;
        bool common = false;
        bool stop_on_page_complete = true;
        float countdown = 0.0f; // -1 once started
        int play_handle = 0;
    };

    enum InputTransparency
    {
        kUnset = 0,
        kTransparent = 1,
        kNonTransparent = 2,
    };

    DialogPage(DialogControl* dialog_control, const boost::shared_ptr<DialogResources>& resources,
               const boost::shared_ptr<DialogPageExtension>& extension,
               const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const std::string& path,
               const std::string& manager_id, const ActionListReader& reader, const SoundPlayer& sound_player,
               bool editable);
    // Stops the sounds still playing that stop with the page, then lets the
    // spots go (each dies unless a later page holds it too).
    virtual ~DialogPage();
    DialogPage(const DialogPage&) = delete;
    DialogPage& operator=(const DialogPage&) = delete;

    // Points are in the dialog control's coordinates. The first visible spot
    // in input order that answers true takes the event; the presses report
    // true whatever the spots answered.
    virtual void on_position(const orvel::math::Point2<int>& point);
    virtual bool on_select_press(const orvel::math::Point2<int>& point);
    virtual bool on_context_press(const orvel::math::Point2<int>& point);

    void update(float seconds);
    void draw(Kiln::Graphics* graphics) { layers_.draw(graphics); }

    // The first visible spot in input order that contains the point.
    boost::shared_ptr<DialogPageSpot> spot_at(const orvel::math::Point2<int>& point);

    bool can_skip() const { return can_skip_; }
    bool is_complete() const { return complete_; }
    int input_transparancy() const { return input_transparancy_; }
    float page_time() const { return page_time_; }
    float duration() const { return duration_; }
    const ActionList& actions() const { return actions_; }
    const std::string& path() const { return path_; }
    const std::map<std::string, boost::shared_ptr<DialogPageSpot>>& spots() const { return spots_; }
    const std::list<PageSound>& sounds() const { return sounds_; }

    // On the new page when the dialog moves on from page `page_number`
    // (counted from 1): takes over the previous page's spots that live on.
    void carry_over_spots(int page_number, DialogPage& previous);
    // On the page being left; `next` is empty on the last page. Tells the
    // spots that do not go on that they are left.
    void leave(DialogPage* next);
    void run_spot_action(const orvel::kiln_game::NamedProperties& action);

    // Spot kinds by keyword: the built-in classes, then the registered
    // makers, then the dialog's extension; empty for an unknown kind.
    static boost::shared_ptr<DialogPageSpot>
    create_spot(const std::string& kind, const std::string& spot_path, const std::string& manager_id,
                DialogControl* dialog_control, const boost::shared_ptr<DialogResources>& resources,
                const boost::shared_ptr<DialogPageExtension>& extension,
                const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher, const ActionListReader& reader,
                bool editable);
    // Registers the maker of "button" or "question" (an empty maker removes
    // it). Done once at start-up, before any dialog is made.
    static void set_spot_maker(const std::string& kind, const SpotMaker& maker);

private:
    void set_spots(const std::string& value);
    void set_spot_actions(const std::string& value, const std::string& spot_name, const std::string& node_path);
    void set_duration(float value) { duration_ = value; }
    void set_can_skip(bool value) { can_skip_ = value; }
    void set_input_transparancy(const std::string& value);
    void set_sounds(const std::string& value);
    void set_actions(const std::string& value);
    void rebuild_input_order();
    void run_timed_actions();
    void update_sounds(float seconds);
    // The holder at the node path with its "actions" key bound to the spot.
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> bind_spot_actions(const std::string& spot_name,
                                                                        const std::string& node_path);

    DialogControl* dialog_control_;
    boost::shared_ptr<DialogResources> resources_;
    boost::shared_ptr<DialogPageExtension> extension_;
    boost::shared_ptr<DialogPageActionDispatcher> dispatcher_;
    ActionListReader reader_;
    SoundPlayer sound_player_;
    bool editable_;
    std::string path_;
    std::string manager_id_;
    ActionList actions_;
    float page_time_ = 0.0f;
    float duration_ = 0.0f;
    bool can_skip_ = true;
    bool complete_ = false;
    int input_transparancy_ = kUnset;
    std::map<std::string, ActionList> timed_actions_;
    std::map<std::string, boost::shared_ptr<DialogPageSpot>> spots_;
    std::list<boost::weak_ptr<DialogPageSpot>> input_order_;
    bool input_order_valid_ = false;
    std::map<std::string, boost::shared_ptr<DialogPageSpot>> incoming_;
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> spot_action_holders_;
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> incoming_action_holders_;
    orvel::kiln_game::RenderableLayers layers_;
    std::list<PageSound> sounds_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> page_holder_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> sounds_holder_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> actions_holder_;
};

} // namespace orvel::kiln_game::gui
