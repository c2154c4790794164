/*
 * Connects a game session to five controls under the screen's root: one for input, three for
 * renderables and one for ordinary controls. attach_game puts them in place and registers for four
 * session actions, which on_action hands to a layer or to the input control. Each calculation
 * first follows the application's size, then advances the layers' time unless the system is
 * paused. Input events are turned into calls on the attached handlers, which the screen does not
 * own. detach_game drops the registrations before it takes the controls away.
 */
#include "game/gui/screens/BaseGameScreen.h"

#include <algorithm>

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseInputHandler.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace orvel::kiln_game::gui {

using orvel::math::Point2;

BaseGameScreen::BaseGameScreen(GameScreenSystem& system)
    : system_(system),
      input_handler_(new InputHandler(*this)),
      layer0_(new RenderLayerControl()),
      control_layer_(new kiln::Control()),
      layer1_(new RenderLayerControl()),
      layer2_(new RenderLayerControl())
{
    set_resource_group("game");
}

BaseGameScreen::~BaseGameScreen()
{
    // The registered handler captures this screen, so the registrator goes before the members it
    // would use.
    registrator_.reset();
    control_order_.clear();
}

void BaseGameScreen::refresh_control()
{
    kiln::BasicScreen::refresh_control();
}

void BaseGameScreen::attach_game(GameScreenSystem& system)
{
    kiln::Control& root = control();
    // The attaching order sets the children's order under the root, with the input control first
    // and layer2 last.
    for (kiln::Control* child : std::initializer_list<kiln::Control*>{
             input_handler_.get(), layer0_.get(), control_layer_.get(), layer1_.get(), layer2_.get()})
        root.attach(child);
    fit_to_game_area_();

    // Dropped before the session is looked at, so attaching again without a session leaves no
    // earlier registration behind.
    registrator_.reset();
    if (!system.session())
        return;
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(&system.session()->dispatcher());
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    for (const logic::ActionId& id : {add_renderable_action, attach_control_action,
                                      logic::attach_input_handler_action, logic::detach_input_handler_action})
        registrator_->register_action(id, handler);
}

void BaseGameScreen::detach_game()
{
    registrator_.reset();
    for (kiln::Control* child : std::initializer_list<kiln::Control*>{
             input_handler_.get(), layer0_.get(), control_layer_.get(), layer1_.get(), layer2_.get()})
        child->detach();
}

void BaseGameScreen::on_action(const logic::BaseAction& action)
{
    // The id alone decides the cast, so whoever dispatches one of these ids must send the matching
    // event type.
    if (action.id == add_renderable_action) {
        const auto& add = static_cast<const AddRenderableEvent&>(action);
        if (RenderLayerControl* target = render_layer(add.group))
            target->add_renderable(add.renderable, add.layer);
    } else if (action.id == attach_control_action) {
        const auto& attach = static_cast<const AttachControlEvent&>(action);
        attach_ordered(attach.control, attach.container, attach.order);
    } else if (action.id == logic::attach_input_handler_action) {
        input_handler_->attach_handler(static_cast<const logic::InputHandlerAction&>(action).handler);
    } else if (action.id == logic::detach_input_handler_action) {
        input_handler_->detach_handler(static_cast<const logic::InputHandlerAction&>(action).handler);
    }
}

// Keeps a parent's ordered children sorted by key, with equal keys in order of attachment. Say the
// children are A (10), U without a key and B (20), and C comes with 10: the stable sort gives A,
// C, B, and attaching them again leaves U, A, C, B.
void BaseGameScreen::attach_ordered(kiln::Control* control, std::int32_t parent_index, std::int32_t order)
{
    kiln::Control* parent = parent_control(parent_index);
    if (!parent || !control)
        return;
    // Attached before the children are walked, so the new control is found among them and its key
    // is kept.
    parent->attach(control);
    std::map<Kiln::Widget*, std::int32_t>& keys = control_order_[parent];
    // Attaching the same control again replaces its earlier order.
    keys[control->widget()] = order;

    // The keyed children, in their present order; keys of controls that
    // left the parent are dropped.
    std::vector<std::pair<std::int32_t, kiln::Control*>> keyed;
    // Sorting works on a collected list because attaching again changes the very children this
    // loop walks.
    std::map<Kiln::Widget*, std::int32_t> kept;
    for (Kiln::Widget* widget : parent->impl().Children()) {
        const auto found = keys.find(widget);
        if (found == keys.end())
            continue;
        kept.insert(*found);
        if (kiln::Control* child = kiln::Control::control_of(widget))
            keyed.emplace_back(found->second, child);
    }
    keys.swap(kept);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Attaching again moves each behind every other child.
    for (const auto& entry : keyed)
        parent->attach(entry.second);
}

void BaseGameScreen::fit_to_game_area_()
{
    const orvel::math::Dimensions2<int> size = app_effective_size();
    control().set_dimensions(size);
    for (kiln::Control* child : std::initializer_list<kiln::Control*>{
             input_handler_.get(), layer0_.get(), control_layer_.get(), layer1_.get(), layer2_.get()})
        child->set_dimensions(size);
}

void BaseGameScreen::on_calculate()
{
    kiln::BasicScreen::on_calculate();
    // The game area changes size when the window is made again in the
    // other area (the options' OK, Ctrl+Alt+Enter): the layers clip what
    // they draw to their size, so they follow it.
    const orvel::math::Dimensions2<int> size = app_effective_size();
    // Done before the pause check, so a paused screen still follows a new window size.
    if (control().dimensions().width != size.width || control().dimensions().height != size.height)
        fit_to_game_area_();
    if (system_.paused())
        return;
    const float seconds = system_.frame_seconds();
    // A layer frozen through freeze_control_layer is disabled, and its time stands still. layer2
    // is out of that method's reach and advances whenever the system is not paused.
    if (layer0_->enabled())
        layer0_->add_time(seconds);
    if (layer1_->enabled())
        layer1_->add_time(seconds);
    layer2_->add_time(seconds);
}

// Counts the renderable layers only, so 1 is layer1 here, while in parent_control 1 is the control
// layer and layer1 is 2. An index from one must not be passed to the other.
RenderLayerControl* BaseGameScreen::render_layer(std::int32_t index) const
{
    switch (index) {
    case 0: return layer0_.get();
    case 1: return layer1_.get();
    case 2: return layer2_.get();
    default: return nullptr;
    }
}

// The numbering of AttachControlEvent's container, with the control layer between the renderable
// ones. An unknown index gives null, and attach_ordered then does nothing.
kiln::Control* BaseGameScreen::parent_control(std::int32_t index) const
{
    switch (index) {
    case 0: return layer0_.get();
    case 1: return control_layer_.get();
    case 2: return layer1_.get();
    case 3: return layer2_.get();
    default: return nullptr;
    }
}

// A third numbering: 0 is layer0, 1 the control layer and any other value layer1, so it has no
// empty result.
kiln::Control& BaseGameScreen::control_by_layer_index(std::int32_t index) const
{
    if (index == 0)
        return *layer0_;
    if (index == 1)
        return *control_layer_;
    return *layer1_;
}

void BaseGameScreen::show_control_layer(std::int32_t index, bool visible)
{
    control_by_layer_index(index).set_visible(visible);
}

void BaseGameScreen::freeze_control_layer(std::int32_t index, bool frozen)
{
    control_by_layer_index(index).set_enabled(!frozen);
}

void BaseGameScreen::set_layer_visible(std::int32_t index, std::int32_t layer, bool visible)
{
    if (RenderLayerControl* target = render_layer(index))
        target->set_layer_visible(layer, visible);
}

// index picks the control and layer a level inside it; an unknown index is ignored. Freezing a
// whole control goes through freeze_control_layer instead.
void BaseGameScreen::freeze_layer(std::int32_t index, std::int32_t layer, bool frozen)
{
    if (RenderLayerControl* target = render_layer(index))
        target->freeze_layer(layer, frozen);
}

// --- the input control ---

kiln::AcceptResult BaseGameScreen::InputHandler::accepts(const kiln::events::Event& event)
{
    const bool wanted = dynamic_cast<const kiln::events::CursorEvent*>(&event) ||
                        dynamic_cast<const kiln::events::KeyboardEvent*>(&event);
    return kiln::AcceptResult().set(wanted);
}

void BaseGameScreen::InputHandler::attach_handler(logic::BaseInputHandler* handler)
{
    handlers_.push_back(handler);
    // The newcomer learns the last known position at once instead of waiting for the next move.
    // The position is passed as handled.
    if (handler)
        handler->move_to(cursor_position_, true);
}

// Removes one occurrence, so a handler attached twice needs two calls; an unknown one is ignored.
// The list holds plain pointers, so a handler must be detached before it is destroyed.
void BaseGameScreen::InputHandler::detach_handler(logic::BaseInputHandler* handler)
{
    const auto found = std::find(handlers_.begin(), handlers_.end(), handler);
    if (found != handlers_.end())
        handlers_.erase(found);
}

void BaseGameScreen::InputHandler::move_handlers(const Point2<int>& local, bool handled)
{
    cursor_position_ = local;
    // Handlers must not enter or remove handlers while they are told of a
    // move, so this walk goes over the list itself.
    for (logic::BaseInputHandler* handler : handlers_)
        handler->move_to(local, handled);
}

kiln::HandleResult BaseGameScreen::InputHandler::handle(const kiln::events::Event& event)
{
    // Events are passed on only while the session has a game whose state is not negative. The
    // result is false on every path, so handlers learn whether an event was handled but cannot
    // claim it here.
    const boost::shared_ptr<logic::BaseGameSession>& session = screen_.system_.session();
    if (!session || !session->game() || session->game()->state() < 0)
        return false;
    const bool handled = event.handled() != 0;
    const auto* cursor = dynamic_cast<const kiln::CursorEvent*>(&event);
    if (cursor) {
        const Point2<int> at = cursor->position();
        const Point2<int> origin = absolute_position();
        // Handlers get positions relative to this control: a cursor at (150, 90) with the origin
        // at (100, 40) becomes (50, 50).
        const Point2<int> local{at.x - origin.x, at.y - origin.y};
        if (dynamic_cast<const kiln::PositionEvent*>(&event)) {
            // Moves outside the screen are not reported, and the stored position keeps its last
            // value.
            if (screen_.control().inside(at))
                move_handlers(local, handled);
            return false;
        }
        if (dynamic_cast<const kiln::SelectPressEvent*>(&event)) {
            // A press can come at a place no move reported, so the handlers are moved there before
            // mouse_down, which carries no position.
            if (!(local == cursor_position_))
                move_handlers(local, handled);
            // A copy: a handler may enter or remove handlers from here on.
            const std::vector<logic::BaseInputHandler*> called = handlers_;
            for (logic::BaseInputHandler* handler : called)
                handler->mouse_down(handled);
            return false;
        }
        if (dynamic_cast<const kiln::SelectReleaseEvent*>(&event)) {
            // Copied for the same reason as in the press; a handler entered during the loop is
            // first called for a later event.
            const std::vector<logic::BaseInputHandler*> called = handlers_;
            for (logic::BaseInputHandler* handler : called)
                handler->mouse_up(handled);
        }
        return false;
    }
    // Only key presses are passed on, although accepts lets other keyboard events in.
    if (const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event)) {
        const std::vector<logic::BaseInputHandler*> called = handlers_;
        for (logic::BaseInputHandler* handler : called)
            handler->key_down(key->key());
    }
    return false;
}

} // namespace orvel::kiln_game::gui
