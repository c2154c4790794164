/*
 * Builds the high-scores window and keeps its parts working together. The constructor has the
 * session's table build its display list, makes the rows from it, puts them in a view with a
 * scroll bar and adds an exit button whose press only raises a flag for the owner to poll. Each
 * update compares the position of the window, or of its carrier, with the layout position and lets
 * the rows travel once they match. The window paints its background, title and headers itself,
 * while a separate drawer paints the travelling rows.
 */
#include "sun_vale/app/HighScoresScreenControl.h"

#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/app/HighScoresPanel.h"
#include "sun_vale/app/HighScoresRecordsControl.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/HighScoresPanelView.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Dimensions2;
using orvel::math::Point2;

const char* const high_scores_path = "root/gui/highscores";
const char* const high_scores_manager = "common_property_manager_id";

// Joins the scroll bar to the rows: the bar reads both sizes and the rows' position through this
// object, and scrolls by moving the rows control inside the view that clips it. Both controls are
// borrowed and must outlive it; Impl declares them earlier, so they are destroyed later.
class HighScoresScrolled : public orvel::kiln::ScrollBarControl::ScrollCallback
{
public:
    HighScoresScrolled(orvel::kiln::Control& view, orvel::kiln::Control& content)
        : view_(view), content_(content)
    {
    }

    Point2<int> content_position() override { return content_.position(); }
    Dimensions2<int> content_dimensions() override { return content_.dimensions(); }
    Dimensions2<int> view_dimensions() override { return view_.dimensions(); }
    void set_content_position(const Point2<int>& position) override { content_.set_position(position); }
    bool inside(const Point2<int>& point) override { return content_.inside(point); }

private:
    orvel::kiln::Control& view_;
    orvel::kiln::Control& content_;
};

// Draws the two travelling rows over the view's edges and the scroll bar:
// it covers the window and comes after them.
class ChangingRecordsDrawerControl : public orvel::kiln::Control
{
public:
    explicit ChangingRecordsDrawerControl(HighScoresRecordsControl& records) : records_(records) {}

    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override
    {
        if (!graphics)
            return;
        // Row coordinates are relative to the list, but this control paints from its own corner,
        // so the difference of the two absolute positions is added. With the list at (100, 80) and
        // the drawer at (20, 30) the offset is (80, 50). Scrolling by 60 puts the list at y 20 and
        // the offset at (80, -10), so rows in flight follow the scroll.
        const Point2<int> list = records_.absolute_position();
        const Point2<int> own = absolute_position();
        records_.draw_changing(Point2<int>(list.x - own.x, list.y - own.y), graphics);
    }

private:
    HighScoresRecordsControl& records_;
};

} // namespace

// Members are built in this order and destroyed in reverse. The panel's and the bar's holders come
// after the controls they lay out, and the drawer after the records it refers to, so none of them
// outlives what it points at.
struct HighScoresScreenControl::Impl
{
    explicit Impl(HighScoresScreenControl& window, GameSession* owner)
        : session(owner), holder(&window, high_scores_path, high_scores_manager),
          panel_holder(&panel, std::string(high_scores_path) + "/panel", high_scores_manager),
          scroll_holder(&scroll, std::string(high_scores_path) + "/scroll", high_scores_manager)
    {
        if (session)
            resources = session->game_resources();
    }

    GameSession* session;
    boost::shared_ptr<GameResources> resources;
    boost::shared_ptr<Kiln::Image> background;
    orvel::kiln::PropertyControlHolder holder;
    orvel::kiln::Control panel;
    orvel::kiln::PropertyControlHolder panel_holder;
    boost::shared_ptr<HighScoresRecordsControl> records;
    boost::shared_ptr<ChangingRecordsDrawerControl> drawer;
    orvel::kiln::ScrollBarControl scroll{orvel::kiln::ScrollBarControl::vertical};
    orvel::kiln::PropertyControlHolder scroll_holder;
    std::unique_ptr<HighScoresScrolled> scrolled;
    boost::shared_ptr<gui::ButtonWithSpots> exit;
    // These four panels are never attached as children; on_draw paints them directly.
    gui::SpotsPanel title;
    gui::SpotsPanel name_header;
    gui::SpotsPanel days_header;
    gui::SpotsPanel points_header;
    // Not owned. Null means that the window itself is the control being slid in; a carrier must
    // stay alive for as long as the window is updated.
    const orvel::kiln::Control* carrier = nullptr;
};

HighScoresScreenControl::HighScoresScreenControl(GameSession* session)
    : impl_(std::make_unique<Impl>(*this, session))
{
    Impl& impl = *impl_;
    const std::string path = high_scores_path;
    const bool design_mode = orvel::kiln::startup_config::design_mode.get();
    if (impl.resources)
        impl.resources->get_image(impl.background, "highscores/window_highscore");
    // In design mode the window takes the size of its picture. This must come before the drawer is
    // made, which copies the window's dimensions once.
    if (impl.background && design_mode)
        impl.holder.set_dimensions({impl.background->GetWidth(), impl.background->GetHeight()});

    // The display list has to exist before the rows are made, because the records control takes
    // the stored records when it finds no list.
    HighScoreTable* table = session ? session->high_scores().get() : nullptr;
    if (table)
        table->build_display_list(*session);
    static const HighScoreTable no_table;
    impl.records = boost::make_shared<HighScoresRecordsControl>(impl.resources, table ? *table : no_table,
                                                                impl.holder, path);
    // The width follows the view, while the height stays that of all the rows, since the bar
    // measures the content through it.
    impl.records->set_dimensions({impl.panel.dimensions().width, impl.records->dimensions().height});
    impl.drawer = boost::make_shared<ChangingRecordsDrawerControl>(*impl.records);
    impl.drawer->set_dimensions(dimensions());

    impl.scrolled = std::make_unique<HighScoresScrolled>(impl.panel, *impl.records);
    impl.scroll.set_scrollable(impl.scrolled.get());
    if (impl.resources)
        init_scroll_bar(impl.scroll, *impl.resources);
    else
        impl.scroll.set_default_images();

    impl.panel.attach(impl.records.get());
    attach(&impl.panel);
    attach(&impl.scroll);
    attach(impl.drawer.get());
    // The anchor lies just below the player's row, so subtracting the view's height brings that
    // row to the bottom edge: an anchor at y 600 in a view 400 high scrolls to 200.
    if (impl.records->has_current_anchor())
        impl.scroll.scroll_to(impl.records->current_anchor().y - impl.panel.dimensions().height);

    const boost::shared_ptr<orvel::kiln::FontLoader> fonts =
        impl.resources ? gui::make_game_resources_font_loader(impl.resources)
                       : boost::shared_ptr<orvel::kiln::FontLoader>();
    auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@highscores"),
                                                 path + "/title/text", high_scores_manager, fonts);
    title->set_text_style(title_text_style());
    impl.title.add_spot(title);
    impl.name_header.add_spot(
        gui::make_spots_panel_text_spot(screen_text("root/screens/highscores/@name_header"),
                                        path + "/header/name", high_scores_manager, fonts));
    impl.days_header.add_spot(
        gui::make_spots_panel_text_spot(screen_text("root/screens/highscores/@days_header"),
                                        path + "/header/days", high_scores_manager, fonts));
    impl.points_header.add_spot(
        gui::make_spots_panel_text_spot(screen_text("root/screens/highscores/@points_header"),
                                        path + "/header/points", high_scores_manager, fonts));

    const std::string ok = path + "/ok";
    impl.exit = boost::make_shared<gui::ButtonWithSpots>();
    auto exit_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        impl.exit.get(), ok, impl.exit->position(), impl.exit->dimensions(), high_scores_manager);
    // The button keeps its own holder alive, so the holder needs no member in Impl.
    impl.exit->set_keep_alive(exit_holder);
    impl.exit->add_spot(
        gui::make_image_button_spot(ok + "/back", high_scores_manager,
                                    impl.resources ? gui::make_game_resources_image_loader(impl.resources)
                                                   : boost::shared_ptr<orvel::kiln::ImageLoader>()),
        0);
    impl.exit->add_spot(gui::make_text_button_spot(screen_text("root/screens/highscores/@exit"), ok + "/text",
                                                   high_scores_manager, fonts),
                        0);
    // The size comes from the spots, so this must follow both add_spot calls: a bottom right
    // corner at (120, 40) makes the button 120 by 40.
    if (design_mode) {
        const Point2<int> corner = impl.exit->spots_bottom_right();
        exit_holder->set_dimensions({corner.x, corner.y});
    }
    // The callback holds a bare pointer to this window, so the destructor has to take it away
    // again.
    impl.exit->set_callback([this] { exit_pressed_ = true; });
    attach(impl.exit.get());

    // Read once the design has been applied and before an owner moves the window to slide it in;
    // on_update waits for this position.
    layout_position_ = position();
}

HighScoresScreenControl::~HighScoresScreenControl()
{
    Impl& impl = *impl_;
    // The bar must not ask a scrolled object that is gone.
    impl.scroll.set_scrollable(nullptr);
    // The button is shared, so another owner of it could otherwise call back into a destroyed
    // window.
    if (impl.exit)
        impl.exit->set_callback({});
    if (impl.session && impl.session->high_scores())
        impl.session->high_scores()->clear_display_list();
}

orvel::kiln::AcceptResult HighScoresScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult HighScoresScreenControl::handle(const orvel::kiln::events::Event&)
{
    // Nothing is done with the event here; an exit press arrives through the button's callback.
    return true;
}

void HighScoresScreenControl::carried_by(const orvel::kiln::Control& carrier,
                                         const orvel::math::Point2<int>& layout)
{
    // Call this before the slide begins. Until then on_update looks at the window's own position,
    // and if that already equals the layout position the rows are let go at once.
    impl_->carrier = &carrier;
    layout_position_ = layout;
}

void HighScoresScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    const orvel::kiln::Control& placed = impl_->carrier ? *impl_->carrier : *this;
    // Both coordinates must match exactly: (0, -1) does not count as (0, 0). Nothing here turns
    // the animation off again, so moving the window later does not stop the rows.
    if (placed.position() == layout_position_)
        impl_->records->set_animation_enabled(true);
}

void HighScoresScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Impl& impl = *impl_;
    if (impl.background)
        graphics->DrawImage(impl.background.get(), 0, 0);
    impl.name_header.draw(graphics);
    impl.days_header.draw(graphics);
    impl.points_header.draw(graphics);
    impl.title.draw(graphics);
}

void HighScoresScreenControl::animate_record_change(unsigned from, unsigned to)
{
    Impl& impl = *impl_;
    HighScoresRecordsControl& records = *impl.records;
    // The row positions are read before start_change, because that call puts both rows at their
    // start points immediately.
    if (from < records.row_count() && to < records.row_count()) {
        // The bottom of the row leaving its place at the bottom of the view,
        // then the row's new place brought into sight when it is not.
        const int view = impl.panel.dimensions().height;
        // With a line offset of 50, a row at y 450 and a view 400 high, this scrolls to 100, and
        // the row fills the view's last 50 pixels.
        impl.scroll.scroll_to(records.next_line_offset() + records.row(from).position().y - view);
        const int target = records.row(to).position().y;
        if (!impl.scroll.is_offset_visible(target))
            impl.scroll.scroll_to(target);
    }
    // Clamping keeps the cast from turning a huge index negative: 4294967295 becomes 2147483647,
    // which start_change still rejects as beyond the rows.
    records.start_change(static_cast<int>(std::min<unsigned>(from, INT32_MAX)),
                         static_cast<int>(std::min<unsigned>(to, INT32_MAX)));
}

HighScoresRecordsControl& HighScoresScreenControl::records() const
{
    return *impl_->records;
}

orvel::kiln::Control& HighScoresScreenControl::view_panel() const
{
    return impl_->panel;
}

orvel::kiln::ScrollBarControl& HighScoresScreenControl::scroll_bar() const
{
    return impl_->scroll;
}

orvel::kiln::ScrollBarControl::ScrollCallback& HighScoresScreenControl::scrolled() const
{
    return *impl_->scrolled;
}

gui::ButtonWithSpots& HighScoresScreenControl::exit_button() const
{
    return *impl_->exit;
}

const boost::shared_ptr<Kiln::Image>& HighScoresScreenControl::background() const
{
    return impl_->background;
}

void install_high_scores_makers()
{
    // Taking a reference means the window always gets a session on this path, though its
    // constructor also accepts null.
    set_high_scores_window_maker([](GameSession& session) -> boost::shared_ptr<HighScoresWindowView> {
        return boost::make_shared<HighScoresScreenControl>(&session);
    });
    set_high_scores_panel_maker([](Scene& scene) { return make_high_scores_panel_for(scene); });
}

} // namespace orvel::kiln_game::sun_vale
