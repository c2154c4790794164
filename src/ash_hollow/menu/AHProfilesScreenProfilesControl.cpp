/*
 * Builds a row for each stored player that can be loaded and tracks which one is marked. The
 * constructor fills entries and row_order together and attaches the row buttons to a content
 * control, which scrolls inside a panel. A press on a row reaches select_name(), which moves the
 * mark or, on a quick second press, sets chosen for the owner to poll; on_update() advances the
 * timer behind that. remove_profile() deletes a player, marks another and closes the gap through
 * layout_rows(). selected_name is the key into entries and is empty when nothing is marked.
 */
#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"

#include "ash_hollow/hud/LayerScrollBar.h"
#include "game/core/BaseGameSession.h"
#include "game/core/User.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/GameSession.h"
#include "game/logic/LastGameInfo.h"
#include "kiln/graphics/Image.h"
#include "orvel/LogChannel.h"
#include "orvel/TextConvert.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const profiles_list_path = "root/gui/profiles/profiles";
const char* const profiles_row_path = "root/gui/profiles/profiles/buttons/common_skin";
const char* const profiles_list_manager = "common_property_manager_id";

// The user of a stored entry is not null, since a player that cannot be loaded gets no row.
struct ProfileEntry
{
    boost::shared_ptr<gui::ButtonWithSpots> button;
    boost::shared_ptr<logic::User> user;
    // Empty for a player who never saved a game, or whose summary is damaged.
    boost::shared_ptr<sun_vale::LastGameInfo> info;
};

// Null when there is no session or when it is of another kind; the list then stays empty and
// remove_profile() deletes no stored user.
sun_vale::GameSession* profiles_session(gui::GameScreenSystem& system)
{
    return dynamic_cast<sun_vale::GameSession*>(system.session().get());
}

boost::shared_ptr<GameResources> profiles_resources(gui::GameScreenSystem& system)
{
    const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
    return session ? session->game_resources() : boost::shared_ptr<GameResources>();
}

} // namespace

struct AHProfilesScreenControl::ProfilesControl::Impl
{
    explicit Impl(gui::GameScreenSystem& system) : system(system), resources(profiles_resources(system)) {}

    gui::GameScreenSystem& system;
    boost::shared_ptr<GameResources> resources;
    boost::shared_ptr<Kiln::Image> list_image;
    int row_step = 50;
    orvel::math::Point2<int> first_row{0, 0};
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    orvel::kiln::Control panel;
    orvel::kiln::Control content;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_holder;
    orvel::kiln::ScrollBarControl scroll_bar{orvel::kiln::ScrollBarControl::vertical};
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder;
    std::unique_ptr<sun_vale::GridScrolling> scrolled;
    // Both containers hold the same names in the same ascending order: the map finds a row by its
    // name, the vector gives the order of the layout. Adding or removing a row must change both.
    std::map<std::wstring, ProfileEntry> entries;
    std::vector<std::wstring> row_order;
    std::wstring selected_name;
    gui::SpotsPanel title_panel;
    float click_timer = 0.0f;
    bool chosen = false;
};

namespace {

void add_profile_row_spots(gui::ButtonWithSpots& button, const logic::User& user, const sun_vale::LastGameInfo* info,
                           const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    const std::string path = profiles_row_path;
    button.add_spot(gui::make_image_button_spot(path + "/back", profiles_list_manager, images), 0);
    button.add_spot(gui::make_image_button_spot(path + "/selected_frame", profiles_list_manager, images), 1);
    // The row's size is taken from the two pictures before the texts are added, so a long name
    // does not widen it. If the pictures give no size, the button keeps the one it had. The size
    // matters twice: the row is pressed by its rectangle, and layout_rows() uses its height.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    if (corner.x > 0 && corner.y > 0)
        button.set_dimensions({corner.x, corner.y});
    const auto text = [&](const std::string& node, const std::wstring& line) {
        button.add_spot(gui::make_text_button_spot(line, path + node, profiles_list_manager, fonts), 0);
    };
    orvel::TextParams name;
    // A player who never saved a game, or whose summary cannot be read, is
    // still told apart from the others: the row shows the player's own name.
    name.set_text(L"%name%", info ? shown_hero_name(info->hero_name, user) : user.name());
    // Everything after this block reads the summary, so a row without one has to end here.
    if (!info) {
        text("/name", sun_vale::screen_text("root/screens/profiles/@character_name", name));
        return;
    }
    if (info->image_set != "default" && info->hero_head_image) {
        const boost::shared_ptr<Kiln::Image>& head = info->hero_head_image;
        button.add_spot(gui::make_image_button_spot(head, head, head, head, path + "/head",
                                                    profiles_list_manager, images),
                        0);
    }
    text("/name", sun_vale::screen_text("root/screens/profiles/@character_name", name));
    orvel::TextParams days;
    days.set_int(L"%count%", info->days);
    // The day the hero is in, counted from 1 as the journal counts it.
    days.set_int(L"%day%", info->days + 1);
    text("/days", sun_vale::screen_text("root/screens/profiles/@days_elapsed", days));
    // A hero without a job gets no job line, because the text key would end at the "@"; in the
    // same way a wage of 0 gets no wage line.
    if (!info->job_name.empty()) {
        orvel::TextParams job;
        job.set_text(L"%job%", sun_vale::screen_text("root/job_names/@" + info->job_name));
        text("/job", sun_vale::screen_text("root/screens/profiles/@job", job));
    }
    if (info->wage != 0) {
        orvel::TextParams wage;
        wage.set_int(L"%wage%", info->wage);
        text("/wage", sun_vale::screen_text("root/screens/profiles/@wage", wage));
    }
}

void log_profile_without_summary(const std::wstring& name)
{
    if (orvel::LogMessage m = orvel::default_warning_log().message(); m.stream) {
        // Such a player keeps a row with the name alone: only the player's own delete removes a profile.
        *m.stream << "The profile \"" << orvel::narrow(name)
                  << "\" has no readable last-game summary; it is listed without one" << std::endl;
    }
}

} // namespace

AHProfilesScreenControl::ProfilesControl::ProfilesControl(gui::GameScreenSystem& system)
    : impl_(std::make_unique<Impl>(system))
{
    Impl& d = *impl_;
    const std::string path = profiles_list_path;
    d.holder = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path, profiles_list_manager);
    orvel::kiln::KilnPropertyHolder properties(path, profiles_list_manager);
    d.row_step = properties.int_value("button_y_offset", d.row_step);
    if (d.resources)
        d.resources->get_image(d.list_image, "profiles/profiles");
    if (d.list_image && orvel::kiln::startup_config::design_mode.get())
        d.holder->set_dimensions({d.list_image->GetWidth(), d.list_image->GetHeight()});

    if (sun_vale::GameSession* session = profiles_session(system)) {
        logic::Users& users = session->users();
        const std::wstring current = users.last_user();
        std::vector<std::wstring> names;
        for (const logic::Users::Entry& entry : users.entries())
            names.push_back(entry.name);
        // A repeated name would stand twice in row_order but have one entry in the map, so
        // duplicates go. unique() drops only neighbours, hence the sort first: {"Bob", "Ann",
        // "Bob"} becomes {"Ann", "Bob"}. The comparison goes by character value, so "Zoe" comes
        // before "adam".
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        const boost::shared_ptr<orvel::kiln::ImageLoader> images =
            gui::make_game_resources_image_loader(d.resources);
        const boost::shared_ptr<orvel::kiln::FontLoader> fonts =
            gui::make_game_resources_font_loader(d.resources);
        for (const std::wstring& name : names) {
            // A player that cannot be loaded is left out. If that is the last user, nothing is
            // marked at first, and the screen keeps Select and Delete disabled until a row is
            // pressed.
            boost::shared_ptr<logic::User> user = users.load_user(name);
            if (!user)
                continue;
            boost::shared_ptr<sun_vale::LastGameInfo> info = session->load_last_game_info(user);
            // An invalid summary is dropped here, so that the code after this has to test for null
            // alone.
            if (info && !info->valid)
                info.reset();
            if (!info)
                log_profile_without_summary(name);
            ProfileEntry entry{boost::make_shared<gui::ButtonWithSpots>(), user, info};
            d.row_order.push_back(name);
            if (name == current) {
                d.selected_name = name;
                entry.button->set_selected(true);
            }
            add_profile_row_spots(*entry.button, *user, info.get(), images, fonts);
            entry.button->set_inside_by_rectangle(true);
            // The name is captured by value: the vector it comes from is gone by the time a row is
            // pressed.
            entry.button->set_callback([this, name] { select_name(name); });
            // The second press of a quick double click reaches a button as its
            // open event alone; it is still the player's second click.
            entry.button->set_alternate_callback([this, name] { select_name(name); });
            d.content.attach(entry.button.get());
            d.entries.emplace(name, std::move(entry));
        }
    }

    d.panel_holder = std::make_unique<orvel::kiln::PropertyControlHolder>(&d.panel, path + "/panel",
                                                                          profiles_list_manager);
    d.scroll_holder = std::make_unique<orvel::kiln::PropertyControlHolder>(&d.scroll_bar, path + "/scroll",
                                                                           profiles_list_manager);
    // layout_rows() reads the panel's size and sets the content's, so it runs after the panel's
    // holder is made and before the scrolling object is built on the two.
    layout_rows();
    d.scrolled = std::make_unique<sun_vale::GridScrolling>(d.content, d.panel);
    d.scroll_bar.set_scrollable(d.scrolled.get());
    if (d.resources)
        init_scroll_bar(d.scroll_bar, *d.resources);
    d.panel.attach(&d.content);
    attach(&d.panel);
    attach(&d.scroll_bar);

    const boost::shared_ptr<gui::SpotsPanelTextSpot> title = gui::make_spots_panel_text_spot(
        sun_vale::screen_text("root/screens/titles/@profiles"), path + "/title/text", profiles_list_manager,
        gui::make_game_resources_font_loader(d.resources));
    title->set_text_style(title->holder().value("text_key", std::string("root/common/text_styles/title")));
    title->register_properties();
    d.title_panel.add_spot(title);
}

AHProfilesScreenControl::ProfilesControl::~ProfilesControl()
{
    Impl& d = *impl_;
    // The bar must not ask a scrolled object that is gone, and the holders
    // write to the controls.
    d.scroll_bar.set_scrollable(nullptr);
    d.holder.reset();
    d.panel_holder.reset();
    d.scroll_holder.reset();
    // Members are destroyed in reverse order, so the map with its buttons goes before the content
    // control; the buttons must have left it by then.
    for (auto& [name, entry] : d.entries)
        entry.button->detach();
}

// Take a limit of 0.25 s. A press on another row marks it and sets the timer to 0, and a press on
// the same row 0.2 s later sets chosen. If that press comes after 0.6 s instead, it only restarts
// the timer, and one more press 0.2 s later completes the double click.
void AHProfilesScreenControl::ProfilesControl::select_name(const std::wstring& name)
{
    Impl& d = *impl_;
    if (name != d.selected_name) {
        d.click_timer = 0.0f;
        // The old row is looked up before the name is overwritten. After a removal the old name is
        // empty or has no row, and row_button() then gives null.
        if (gui::ButtonWithSpots* old = row_button(d.selected_name))
            old->set_selected(false);
        d.selected_name = name;
        if (gui::ButtonWithSpots* row = row_button(name))
            row->set_selected(true);
        return;
    }
    if (d.click_timer <= double_click_seconds)
        d.chosen = true;
    d.click_timer = 0.0f;
}

void AHProfilesScreenControl::ProfilesControl::remove_profile(const std::wstring& name)
{
    Impl& d = *impl_;
    const auto found = d.entries.find(name);
    if (found == d.entries.end())
        return;
    if (sun_vale::GameSession* session = profiles_session(d.system))
        session->users().delete_user(name);
    // The button is detached while the entry still owns it, because the erase below may destroy
    // it.
    found->second.button->detach();
    d.row_order.erase(std::remove(d.row_order.begin(), d.row_order.end(), name), d.row_order.end());
    // erase() returns the entry that follows in name order. With Ann, Bob and Cid, removing the
    // marked Bob marks Cid; removing Cid after that finds no follower and marks Ann, the last one
    // left.
    const auto next = d.entries.erase(found);
    // The argument can be a reference to selected_name itself, as it is when the screen calls
    // this, and clearing the one then empties the other. Every use of name has to come before the
    // clear.
    if (d.selected_name == name)
        d.selected_name.clear();
    if (next != d.entries.end())
        select_name(next->first);
    else if (!d.entries.empty())
        select_name(d.entries.rbegin()->first);
    else
        d.selected_name.clear();
    layout_rows();
}

boost::shared_ptr<logic::User> AHProfilesScreenControl::ProfilesControl::selected_user() const
{
    const auto found = impl_->entries.find(impl_->selected_name);
    return found == impl_->entries.end() ? boost::shared_ptr<logic::User>() : found->second.user;
}

// Null both when nothing is marked and when the marked player has no readable summary;
// selected_user() tells the two cases apart.
boost::shared_ptr<sun_vale::LastGameInfo> AHProfilesScreenControl::ProfilesControl::selected_info() const
{
    const auto found = impl_->entries.find(impl_->selected_name);
    return found == impl_->entries.end() ? boost::shared_ptr<sun_vale::LastGameInfo>() : found->second.info;
}

const std::wstring& AHProfilesScreenControl::ProfilesControl::selected_name() const
{
    return impl_->selected_name;
}
bool AHProfilesScreenControl::ProfilesControl::chosen() const
{
    return impl_->chosen;
}

const std::vector<std::wstring>& AHProfilesScreenControl::ProfilesControl::row_order() const
{
    return impl_->row_order;
}

// The pointer is not owning and must not be kept past a remove_profile() of that name, which drops
// the row.
gui::ButtonWithSpots* AHProfilesScreenControl::ProfilesControl::row_button(const std::wstring& name) const
{
    const auto found = impl_->entries.find(name);
    return found == impl_->entries.end() ? nullptr : found->second.button.get();
}

void AHProfilesScreenControl::ProfilesControl::layout_rows()
{
    Impl& d = *impl_;
    // Rows are spaced by row_step and not by their height. With a step of 50 and three rows 40
    // high, y runs 0, 50, 100 and bottom ends at 140; in a panel 120 high the content becomes 140
    // high and can scroll. With one row bottom is 40, and the content keeps the panel's 120.
    int y = d.first_row.y;
    int bottom = 0;
    for (const std::wstring& name : d.row_order) {
        const auto found = d.entries.find(name);
        if (found == d.entries.end())
            continue;
        gui::ButtonWithSpots& button = *found->second.button;
        button.set_position({d.first_row.x, y});
        bottom = std::max(bottom, y + button.dimensions().height);
        y += d.row_step;
    }
    const orvel::math::Dimensions2<int> view = d.panel.dimensions();
    d.content.set_dimensions({view.width, std::max(view.height, bottom)});
}

orvel::kiln::ScrollBarControl::ScrollCallback& AHProfilesScreenControl::ProfilesControl::scrolled() const
{
    return *impl_->scrolled;
}

orvel::kiln::ScrollBarControl& AHProfilesScreenControl::ProfilesControl::scroll_bar() const
{
    return impl_->scroll_bar;
}

orvel::kiln::AcceptResult AHProfilesScreenControl::ProfilesControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

// A press outside the list and any other kind of event, such as a key, are reported as not handled
// and so stay open to the screen.
orvel::kiln::HandleResult
AHProfilesScreenControl::ProfilesControl::handle(const orvel::kiln::events::Event& event)
{
    // Clicks on the list never reach the screen's own select.
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event))
        return inside(press->position());
    return false;
}

void AHProfilesScreenControl::ProfilesControl::on_update(float seconds)
{
    // The time grows once per update, so the gap between two presses is measured in whole frames.
    impl_->click_timer += seconds;
    impl_->title_panel.update(seconds);
}

void AHProfilesScreenControl::ProfilesControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The picture goes first, since the title is drawn over it.
    if (impl_->list_image)
        orvel::kiln::draw_image(impl_->list_image, graphics, 0, 0);
    impl_->title_panel.draw(graphics);
}

} // namespace orvel::kiln_game::ash_hollow
