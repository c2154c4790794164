#include "game/gui/dialogs/DialogControl.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

#include "game/gui/screens/AppSize.h"
#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/spots/PlainBoxSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::math::Point2;

namespace {

orvel::LogChannel dialog_log("kiln_game.Dialog", orvel::LogChannel::warning, 0);
constexpr int plain_dialog_width = 480;

} // namespace

DialogControl::DialogControl(const boost::shared_ptr<DialogPageExtension>& extension,
                             const boost::shared_ptr<DialogResources>& resources,
                             const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher,
                             const std::string& base_path, std::string manager_id, const ActionListReader& reader,
                             const SoundPlayer& sound_player, bool editable, int start_page)
    : resources_(resources), extension_(extension), dispatcher_(dispatcher), reader_(reader),
      sound_player_(sound_player), editable_(editable), page_index_(start_page), base_path_(base_path),
      manager_id_(std::move(manager_id))
{
    // A dialog shown before left its node, holding the defaults its
    // holders registered: the design is the values of its own.
    if (!design_node_has_values(base_path_, manager_id_) &&
        !design_node_has_values(base_path_ + "/page_" + std::to_string(page_index_ + 1), manager_id_)) {
        if (orvel::LogMessage m = dialog_log.message(); m.stream)
            *m.stream << "dialog design \"" << base_path_ << "\" is missing: a plain box is shown" << std::endl;
        const std::string name = base_path_.substr(base_path_.rfind('/') + 1);
        plain_ = boost::make_shared<PlainPanelSpot>(plain_dialog_width, std::wstring(name.begin(), name.end()));
        plain_->set_height(plain_->text_size().height + 2 * PlainPanelSpot::margin);
    }
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, base_path_, Point2<int>(0, 0),
                                                                    app_effective_size(), manager_id_);
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    holder_->int_value("pages_count", 1,
                       make_property_value_updater<int>(
                           boost::bind(&DialogControl::set_pages_count, this, boost::placeholders::_1)));
    holder_->float_value("deny_skip", 0.5f, make_value_updater(&skip_lock_));
    holder_->bool_value("input_transparancy", false, make_value_updater(&input_transparent_));
    holder_->bool_value("non_transparent_spots", false, make_value_updater(&non_transparent_spots_));
}

DialogControl::~DialogControl()
{
    holder_.reset();
    pages_.clear();
}

void DialogControl::set_pages_count(int count)
{
    pages_.clear();
    const int last = std::min(count, kMaxPages);
    for (int i = page_index_; i < last; ++i)
        pages_.push_back(boost::shared_ptr<DialogPage>(
            new DialogPage(this, resources_, extension_, dispatcher_, base_path_ + "/page_" + std::to_string(i + 1),
                           manager_id_, reader_, sound_player_, editable_)));
}

void DialogControl::next_page()
{
    // Once the last page was left its actions ran and the end was reported;
    // a second click or game call must not run them again.
    if (pages_.empty() || finished_)
        return;
    // A page's own actions may ask for the next page (the scene action
    // "current_dialog_next_page"). Turning at once would leave the page
    // whose actions are still running, and run them again: the turn waits
    // until this one is done, and any number of such requests make one.
    if (dispatching_) {
        turn_queued_ = true;
        return;
    }
    do {
        turn_queued_ = false;
        turn_page_();
    } while (turn_queued_ && !pages_.empty() && !finished_);
    turn_queued_ = false;
}

void DialogControl::turn_page_()
{
    ++page_index_;
    const boost::shared_ptr<DialogPage> current = pages_.front();
    if (dispatcher_) {
        // Cleared however the actions end, so a failed list does not hold
        // every later turn in the queue.
        struct Dispatching
        {
            DialogControl& dialog;
            explicit Dispatching(DialogControl& d) : dialog(d)
            {
                dialog.dispatching_ = true;
                dialog.dispatcher_->busy = true;
            }
            ~Dispatching()
            {
                dialog.dispatcher_->busy = false;
                dialog.dispatching_ = false;
            }
        } dispatching(*this);
        dispatcher_->dispatch_actions(current->actions());
    }
    if (pages_.size() == 1) {
        current->leave(nullptr);
        finished_ = true;
        finished_callback_();
        return;
    }
    pages_.pop_front();
    pages_.front()->carry_over_spots(page_index_, *current);
    current->leave(pages_.front().get());
    // The caller may be one of the page's own spots.
    left_pages_.push_back(current);
}

bool DialogControl::try_next_page()
{
    if (pages_.empty())
        return true;
    if (skip_lock_ != 0.0f || !pages_.front()->can_skip())
        return false;
    next_page();
    return true;
}

void DialogControl::update(float seconds)
{
    // Released before the next page's first update: the spots it hands on
    // join the next page only after its layers have let them go.
    left_pages_.clear();
    if (skip_lock_ > 0.0f)
        skip_lock_ = std::max(0.0f, skip_lock_ - seconds);
    if (!pages_.empty() && pages_.front()->is_complete()) {
        next_page();
        left_pages_.clear();
    }
    if (!pages_.empty())
        pages_.front()->update(seconds);
}

orvel::kiln::AcceptResult DialogControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult DialogControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    DialogPage* page = current_page();
    const int mode = page ? page->input_transparancy() : DialogPage::kUnset;
    const Point2<int> at = cursor->position();
    const Point2<int> origin = absolute_position();
    const Point2<int> local{at.x - origin.x, at.y - origin.y};

    bool handled = (!input_transparent_ && mode != DialogPage::kTransparent) || mode == DialogPage::kNonTransparent;
    if (!handled && non_transparent_spots_ && page && page->spot_at(local))
        handled = true;

    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        if (inside(at) && page)
            page->on_position(local);
    } else if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (inside(at)) {
            if (page) {
                // A spot of the page may have turned it already (an answer or
                // a button whose actions turn the page): that click is spent.
                const int index = page_index_;
                if (page->on_select_press(local) && page_index_ == index && !finished_)
                    try_next_page();
            } else {
                try_next_page();
            }
        }
    } else if (dynamic_cast<const orvel::kiln::ContextPressEvent*>(&event)) {
        if (inside(at)) {
            if (page)
                page->on_context_press(local);
            if (skip_lock_ == 0.0f) {
                const size_t count = pages_.size();
                for (size_t i = 0; i < count && !finished_; ++i) {
                    DialogPage* front = current_page();
                    if (!front || !front->can_skip())
                        break;
                    next_page();
                }
            }
        }
    }
    return handled;
}

void DialogControl::on_draw(Kiln::Graphics* graphics)
{
    if (plain_ && !finished_) {
        orvel::math::Dimensions2<int> size;
        plain_->dimensions(size);
        const orvel::math::Dimensions2<int> area = dimensions();
        plain_->draw(graphics, {(area.width - size.width) / 2, (area.height - size.height) / 2});
    }
    if (DialogPage* page = current_page())
        page->draw(graphics);
}

} // namespace orvel::kiln_game::gui
