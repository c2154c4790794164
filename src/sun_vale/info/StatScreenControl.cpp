/*
 * Builds the statistics window from layout paths below one root and keeps all its parts in Impl,
 * which the window owns. Construction first gives the window a position and size, then makes the
 * skills panel, the clothing changer, the exit button, the title and the scrolled text, in an
 * order where each step finds what it reads already set up. Input reaches handle, which consumes
 * nearly everything and turns an outside press or Escape into close. close only dispatches an
 * action, so the window stays alive until its holder drops it. A clothing change comes back
 * through a callback that replaces the skills panel.
 */
#include "sun_vale/info/StatScreenControl.h"

#include "game/gui/common/ImageUtils.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/info/StatsControl.h"
#include "sun_vale/info/StatsInfoControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ChangeClothingControl.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Dimensions2;
using orvel::math::Point2;

const std::string stat_screen_manager_id = "common_property_manager_id";

// Gives the control a starting position and the full window size, then returns its address so that
// this can run inside Impl's initializer list, before the layout holder is constructed on the same
// control.
orvel::kiln::Control* seeded_stat_screen(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions({window_width(), window_height()});
    return &control;
}

// Passes the scroll bar's questions on to two controls it does not own, so both must outlive it.
// The view gives the visible size; position, full size and hit test come from the content.
class StatScreenScrolled : public orvel::kiln::ScrollBarControl::ScrollCallback
{
public:
    StatScreenScrolled(orvel::kiln::Control& view, orvel::kiln::Control& content) : view_(view), content_(content) {}

    Point2<int> content_position() override { return content_.position(); }
    Dimensions2<int> content_dimensions() override { return content_.dimensions(); }
    Dimensions2<int> view_dimensions() override { return view_.dimensions(); }
    void set_content_position(const Point2<int>& position) override { content_.set_position(position); }
    bool inside(const Point2<int>& point) override { return content_.inside(point); }

private:
    orvel::kiln::Control& view_;
    orvel::kiln::Control& content_;
};

} // namespace

struct StatScreenControl::Impl
{
    // The initializers run in the order of the fields below, not in the order written here. The
    // holder comes before path and therefore asks game_screen_path itself; clothing must exist
    // before its holder, which takes its address and its dimensions.
    Impl(StatScreenControl& window, Scene& town)
        : scene(&town),
          holder(seeded_stat_screen(window), game_screen_path("stats"), Point2<int>(0, 0),
                 Dimensions2<int>(window_width(), window_height()), stat_screen_manager_id),
          path(game_screen_path("stats")),
          clothing(town.clothings.get(), "atelie", "root/gui/change_clothing", stat_screen_manager_id),
          clothing_holder(&clothing, path + "/change_clothing", Point2<int>(0, 0), clothing.dimensions(),
                          stat_screen_manager_id)
    {
    }

    Scene* scene;
    orvel::kiln::PropertyControlHolder holder;
    std::string path;
    boost::shared_ptr<Kiln::Image> picture;
    boost::shared_ptr<StatsControl> stats;
    ChangeClothingControl clothing;
    orvel::kiln::PropertyControlHolder clothing_holder;
    boost::shared_ptr<gui::ButtonWithSpots> exit;
    // Declared before the holder that points at it, so it is destroyed after that holder; the
    // scroll bar and its holder follow the same order.
    orvel::kiln::Control view;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> view_holder;
    boost::shared_ptr<StatsInfoControl> info;
    orvel::kiln::ScrollBarControl scroll{orvel::kiln::ScrollBarControl::vertical};
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder;
    // Destroyed before the scroll bar, as fields go in reverse order, which is why the window's
    // destructor first takes it away from the bar.
    std::unique_ptr<StatScreenScrolled> scrolled;
    gui::SpotsPanel title;
};

StatScreenControl::StatScreenControl(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene))
{
    Impl& impl = *impl_;
    impl.view_holder =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&impl.view, impl.path + "/panel", stat_screen_manager_id);
    impl.scroll_holder = std::make_unique<orvel::kiln::PropertyControlHolder>(&impl.scroll, impl.path + "/scroll",
                                                                              stat_screen_manager_id);
    orvel::ProfileScope profile("StatScreenControl::ctor");

    // Called directly for the first panel; with no earlier one there is nothing to detach.
    rebuild_stats();
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        impl.picture = resources->image("gui/windows/stats/background");

    // Replaces only the skills panel, so the changer that is running this callback is left in
    // place.
    impl.clothing.part_changed = [this](const std::string&) { rebuild_stats(); };
    attach(&impl.clothing);
    impl.exit = make_spots_button(*this, impl.path + "/exit", stat_screen_manager_id,
                                  screen_text("root/buttons/@exit"), false, scene);
    impl.exit->set_callback([this] { close(); });

    auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@stats"), impl.path + "/title/text",
                                                 stat_screen_manager_id, game_font_loader(scene));
    title->set_text_style(title_text_style());
    impl.title.add_spot(title);

    impl.info = boost::make_shared<StatsInfoControl>(scene);
    // Takes the width from the view and keeps the text's own height, so only the vertical extent
    // can exceed the view: with a view of 300 by 200 and a text 900 high, the text becomes 300 by
    // 900. The view's holder must be made before this.
    impl.info->set_dimensions({impl.view.dimensions().width, impl.info->dimensions().height});
    impl.scrolled = std::make_unique<StatScreenScrolled>(impl.view, *impl.info);
    impl.scroll.set_scrollable(impl.scrolled.get());
    // Without game resources the bar falls back to its default images instead of staying without
    // pictures.
    if (const boost::shared_ptr<GameResources> resources = game_resources(scene))
        init_scroll_bar(impl.scroll, *resources);
    else
        impl.scroll.set_default_images();

    impl.view.attach(impl.info.get());
    attach(&impl.view);
    attach(&impl.scroll);
}

StatScreenControl::~StatScreenControl()
{
    // The bar must not ask a scrolled object that is gone.
    impl_->scroll.set_scrollable(nullptr);
    // Both callbacks hold a plain pointer to this window. The exit button is shared, so a copy
    // kept elsewhere could outlive the window and must not call back into it.
    impl_->clothing.part_changed.clear();
    if (impl_->exit)
        impl_->exit->set_callback({});
}

// Asks for every event; the choice of what to consume is made in handle.
orvel::kiln::AcceptResult StatScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult StatScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // An event that something else has already handled neither closes the window nor is consumed
    // again, and that includes Escape.
    if (event.handled() != 0)
        return false;
    Impl& impl = *impl_;
    bool handled = true;
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    // Leaves the event unconsumed over the HUD's buttons. This changes only the result: the press
    // and key checks below still run.
    if (cursor && impl.scene->interface && impl.scene->interface->is_over_buttons(cursor->position()))
        handled = false;
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        const Point2<int> origin = absolute_position();
        // The picture is drawn at the window's origin, so the press is made relative to it: with
        // the window at (100, 50), a press at (130, 60) tests pixel (30, 10). The bounds are
        // checked before the pixel is read, and without a picture every press closes.
        const Point2<int> at(press->position().x - origin.x, press->position().y - origin.y);
        if (!impl.picture || at.x < 0 || at.y < 0 || at.x >= impl.picture->GetWidth() ||
            at.y >= impl.picture->GetHeight() || is_transparent_at(impl.picture.get(), at))
            close();
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // 27 is the Escape key code.
        if (key->key() == 27)
            close();
    }
    return handled;
}

void StatScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (impl_->picture)
        graphics->DrawImage(impl_->picture.get(), 0, 0);
    impl_->title.draw(graphics);
}

// Neither detaches nor destroys anything itself, so it can be called from inside the exit button's
// callback or from handle.
void StatScreenControl::close()
{
    auto action = boost::make_shared<NamedProperties>("close_screen");
    action->set_value("action_delay", "-1.00");
    dispatch_custom_actions(ActionVector{action}, impl_->scene);
}

// StatsControl reads the hero's values only while it is built, so a change needs a whole new
// panel. The old one is detached before the assignment releases it, because attach is given a
// plain pointer and the shared pointer in Impl is what keeps the panel alive.
void StatScreenControl::rebuild_stats()
{
    Impl& impl = *impl_;
    auto stats = boost::make_shared<StatsControl>(*impl.scene, impl.path + "/stats", stat_screen_manager_id);
    if (impl.stats)
        impl.stats->detach();
    impl.stats = stats;
    attach(impl.stats.get());
}

// Refers to the field itself, so it shows the new panel after a rebuild; a copied pointer would go
// on holding the detached old one.
const boost::shared_ptr<StatsControl>& StatScreenControl::stats() const
{
    return impl_->stats;
}

ChangeClothingControl& StatScreenControl::clothing_changer() const
{
    return impl_->clothing;
}

gui::ButtonWithSpots& StatScreenControl::exit_button() const
{
    return *impl_->exit;
}

orvel::kiln::Control& StatScreenControl::view_panel() const
{
    return impl_->view;
}

StatsInfoControl& StatScreenControl::info() const
{
    return *impl_->info;
}

orvel::kiln::ScrollBarControl& StatScreenControl::scroll_bar() const
{
    return impl_->scroll;
}

orvel::kiln::ScrollBarControl::ScrollCallback& StatScreenControl::scrolled() const
{
    return *impl_->scrolled;
}

void install_stat_screen_maker()
{
    // A scene of another class yields a null control, so the caller has to expect one.
    set_stat_screen_maker([](logic::BaseScene& scene) -> boost::shared_ptr<orvel::kiln::Control> {
        auto* town = dynamic_cast<Scene*>(&scene);
        return town ? boost::make_shared<StatScreenControl>(*town) : boost::shared_ptr<orvel::kiln::Control>();
    });
}

} // namespace orvel::kiln_game::sun_vale
