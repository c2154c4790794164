/*
 * Lets the player choose a part of the home picture, then one of its designs, then its colours.
 * HomeRepairControl makes the optional colour customiser and the groups control, which does the
 * work: select_group lists the designs, select_part puts one on the picture, and on_update copies
 * colour changes from the customiser. The picture is changed directly, so the design and colours
 * saved in select_part are what cancel relies on, while apply just keeps what is there. An empty
 * selected_group_ means the list of parts is showing, and a filled selected_part_ means a design
 * is being edited.
 */
#include "sun_vale/screens/HomeRepairControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/characters/SubjectColor.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ColorCustomizerView.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const repair_manager = "common_property_manager_id";
const logic::ActionId repair_done_id("home_repaired");

// Gives null for a missing scene and also when the scene's home upgrade is of another type, so
// callers need one test for both.
SVHomeUpgradeSceneObject* repair_upgrades(Scene* scene)
{
    return scene ? dynamic_cast<SVHomeUpgradeSceneObject*>(scene->home_upgrade.get()) : nullptr;
}

// Colours are held as channel texts, the form the customiser takes and returns, so a change can be
// found by comparing two lists of strings.
std::vector<std::string> repair_texts(const std::vector<SubjectColor>& colors)
{
    std::vector<std::string> texts;
    for (const SubjectColor& color : colors)
        texts.push_back(format_color_channels(color));
    return texts;
}

std::vector<std::string> repair_color_texts(const SubjectImage& picture, const std::string& part)
{
    std::vector<SubjectColor> colors;
    picture.part_colors(part, colors);
    return repair_texts(colors);
}

// The reverse of repair_texts. The order is kept, so the n-th customiser slot stays the part's
// n-th colour.
std::vector<SubjectColor> repair_colors(const std::vector<std::string>& texts)
{
    std::vector<SubjectColor> colors;
    for (const std::string& text : texts)
        colors.push_back(parse_color_channels(text));
    return colors;
}

} // namespace

// The customiser must exist before the groups control is made, because that constructor hangs the
// edit_color button on it. Without a maker or a scene there is no customiser, and designs can be
// chosen but not recoloured.
HomeRepairControl::HomeRepairControl(HomeScreenControl* owner) : owner_(owner)
{
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (color_customizer_maker() && scene)
        customizer_ = color_customizer_maker()("root/gui/color_customizer", game_resources(*scene));
    if (customizer_ && owner_)
        customizer_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
            customizer_.get(), owner_->holder_name() + "/repair_screen/color_customizer", customizer_->position(),
            customizer_->dimensions(), repair_manager);
    groups_ = boost::make_shared<HomeRepairGroupsControl>(this);
    set_position({0, 0});
    set_dimensions({window_width(), window_height()});
    attach(groups_.get());
    if (customizer_) {
        attach(customizer_.get());
        // The customiser stays hidden until select_part opens a design.
        customizer_->hide();
    }
}

// Defined here because the header merely declares the property holder, and a unique_ptr needs the
// full type to delete it. Members go in reverse order, so groups_ is released before the
// customiser that may carry one of its buttons; keep them declared in that order.
HomeRepairControl::~HomeRepairControl() = default;

HomeRepairGroupsControl::HomeRepairGroupsControl(HomeRepairControl* owner) : owner_(owner)
{
    HomeScreenControl* home = owner_ ? owner_->owner() : nullptr;
    Scene* scene = home ? home->scene() : nullptr;
    const std::string home_path = home ? home->holder_name() : std::string();
    path_ = home_path + "/repair_screen/groups";
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, repair_manager);
    // Without a scene no titles or buttons are made, and fixed_button then returns empty pointers.
    if (!scene)
        return;
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene))
        background_ = resources->image("gui/windows/home_repair_back");
    if (background_ && orvel::kiln::startup_config::design_mode.get())
        holder_->set_dimensions({background_->GetWidth(), background_->GetHeight()});
    const auto fonts = game_font_loader(*scene);
    const auto images = scene_image_loader(*scene);
    auto common = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@home_repair"),
                                                  path_ + "/titles/common/text", repair_manager, fonts);
    common->set_text_style(title_text_style());
    // The title under the empty name is the general one, shown while no group is selected.
    titles_[""].add_spot(common);
    // One name per part drives the title's text key, the property paths and the group that a click
    // selects, so a new name needs its texts and nodes as well.
    if (const SVHomeUpgradeSceneObject* upgrades = repair_upgrades(scene))
        for (const std::string& group : upgrades->repair_part_names) {
            auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@home_repair_" + group),
                                                         path_ + "/titles/" + group + "/text", repair_manager, fonts);
            title->set_text_style("root/common/text_styles/title");
            titles_[group].add_spot(title);
            const std::string button_path = path_ + "/group_buttons/" + group;
            auto button = boost::make_shared<gui::ButtonWithSpots>();
            auto button_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
                button.get(), button_path, button->position(), button->dimensions(), repair_manager);
            button->set_keep_alive(button_holder);
            button->add_spot(gui::make_image_button_spot(button_path + "/back", repair_manager, images), 0);
            button->add_spot(gui::make_image_button_spot(button_path + "/icon", repair_manager, images), 0);
            button->add_spot(gui::make_text_button_spot(button_path + "/text", repair_manager, fonts), 0);
            button->set_callback([this, group] { select_group(group); });
            attach(button.get());
            group_buttons_.push_back(button);
        }
    // One row per button that exists for the whole life of the window. The name is both the
    // property node and the key in fixed_; a null caption means that the text is taken from the
    // node instead of a given text key.
    struct Fixed
    {
        const char* name;
        void (HomeRepairGroupsControl::*handler)();
        bool on_customizer;
        const char* caption;
    };
    const Fixed fixed[] = {
        {"back", &HomeRepairGroupsControl::back, false, nullptr},
        {"colorize_apply", &HomeRepairGroupsControl::apply, false, nullptr},
        {"colorize_cancel", &HomeRepairGroupsControl::cancel, false, nullptr},
        {"edit_color", &HomeRepairGroupsControl::edit_color, true, nullptr},
        {"set_color_default", &HomeRepairGroupsControl::set_default_colors, false,
         "root/color_customizer/@set_as_default"},
    };
    for (const Fixed& f : fixed) {
        const std::string button_path = path_ + "/" + f.name;
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        auto button_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), button_path, button->position(), button->dimensions(), repair_manager);
        button->set_keep_alive(button_holder);
        button->add_spot(gui::make_image_button_spot(button_path + "/back", repair_manager, images), 0);
        if (f.caption)
            button->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text(f.caption), button_path + "/text",
                                                                     repair_manager, fonts, true),
                             0);
        else
            button->add_spot(gui::make_text_button_spot(button_path + "/text", repair_manager, fonts), 0);
        // The method pointer is copied because the table is local and gone by the time a button is
        // clicked.
        const auto handler = f.handler;
        button->set_callback([this, handler] { (this->*handler)(); });
        orvel::kiln::Control* parent = this;
        // Hung on the customiser, edit_color goes with that view; without one it falls back to
        // this control. Reaching this point with a scene proves that owner_ is set.
        if (f.on_customizer && owner_->customizer())
            parent = owner_->customizer().get();
        parent->attach(button.get());
        // The buttons start hidden; select_group shows back, and select_part shows those for
        // editing.
        button->hide();
        fixed_[f.name] = button;
    }
}

HomeRepairGroupsControl::~HomeRepairGroupsControl()
{
    // One of these buttons may hang on the customiser, which outlives this control, so it has to
    // be taken off there.
    for (auto& [name, button] : fixed_)
        button->detach();
}

// An unknown name gives an empty pointer and adds no entry to the map. The static empty pointer is
// there so that the returned reference stays valid.
const boost::shared_ptr<gui::ButtonWithSpots>& HomeRepairGroupsControl::fixed_button(const std::string& name) const
{
    static const boost::shared_ptr<gui::ButtonWithSpots> none;
    const auto found = fixed_.find(name);
    return found == fixed_.end() ? none : found->second;
}

// The picture belongs to the home upgrade object. It is looked up afresh on each use and not
// stored, and it is null when the owner, scene or upgrade object is missing.
SubjectImage* HomeRepairGroupsControl::picture() const
{
    HomeScreenControl* home = owner_ ? owner_->owner() : nullptr;
    SVHomeUpgradeSceneObject* upgrades = repair_upgrades(home ? home->scene() : nullptr);
    return upgrades ? &upgrades->home_image : nullptr;
}

void HomeRepairGroupsControl::clear_part_buttons()
{
    for (const auto& button : part_buttons_)
        button->detach();
    part_buttons_.clear();
}

void HomeRepairGroupsControl::select_group(const std::string& group)
{
    selected_group_ = group;
    if (const auto& back_button = fixed_button("back"))
        back_button->set_visible(true);
    // The part buttons are hidden, not dropped, so back can show them again; the design buttons
    // are made anew for each group.
    for (const auto& button : group_buttons_)
        button->hide();
    clear_part_buttons();
    SubjectImage* image = picture();
    HomeScreenControl* home = owner_ ? owner_->owner() : nullptr;
    Scene* scene = home ? home->scene() : nullptr;
    if (!image || !scene)
        return;
    const auto images = scene_image_loader(*scene);
    const std::int32_t count = image->part_set_count(group);
    // Names count designs from 1 while the picture counts them from 0. A group "wall" with 3
    // designs gets "wall_1" to "wall_3", which select_part turns into indices 0 to 2.
    for (std::int32_t n = 1; n <= count; ++n) {
        const std::string name = group + "_" + std::to_string(n);
        const std::string button_path = path_ + "/part_buttons/" + name;
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        auto button_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), button_path, button->position(), button->dimensions(), repair_manager);
        button->set_keep_alive(button_holder);
        button->add_spot(gui::make_image_button_spot(button_path + "/back", repair_manager, images), 0);
        button->add_spot(gui::make_image_button_spot(button_path + "/icon", repair_manager, images), 0);
        button->set_callback([this, name] { select_part(name); });
        attach(button.get());
        part_buttons_.push_back(button);
    }
    // With a single design there is nothing to choose, so it is opened at once; leave_editing has
    // the matching shortcut back to the list of parts. With no designs, just the back button
    // shows.
    if (part_buttons_.size() == 1)
        select_part(group + "_1");
}

// Splits a name such as "wall_3" into the part and the number 3, and puts design index 2 on the
// picture. A name without a trailing number changes nothing.
void HomeRepairGroupsControl::select_part(const std::string& design)
{
    int number = 0;
    if (!parse_trailing_number(design, &number))
        return;
    std::string part = design;
    strip_trailing_number(part);
    SubjectImage* image = picture();
    if (!image)
        return;
    const int index = number - 1;
    // Must be read before the new design is set, as it is the design cancel returns to. It is
    // taken again at each choice: from index 0, choosing "wall_2" saves 0, and then choosing
    // "wall_3" saves 1, so cancel goes back one choice and not to the start.
    previous_set_ = image->part_set(part);
    // The picture's colours before this choice: set_part_set resets them.
    saved_colors_ = repair_color_texts(*image, part);
    image->set_part_set(part, index);
    selected_part_ = part;
    selected_set_ = index;
    // Read again after the change, because the new design brings its own colours. This list is
    // also what on_update compares the slots with.
    colors_ = repair_color_texts(*image, part);
    if (const auto& customizer = owner_->customizer()) {
        customizer->clear();
        // A design's palette: one row per colour layer, each the layer's
        // preset colours of the design's pieces.
        for (std::int32_t layer = 0; layer < 4; ++layer)
            customizer->add_palette_row(repair_texts(image->default_part_colors(part, index, layer)),
                                        layer == 0);
        // The slots start from the same list as colors_, so opening a design doesn't count as a
        // colour change.
        customizer->set_slot_colors(colors_);
        customizer->set_visible(true);
    }
    // While a design is open, back gives way to apply and cancel, so leaving for the list always
    // settles whether the change stays.
    fixed_button("back")->hide();
    fixed_button("edit_color")->set_visible(owner_->customizer() != nullptr);
    fixed_button("colorize_apply")->set_visible(true);
    fixed_button("colorize_cancel")->set_visible(true);
}

// The common end of apply and cancel. Clearing selected_part_ stops on_update from copying
// colours, and both set numbers return to -1, so whatever still needs them must run before this
// call.
void HomeRepairGroupsControl::leave_editing()
{
    selected_part_.clear();
    selected_set_ = previous_set_ = -1;
    for (const char* name : {"colorize_apply", "colorize_cancel", "edit_color", "set_color_default"})
        fixed_button(name)->hide();
    if (const auto& customizer = owner_->customizer())
        customizer->hide();
    fixed_button("back")->set_visible(true);
    // A part with one design has no list worth returning to, so the window goes straight back to
    // the parts.
    if (part_buttons_.size() == 1)
        back();
}

// The picture already holds the chosen design and colours, so nothing is written here. The report
// goes out only if the scene has a dispatcher, while the sound is played either way.
void HomeRepairGroupsControl::apply()
{
    leave_editing();
    HomeScreenControl* home = owner_ ? owner_->owner() : nullptr;
    Scene* scene = home ? home->scene() : nullptr;
    if (!scene)
        return;
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
        dispatcher->dispatch(logic::BaseAction(repair_done_id));
    play_sound("home_repaired", *scene, false);
}

void HomeRepairGroupsControl::cancel()
{
    // With no part selected previous_set_ is -1, and the test keeps that from reaching the
    // picture.
    if (SubjectImage* image = picture(); image && !selected_part_.empty()) {
        // The design first: choosing a design resets its colours, so the
        // saved colours go on after it.
        image->set_part_set(selected_part_, previous_set_);
        image->set_part_colors(selected_part_, repair_colors(saved_colors_));
    }
    // Comes last, because it clears the part name and set number used just above.
    leave_editing();
}

// Returns to the list of parts and forgets the selection without touching the picture, so undoing
// a design is left to cancel. It may run straight after leave_editing, where hiding the same
// buttons again does no harm.
void HomeRepairGroupsControl::back()
{
    selected_group_.clear();
    selected_part_.clear();
    selected_set_ = previous_set_ = -1;
    fixed_button("back")->hide();
    for (const auto& button : group_buttons_)
        button->set_visible(true);
    clear_part_buttons();
    if (const auto& customizer = owner_->customizer())
        customizer->hide();
    for (const char* name : {"set_color_default", "colorize_apply", "colorize_cancel", "edit_color"})
        fixed_button(name)->hide();
}

void HomeRepairGroupsControl::edit_color()
{
    if (const auto& customizer = owner_->customizer())
        customizer->open_color_editor();
}

void HomeRepairGroupsControl::set_default_colors()
{
    const auto& customizer = owner_->customizer();
    SubjectImage* image = picture();
    if (!customizer || !image || selected_part_.empty())
        return;
    // Stores the slot colours as the design's defaults for the layer the customiser is on; other
    // layers are not passed.
    image->store_default_part_colors(selected_part_, selected_set_, customizer->current_layer(),
                                     repair_colors(customizer->slot_colors()));
    // Choosing the design again refills the palette from the new defaults. The index goes back to
    // a number here: index 2 becomes "_3", which select_part turns into 2 again. It also takes a
    // fresh restore point for cancel.
    select_part(selected_part_ + "_" + std::to_string(selected_set_ + 1));
}

void HomeRepairGroupsControl::on_update(float)
{
    const auto& customizer = owner_->customizer();
    if (selected_part_.empty() || !customizer)
        return;
    const std::vector<std::string> slots = customizer->slot_colors();
    // The customiser is polled, and the picture is written only when a slot differs from the last
    // list seen.
    if (slots != colors_) {
        colors_ = slots;
        if (SubjectImage* image = picture())
            image->set_part_colors(selected_part_, repair_colors(colors_));
    }
    // The edit button gives way while the colour editor is open. The button for storing defaults
    // does the opposite, and as this is the one place that shows it, it appears in design mode
    // only.
    fixed_button("edit_color")->set_visible(!customizer->editor_visible());
    if (orvel::kiln::startup_config::design_mode.get())
        fixed_button("set_color_default")->set_visible(customizer->editor_visible());
}

void HomeRepairGroupsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    // With no group selected this finds the general title directly; a group without a title of its
    // own falls back to it. The count test keeps the lookup from adding an empty title when none
    // was made.
    const auto found = titles_.find(selected_group_);
    if (found != titles_.end())
        found->second.draw(graphics);
    else if (titles_.count(""))
        titles_[""].draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
