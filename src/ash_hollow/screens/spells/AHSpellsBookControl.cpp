/*
 * Lays out one group's spells book as a stack of children and passes the player's choices between
 * them. The constructor attaches the picture, the list, the exit button and the use-spell page in
 * that order, then lets a slider bring the page in. Picking a spell in the list shows the page and
 * selects the spell there, while the page's list callback slides it away again. The ways out meet
 * in close(), which only dispatches a request to the scene. The children and the slider live in
 * Impl, and on_update has to run for the slider to move.
 */
#include "ash_hollow/screens/spells/AHSpellsBookControl.h"

#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/AreaCentre.h"
#include "ash_hollow/screens/spells/AHUseSpellControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/TaskHelpActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/FigureMasks.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/SpellsBookControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string book_path = "root/gui/spells_book2";
const char* const book_manager = "common_property_manager_id";
constexpr int escape_key = 27;
constexpr int space_key = 32;

// Leaves out the spells content hid from this group's book, prices the
// tooltip also with a template up, as the use-spell page charges it, and
// keeps the list's own frame out of the book's window.
sun_vale::SpellsBookListing book_listing(sun_vale::Scene* scene, const std::string& group)
{
    sun_vale::SpellsBookListing listing;
    // The book draws the window and closes itself.
    listing.own_frame = false;
    listing.hinted_price_factor = AHUseSpellControl::hinted_cost_factor;
    const sun_vale::SpellsSceneObject* spells = scene ? scene->spells.get() : nullptr;
    if (!spells)
        return listing;
    // A group with no entry hides nothing, so the listing goes back without a filter.
    const auto hidden = spells->hidden_in_book.find(group);
    if (hidden == spells->hidden_in_book.end())
        return listing;
    // The set of names is copied into the function, so the filter doesn't depend on the
    // catalogue's map after this call.
    listing.leave_out = [names = hidden->second](const std::string& spell) { return names.count(spell) != 0; };
    return listing;
}

} // namespace

// Scene is a plain pointer the book doesn't own, and it may be null: the constructor and the
// handlers test it before use.
struct AHSpellsBookControl::Impl
{
    sun_vale::Scene* scene = nullptr;
    std::string group;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    boost::shared_ptr<Kiln::MemoryImage> brush;
    boost::shared_ptr<Kiln::Image> window;
    boost::shared_ptr<Kiln::Image> title_frame;
    // The property updater is given this field's address, so it has to stay in place while the
    // holder lives. Impl being on the heap ensures that.
    orvel::math::Point2<int> title_back_position{0, 0};
    orvel::kiln::FakeDrawingControl drawing;
    boost::shared_ptr<sun_vale::SpellsBookControl> list;
    boost::shared_ptr<gui::ButtonWithSpots> exit_button;
    boost::shared_ptr<AHUseSpellControl> use_spell;
    std::unique_ptr<sun_vale::MoveControlsController> slider;
};

AHSpellsBookControl::AHSpellsBookControl(sun_vale::Scene* scene, const std::string& group)
    : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.scene = scene;
    impl.group = group;
    impl.holder = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, book_path, orvel::math::Point2<int>(0, 0),
        orvel::math::Dimensions2<int>(sun_vale::window_width(), sun_vale::window_height()), book_manager);
    centre_in_area(*this);
    // The field serves as the default for the first read and as the target of later updates.
    impl.title_back_position =
        impl.holder->value("title_back_position", impl.title_back_position,
                           orvel::properties::make_value_updater(&impl.title_back_position));
    // Made before the list, which takes it in its constructor. The use-spell page asks for the
    // same brush through brush() when it turns a stroke into a mask.
    impl.brush = sun_vale::make_solid_image(8, 8, 0xff000000u);
    if (const auto resources = scene ? scene_resources(*scene) : nullptr) {
        impl.window = resources->image("gui/windows/task_window");
        impl.title_frame = resources->image("gui/windows/stats/title_frame");
    }
    // The picture first: what is attached later is drawn over it.
    impl.drawing.set_draw_function([this](Kiln::Graphics* graphics) {
        if (!graphics)
            return;
        if (impl_->window)
            graphics->DrawImage(impl_->window.get(), 0, 0);
        if (impl_->title_frame)
            graphics->DrawImage(impl_->title_frame.get(), impl_->title_back_position.x,
                                impl_->title_back_position.y);
    });
    impl.drawing.set_position({0, 0});
    impl.drawing.set_dimensions(dimensions());
    attach(&impl.drawing);
    impl.list = boost::make_shared<sun_vale::SpellsBookControl>(scene, true, book_manager, book_path, group,
                                                                impl.brush, book_listing(scene, group));
    impl.list->set_position({0, 0});
    attach(impl.list.get());
    // The button needs a scene to be built, so exit_button() may be called only on a book made
    // with one.
    if (scene) {
        impl.exit_button =
            sun_vale::make_spots_button(*this, book_path + "/exit", book_manager,
                                        sun_vale::screen_text("root/common/@ok"), false, *scene);
        impl.exit_button->set_callback([this] { close(); });
    }
    // The group argument is ignored, because the book shows a single group and the page was given
    // the same one.
    impl.list->set_selection_callback(
        [this](const std::string&, const std::string& spell) { on_spell_pressed(spell); });

    // Attached after the list and the exit button, so the page covers them while it is down.
    impl.use_spell = boost::make_shared<AHUseSpellControl>(scene, this, group);
    impl.use_spell->set_spells_list_callback([this] { on_spells_list(); });
    impl.use_spell->set_exit_callback([this] { close(); });
    attach(impl.use_spell.get());
    impl.slider = std::make_unique<sun_vale::MoveControlsController>(
        "root/common/arrive_controllers/interface_screens", book_manager);
    const orvel::math::Point2<int> shown = impl.use_spell->position();
    // Hidden means raised by the page's full height: a page 600 high waits at y = -600, with its
    // lower edge on the book's top edge. The height comes from the page's constructor, so the page
    // must be built first.
    const orvel::math::Point2<int> hidden(shown.x, -impl.use_spell->dimensions().height);
    impl.slider->add_control(use_spell_name, boost::weak_ptr<orvel::kiln::Control>(impl.use_spell), shown,
                             hidden);
    // Put at the hidden place before show(), so that the page has a way to slide when the book
    // opens.
    impl.use_spell->set_position(hidden);
    impl.slider->show(use_spell_name);

    const std::string first = first_learned_spell();
    const auto spells = scene ? boost::dynamic_pointer_cast<AHSpellsSceneObject>(scene->spells) : nullptr;
    // The order of the tests matters, since select_spell changes the page and may open the mana
    // message. It runs only with a learned spell at hand and no spell applied so far, and the
    // tutorial step is added only if the selection succeeds.
    if (!first.empty() && !(spells && spells->spell_applied) && impl.use_spell->select_spell(first))
        if (const auto tutorial = AHTutorialSceneObject::find(scene))
            tutorial->add_action("draw-first-spell");
}

// The slider and the holder go first, while the page they move and the fields they were given
// still exist.
AHSpellsBookControl::~AHSpellsBookControl()
{
    impl_->slider.reset();
    impl_->holder.reset();
}

const boost::shared_ptr<Kiln::MemoryImage>& AHSpellsBookControl::brush() const
{
    return impl_->brush;
}

std::vector<sun_vale::SpellCandidate> AHSpellsBookControl::spell_entries() const
{
    return impl_->list->spell_entries();
}

// Returns an empty name without a scene, without a catalogue or with nothing learned, and the
// constructor then preselects nothing.
std::string AHSpellsBookControl::first_learned_spell() const
{
    const sun_vale::SpellsSceneObject* spells = impl_->scene ? impl_->scene->spells.get() : nullptr;
    const unsigned count = spells ? spells->group_item_count(impl_->group) : 0u;
    for (unsigned index = 0; index < count; ++index)
        if (const auto spell = spells->item_at(impl_->group, index))
            if (spells->is_learned(impl_->group, spell->name))
                return spell->name;
    return {};
}

// Takes every event, so that handle() alone decides what is kept from the controls below.
orvel::kiln::AcceptResult AHSpellsBookControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHSpellsBookControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return orvel::kiln::HandleResult(false);
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // Other keys are reported as not handled, so they remain available elsewhere.
        if (key->key() != escape_key && key->key() != space_key)
            return orvel::kiln::HandleResult(false);
        close();
        return orvel::kiln::HandleResult(true);
    }
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return orvel::kiln::HandleResult(false);
    // Moves too: a building under the book must not light up or lend the
    // pointer its icon.
    const bool over_interface = impl_->scene && impl_->scene->interface &&
                                impl_->scene->interface->is_over_buttons(cursor->position());
    // Over the interface's buttons the event is left unhandled so that they can still be used.
    // Elsewhere the book claims it.
    return orvel::kiln::HandleResult(!over_interface);
}

void AHSpellsBookControl::on_update(float seconds)
{
    impl_->slider->on_update(seconds);
}

// The page slides in even if select_spell refuses the spell, for instance for lack of mana,
// because its result isn't used here.
void AHSpellsBookControl::on_spell_pressed(const std::string& spell)
{
    impl_->slider->show(use_spell_name);
    impl_->use_spell->select_spell(spell);
}

// Raises the page to uncover the list, which was attached beneath it, and tells the tutorial.
void AHSpellsBookControl::on_spells_list()
{
    impl_->slider->hide(use_spell_name);
    if (const auto tutorial = AHTutorialSceneObject::find(impl_->scene))
        tutorial->add_action("spell-book-activated");
}

// Only asks for the closing. The exit callbacks run inside child controls of this book, which
// therefore must not be destroyed during the call.
void AHSpellsBookControl::close()
{
    if (impl_->scene)
        dispatch_close_screen(*impl_->scene);
}

sun_vale::SpellsBookControl& AHSpellsBookControl::list()
{
    return *impl_->list;
}

AHUseSpellControl& AHSpellsBookControl::use_spell_control()
{
    return *impl_->use_spell;
}

gui::ButtonWithSpots& AHSpellsBookControl::exit_button()
{
    return *impl_->exit_button;
}

orvel::kiln::Control& AHSpellsBookControl::window_picture()
{
    return impl_->drawing;
}

sun_vale::MoveControlsController& AHSpellsBookControl::slider()
{
    return *impl_->slider;
}

// Assigns through the reference that spells_book_screen_maker() returns, so a later assignment
// replaces this maker. It must run before the book is first opened.
void install_spells_book_maker()
{
    spells_book_screen_maker() = [](sun_vale::Scene* scene,
                                    const std::string& group) -> boost::shared_ptr<orvel::kiln::Control> {
        return boost::make_shared<AHSpellsBookControl>(scene, group);
    };
}

} // namespace orvel::kiln_game::ash_hollow
