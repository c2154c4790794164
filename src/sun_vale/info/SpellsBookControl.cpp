/*
 * Shows the spells of one group as a column of buttons and passes the name of a pressed one to the
 * selection callback. The constructor reads the scene's spells once, filters them and builds one
 * entry per button, with its text, mask and picture. After that, handle turns cursor events into
 * tooltips, close requests and, in design mode, an editor for a spell's figure whose result is
 * saved as a new mask. The hover and editing states are plain pointers into the entry list, so the
 * list must not grow or be reordered once it is built.
 */
#include "sun_vale/info/SpellsBookControl.h"
#include "win/files.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/gui/ways/DesignSubjectWaysControl.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Paths.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/FigureMasks.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/SpellDescriptions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvel::kiln_game::sun_vale {

namespace {

// The close button and the tooltip read their layout under this manager, whatever manager_id the
// book was given for its other parts.
const char* const book_common_manager = "common_property_manager_id";
constexpr int32_t book_escape_key = 27;

bool book_design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

// A name that stays one file in its folder: nothing that climbs out of it,
// names another folder or drive, or is empty.
bool book_plain_file_name(const std::string& name)
{
    // The two dot names contain no forbidden character, so the scan below would let them through;
    // they have to be refused here.
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there,
        // compare below 0x20 and make every non-ASCII name fail.
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

// Written beside the target and renamed over it, so that a failed write
// leaves the former mask in place.
bool book_save_mask(const std::string& path, Kiln::MemoryImage& mask)
{
    const std::string temporary = path + ".tmp";
    if (!save_image_file(temporary, &mask))
        return false;
    std::error_code error;
    // The overload with an error code reports failure without throwing, so the temporary file can
    // still be removed below and the caller just gets false.
    std::filesystem::rename(platform::native_path(temporary.c_str()), platform::native_path(path.c_str()), error);
    if (error) {
        std::filesystem::remove(platform::native_path(temporary.c_str()), error);
        return false;
    }
    return true;
}

} // namespace

const std::string& SpellsBookControl::default_layout()
{
    static const std::string path = "root/gui/spells_book";
    return path;
}

std::wstring SpellsBookControl::need_mana_text(float use_units)
{
    orvel::TextParams params;
    params.set_int(L"%mana%", round_for_text(use_units));
    return screen_text("root/spell_descs/@need_mana", params);
}

// A null scene is allowed and gives a book without entries, title or close button. Code that works
// on an entry may therefore dereference scene_ without a check, since entries come only from a
// scene's spells.
SpellsBookControl::SpellsBookControl(Scene* scene, bool usable_only, const std::string& manager_id,
                                     const std::string& layout, const std::string& group,
                                     const boost::shared_ptr<Kiln::MemoryImage>& pen,
                                     const SpellsBookListing& listing)
    : scene_(scene), group_(group), layout_(layout), manager_id_(manager_id), pen_(pen), listing_(listing)
{
    orvel::ProfileScope profile("SpellsBookControl::ctor");
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, layout_, manager_id_);
    panel_holder_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, layout_ + "/panel", manager_id_);
    scroll_holder_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, layout_ + "/scroll", manager_id_);
    scroll_bar_.set_scrollable(&scrolling_);
    if (scene_) {
        if (const auto resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);
        if (const auto resources = scene_resources(*scene_); resources && listing_.own_frame)
            background_ = resources->image("gui/windows/spells_book/spells_book_back");
    }
    // The book takes the size of its background picture. Without its own frame, or when the
    // picture is missing, no size is set here.
    if (background_)
        set_dimensions({background_->GetWidth(), background_->GetHeight()});

    orvel::kiln::KilnPropertyHolder panel_node(layout_ + "/panel", manager_id_);
    // The running position of the next button. add_entry moves it down by the button's height and
    // the loop adds y_offset as the gap: from y 0, with buttons 40 high and a y_offset of 5, they
    // land at 0, 45 and 90.
    orvel::math::Point2<int> at = panel_node.value("first_position", orvel::math::Point2<int>(0, 0));
    const int y_offset = read_int(panel_node, "y_offset", 0);
    orvel::math::Dimensions2<int> extent{0, 0};
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const unsigned count = spells ? spells->group_item_count(group_) : 0u;
    entries_.reserve(count);
    for (unsigned index = 0; index < count; ++index) {
        const SpellsSceneObject::SpellPtr spell = spells->item_at(group_, index);
        if (!spell)
            continue;
        float learned = 0;
        // The progress lookup has to come first, as it fills learned for the comparison. With
        // learn_units 10, progress of 10 is enough and 9 is not; a spell whose lookup fails is not
        // usable, whatever it needs.
        const bool usable =
            spells->get_learn_progress(group_, spell->name, learned) && spell->learn_units <= learned;
        // Skipping happens before the position moves, so a spell left out makes no gap in the
        // column. Unless usable_only is set, spells not yet learned stay in the list with the deny
        // look.
        if ((usable_only && !usable) || (listing_.leave_out && listing_.leave_out(spell->name)))
            continue;
        add_entry(spell->name, usable, at, extent);
        at.y += y_offset;
    }
    // The extent is complete only after the loop. It ends at the bottom of the last button,
    // without the trailing gap: 130 for three buttons 40 high at 0, 45 and 90.
    content_.set_dimensions(extent);
    panel_.attach(&content_);
    attach(&scroll_bar_);
    attach(&panel_);

    if (scene_ && listing_.own_frame) {
        close_button_ = make_spots_button(*this, layout_ + "/close", book_common_manager,
                                          screen_text("root/buttons/@close"), false, *scene_);
        close_button_->set_callback([this] { on_close_pressed(); });
    }
    if (scene_) {
        auto title =
            gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@spells_book"),
                                            layout_ + "/title/text", manager_id_, game_font_loader(*scene_));
        title->set_text_style(title_text_style());
        title_panel_.add_spot(title);
    }
}

// Children were attached by raw pointer while the members own them, so they are taken out of the
// tree before those members go. An edit still open is dropped without saving; only
// finish_figure_editing writes a mask.
SpellsBookControl::~SpellsBookControl()
{
    scroll_bar_.set_scrollable(nullptr);
    tooltip_.reset();
    if (editor_)
        editor_->detach();
    for (const Entry& entry : entries_)
        entry.button->detach();
    if (close_button_)
        close_button_->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
}

boost::shared_ptr<gui::SubjectPointsHolder> SpellsBookControl::load_ways(const std::string& name) const
{
    return boost::make_shared<gui::SubjectPointsHolder>(spell_points_path(scene_->name(), group_, name),
                                                        scene_->name());
}

boost::shared_ptr<Kiln::MemoryImage>
SpellsBookControl::figure_mask(const gui::SubjectPointsHolder& ways) const
{
    FigurePath path;
    make_position_list(path, ways);
    return make_figure_mask(path, pen_);
}

// Returns an empty string when there is no scene or when the group or spell name is not a plain
// file name. Callers must take that as no file to write or delete.
std::string SpellsBookControl::mask_file(const std::string& name) const
{
    if (!scene_ || !book_plain_file_name(group_) || !book_plain_file_name(name))
        return {};
    return level_spell_mask_path(scene_->name(), group_, name) + ".png";
}

// Expects a non-null scene_. It places the button at the given position, widens extent to cover it
// and moves the position to the button's bottom edge; the gap to the next one is the caller's
// part.
void SpellsBookControl::add_entry(const std::string& name, bool usable, orvel::math::Point2<int>& at,
                                  orvel::math::Dimensions2<int>& extent)
{
    Entry entry;
    entry.name = name;
    entry.usable = usable;
    entry.text = screen_text("root/spell_names/@" + name);
    const auto resources = scene_resources(*scene_);
    if (resources)
        entry.mask =
            boost::dynamic_pointer_cast<Kiln::MemoryImage>(resources->image(spell_mask_path(group_, name)));
    // In design mode a missing mask is drawn from the spell's stored ways and saved. A failed save
    // is ignored, because the entry goes on with the mask in memory. Outside design mode the mask
    // stays null.
    if (!entry.mask && book_design_mode()) {
        if (const auto ways = load_ways(name))
            entry.mask = figure_mask(*ways);
        const std::string file = mask_file(name);
        if (entry.mask && !file.empty())
            book_save_mask(file, *entry.mask);
    }
    if (resources)
        entry.picture = resources->image(spell_image_path(group_, name));
    // Sharing the same object is also a mark: finish_figure_editing compares the two pointers to
    // learn whether the picture has to follow a new mask.
    if (!entry.picture)
        entry.picture = entry.mask;

    entry.button = boost::make_shared<gui::ButtonWithSpots>();
    gui::ButtonWithSpots& button = *entry.button;
    const std::string path = layout_ + (usable ? "/button" : "/button_deny");
    const auto images = scene_image_loader(*scene_);
    button.add_spot(gui::make_image_button_spot(path + "/back", manager_id_, images), 0);
    // The button's size is taken while the back picture is its only spot, so an icon or text
    // reaching further does not enlarge it or shift the buttons below.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({std::max(corner.x, 0), std::max(corner.y, 0)});
    const std::string icon = "gui/windows/spells_book/icons/" + name;
    const auto image = [&resources](const std::string& key) {
        return resources ? resources->image(key) : boost::shared_ptr<Kiln::Image>();
    };
    button.add_spot(gui::make_image_button_spot(image(icon + "_normal"), image(icon + "_active"),
                                                image(icon + "_selected"), image(icon + "_disabled"),
                                                path + "/icon", manager_id_, images),
                    0);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(entry.text, path + "/text", manager_id_,
                                                            game_font_loader(*scene_), true),
                    0);
    // The lambda keeps its own copy of the name, since the parameter is only a reference and the
    // callback runs long after this call.
    button.set_callback([this, name] { on_spell_pressed(name); });
    button.set_position(at);
    content_.attach(&button);
    const orvel::math::Dimensions2<int> size = button.dimensions();
    extent.width = std::max(extent.width, at.x + size.width);
    extent.height = std::max(extent.height, at.y + size.height);
    at.y += size.height;
    entries_.push_back(std::move(entry));
}

std::vector<SpellCandidate> SpellsBookControl::spell_entries() const
{
    std::vector<SpellCandidate> out;
    out.reserve(entries_.size());
    for (const Entry& entry : entries_)
        out.push_back(SpellCandidate{entry.name, entry.usable, entry.mask});
    return out;
}

// Searches from the last entry back, so where buttons overlap, as a negative y_offset can make
// them, the one added later wins.
const SpellsBookControl::Entry* SpellsBookControl::entry_at(const orvel::math::Point2<int>& point) const
{
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->button->inside(point))
            return &*it;
    return nullptr;
}

// Turns the const pointer from entry_at into a mutable one by comparing addresses; null, or a
// pointer outside the list, gives null.
SpellsBookControl::Entry* SpellsBookControl::find_entry(const Entry* entry)
{
    for (Entry& candidate : entries_)
        if (&candidate == entry)
            return &candidate;
    return nullptr;
}

bool SpellsBookControl::is_spell_button(const orvel::kiln::Control* control) const
{
    return control && std::any_of(entries_.begin(), entries_.end(),
                                  [control](const Entry& entry) { return entry.button.get() == control; });
}

// Every event is accepted, so all the filtering is left to handle.
orvel::kiln::AcceptResult SpellsBookControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult SpellsBookControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event);
    // Escape counts only when the figure editor itself has handled the key. The function goes on
    // afterwards, but the next test then returns false, as the editor is not a spell button.
    if (key && key->key() == book_escape_key && editor_ &&
        event.handled() == orvel::kiln::control_id(editor_.get()))
        finish_figure_editing();
    // Events another control has handled are ignored, except those handled by the book's own spell
    // buttons: without that exception, moving over a button could not bring up its tooltip.
    if (event.handled() != 0) {
        bool spell_button = false;
        for (const Entry& entry : entries_)
            spell_button = spell_button || event.handled() == orvel::kiln::control_id(entry.button.get());
        if (!spell_button)
            return false;
    }
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    const orvel::math::Point2<int> at = cursor->position();
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        const Entry* entry = entry_at(at);
        if (!entry) {
            hovered_ = nullptr;
            drop_tooltip();
        } else if (entry != hovered_) {
            show_tooltip(*entry);
            hovered_ = entry;
        }
        return false;
    }
    // A press inside is consumed. One outside closes a book that has its own frame, yet still
    // returns false, so the press is not claimed by the book.
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (inside(at))
            return true;
        if (listing_.own_frame)
            on_close_pressed();
        return false;
    }
    if (dynamic_cast<const orvel::kiln::ContextPressEvent*>(&event) && book_design_mode() && inside(at)) {
        if (Entry* entry = find_entry(entry_at(at))) {
            // Saves and closes any edit already open before edited_ is replaced. The entry pointer
            // stays valid, because that call changes an entry's contents but not the list.
            finish_figure_editing();
            edited_ = entry;
            edited_ways_ = load_ways(entry->name);
            editor_ = boost::make_shared<gui::DesignSubjectWaysControl>(edited_ways_);
            // Shifts the editor by the negated origin, so that this point of the figure falls on
            // the book's top-left corner: an origin of (100, 50) puts the editor at (-100, -50).
            const orvel::math::Point2<int> origin = figure_origin(*edited_ways_);
            editor_->set_position({-origin.x, -origin.y});
            editor_->set_dimensions(dimensions());
            attach(editor_.get());
        }
        return true;
    }
    return false;
}

void SpellsBookControl::show_tooltip(const Entry& entry)
{
    drop_tooltip();
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(group_, entry.name) : nullptr;
    if (!spell)
        return;
    ++tooltip_builds_;
    const std::string path = layout_ + "/tooltip";
    orvel::kiln::KilnPropertyHolder node(path, book_common_manager);
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    for (const TooltipLine& line : tooltip_lines(entry.name)) {
        auto spot = gui::make_spots_panel_text_spot(line.text, path + line.path, book_common_manager, fonts);
        spot->set_offset({0, line.offset_y});
        spots.add_spot(spot);
    }
    tooltip_ = make_info_tooltip(spots, *scene_);
    if (!tooltip_)
        return;
    const orvel::math::Point2<int> bottom =
        node.value("center_bottom_pos", orvel::math::Point2<int>(512, 334));
    const orvel::math::Dimensions2<int> size = tooltip_->dimensions();
    // Centres the tooltip on the point and lets it grow upward from there: with the default (512,
    // 334), a size of 200 by 80 gives (412, 254).
    tooltip_->set_position({bottom.x - size.width / 2, bottom.y - size.height});
    // The event carries a raw pointer while tooltip_ keeps the ownership, which is why
    // drop_tooltip detaches the control before releasing it.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
}

std::vector<SpellsBookControl::TooltipLine> SpellsBookControl::tooltip_lines(const std::string& name) const
{
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(group_, name) : nullptr;
    if (!spell)
        return {};
    orvel::kiln::KilnPropertyHolder node(layout_ + "/tooltip", book_common_manager);
    const int step = read_int(node, "desc_offset_y", 20);
    std::vector<TooltipLine> lines{{"/title", screen_text("root/spell_names/@" + name), 0}};
    int y = 0;
    for (std::wstring& text : spell_screen_description_lines(scene_->name(), *spell)) {
        lines.push_back({"/desc", std::move(text), y});
        y += step;
    }
    lines.push_back({"/need_mana", need_mana_text(spell->use_units), y});
    if (listing_.hinted_price_factor > 0.0f) {
        // The product is taken in single precision, as the price is charged.
        const float hinted = spell->use_units * listing_.hinted_price_factor;
        orvel::TextParams params;
        params.set_int(L"%mana%", round_for_text(hinted));
        lines.push_back({"/need_mana_with_hint", screen_text("root/spell_descs/@need_mana_with_hint", params),
                         y + step});
    }
    return lines;
}

void SpellsBookControl::drop_tooltip()
{
    if (tooltip_)
        tooltip_->detach();
    tooltip_.reset();
}

void SpellsBookControl::on_spell_pressed(const std::string& name)
{
    if (!selection_)
        return;
    // The book settles its own state first and calls the selection last, touching no member
    // afterwards. Clearing hovered_ lets the next cursor move over the same button build its
    // tooltip again.
    drop_tooltip();
    hovered_ = nullptr;
    selection_(group_, name);
}

// Only raises the request flag; the book neither detaches nor destroys itself here. An open figure
// edit is finished, and so saved, on the way.
void SpellsBookControl::on_close_pressed()
{
    drop_tooltip();
    hovered_ = nullptr;
    close_request_ = true;
    finish_figure_editing();
}

// Rebuilds the edited spell's mask from its ways, stores it and closes the editor. With nothing
// being edited it does nothing, so callers need not check first.
void SpellsBookControl::finish_figure_editing()
{
    if (edited_ && edited_ways_) {
        const boost::shared_ptr<Kiln::MemoryImage> mask = figure_mask(*edited_ways_);
        // Has to be read before the mask is replaced below; afterwards the pointers would differ
        // and the picture would keep showing the old figure.
        const bool picture_was_mask = edited_->picture && edited_->picture == edited_->mask;
        edited_->mask = mask;
        const std::string file = mask_file(edited_->name);
        // When no mask results from the ways, the stored file is deleted too, so that the old
        // figure is not loaded from it again.
        if (!file.empty()) {
            if (mask)
                book_save_mask(file, *mask);
            else
                orvel::delete_file(file.c_str());
        }
        if (picture_was_mask)
            edited_->picture = mask;
    }
    if (editor_)
        editor_->detach();
    editor_.reset();
    edited_ways_.reset();
    edited_ = nullptr;
}

void SpellsBookControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    title_panel_.draw(graphics);
}

// g++ 12 takes the copy of a boost::function holding a lambda without state
// for a read of uninitialized bytes (its small-object buffer is copied whole).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
// The maker passes no listing, so books made through it get the constructor's default one.
void install_spells_book_maker()
{
    spells_book_maker() = [](Scene* scene, bool usable_only, const std::string& manager_id, const std::string& layout,
                             const std::string& group, const boost::shared_ptr<Kiln::MemoryImage>& pen) {
        return boost::shared_ptr<SpellsBookView>(
            boost::make_shared<SpellsBookControl>(scene, usable_only, manager_id, layout, group, pen));
    };
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace orvel::kiln_game::sun_vale
