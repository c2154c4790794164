#pragma once
// The spells book: the spells of one group as a scrolled column of buttons,
// each entry with its picture and figure mask, for the windows in which the
// player draws a spell (the global spell window, the duel). The owner builds
// it once, slides it in and out itself, and talks to it through:
//   - set_selection_callback: a pressed spell button reports (group, spell);
//   - close_requested / clear_close_request: the close button or a press
//     outside the book asks the owner to close it;
//   - entries / spell_entries: what the drawing is compared with.
// Hovering a spell shows its tooltip (duel effects and magic need) on the
// game screen. A window may pass a SpellsBookListing: spells to leave out, a
// second price line for the price with a template up, no frame of its own. In design mode a right click on a spell opens the figure
// editor over the spell's way points; closing it rebuilds the mask and saves
// it as a PNG below the level folder. Entries are fixed at construction: a
// spell learned later shows in a book built afterwards. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/duel/DrawSpellViews.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class DesignSubjectWaysControl;
class SubjectPointsHolder;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class Scene;

// What a window adds to the plain spells book.
struct SpellsBookListing
{
    // True for a spell the book leaves out; empty: none is left out.
    boost::function<bool(const std::string& spell)> leave_out;
    // The price factor of the "root/spell_descs/@need_mana_with_hint"
    // tooltip line; 0: no such line.
    float hinted_price_factor = 0.0f;
    // The book's own background picture and close button, and the close
    // request of a press outside it; off where the window around the book
    // draws the frame and closes itself.
    bool own_frame = true;
};

class SpellsBookControl : public SpellsBookView
{
public:
    struct Entry
    {
        std::string name;
        std::wstring text;
        bool usable = false;
        // The spell's picture, or its mask when the level has none.
        boost::shared_ptr<Kiln::Image> picture;
        // Empty when the level has none: the entry is skipped when matching.
        boost::shared_ptr<Kiln::MemoryImage> mask;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    // One text of a spell's tooltip: its layout below the tooltip's path,
    // and how far it is moved down from the place the layout gives.
    struct TooltipLine
    {
        std::string path;
        std::wstring text;
        int offset_y = 0;
    };

    // The layout path the windows build the book with.
    static const std::string& default_layout();
    // "root/spell_descs/@need_mana" with "%mana%" rounded half away from zero.
    static std::wstring need_mana_text(float use_units);

    // `usable_only` leaves out the spells not learned yet; `pen` stamps the
    // masks that design mode makes.
    SpellsBookControl(Scene* scene, bool usable_only, const std::string& manager_id,
                      const std::string& layout, const std::string& group,
                      const boost::shared_ptr<Kiln::MemoryImage>& pen, const SpellsBookListing& listing = {});
    ~SpellsBookControl() override;

    // Wants every event; `handle` decides.
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The listed spells' names, usability and masks.
    std::vector<SpellCandidate> spell_entries() const override;

    const std::string& group() const { return group_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // Throws std::out_of_range past the end.
    const Entry& entry(std::size_t index) const { return entries_.at(index); }
    // The last entry whose button holds the point (screen coordinates).
    const Entry* entry_at(const orvel::math::Point2<int>& point) const;
    bool is_spell_button(const orvel::kiln::Control* control) const;
    const orvel::kiln::Control& content() const { return content_; }

    void set_selection_callback(const SelectionCallback& callback) override { selection_ = callback; }
    bool close_requested() const override { return close_request_; }
    void clear_close_request() override { close_request_ = false; }

    void on_spell_pressed(const std::string& name);
    void on_close_pressed();
    void finish_figure_editing();

    // The hovered spell's tooltip texts, top to bottom; empty for a spell
    // the catalogue lacks.
    std::vector<TooltipLine> tooltip_lines(const std::string& spell) const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const Entry* hovered_entry() const { return hovered_; }
    // How many tooltips hovering has built so far.
    std::size_t tooltip_builds() const { return tooltip_builds_; }
    const Entry* edited_entry() const { return edited_; }
    const boost::shared_ptr<gui::DesignSubjectWaysControl>& figure_editor() const { return editor_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& close_button() const { return close_button_; }

private:
    void add_entry(const std::string& name, bool usable, orvel::math::Point2<int>& at,
                   orvel::math::Dimensions2<int>& extent);
    boost::shared_ptr<Kiln::MemoryImage> figure_mask(const gui::SubjectPointsHolder& ways) const;
    boost::shared_ptr<gui::SubjectPointsHolder> load_ways(const std::string& name) const;
    // The PNG the figure editor writes; empty when a name would leave the
    // level's spells folder.
    std::string mask_file(const std::string& name) const;
    void show_tooltip(const Entry& entry);
    void drop_tooltip();
    Entry* find_entry(const Entry* entry);

    Scene* scene_;
    std::string group_;
    std::string layout_;
    std::string manager_id_;
    boost::shared_ptr<Kiln::MemoryImage> pen_;
    SpellsBookListing listing_;
    bool close_request_ = false;
    SelectionCallback selection_;
    boost::shared_ptr<Kiln::Image> background_;
    boost::shared_ptr<gui::SubjectPointsHolder> edited_ways_;
    boost::shared_ptr<gui::DesignSubjectWaysControl> editor_;
    Entry* edited_ = nullptr;
    std::vector<Entry> entries_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, panel_};
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder_;
    boost::shared_ptr<gui::ButtonWithSpots> close_button_;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    const Entry* hovered_ = nullptr;
    std::size_t tooltip_builds_ = 0;
    gui::SpotsPanel title_panel_;
};

// Installs the book as the maker of spells_book_maker.
void install_spells_book_maker();

} // namespace orvel::kiln_game::sun_vale
