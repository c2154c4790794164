#pragma once
// The buy button a building screen adds to its open shop tab: a background,
// a label ("buy", "learn" or "pay"), the selected item's price and a coin
// while a press takes that price.
// One row per shop kind says which tabs it serves, what key the button was
// built for (a price or the selected name), its label, when it shows and
// what a press does; the rows whose shop tabs exist are made by
// default_rows (BuildingBuyButtons_rows.cpp). A button lives from its
// tab's selection to the next tab selection; its spots are rebuilt when the
// key changes or was cleared and its visibility is decided anew in every
// refresh. Designs: the row's path under "root/gui/game_screens" (spots
// "/back", "/text", "/price") and the shared coin
// "root/gui/game_screens/coins" (common manager). Main thread only.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class ScrollControl;
class ScrollTabControl;

// A row's view of its tab, bound while the row's button exists.
class BuyButtonRow
{
public:
    struct Key
    {
        float price = -1.0f;
        std::string name;
        bool operator==(const Key&) const = default;
    };

    virtual ~BuyButtonRow() = default;

    // The names of the tabs this row serves.
    virtual const std::vector<std::string>& tab_names() const = 0;
    // The design path below "root/gui/game_screens" ("/food/buy_foods").
    virtual std::string path_suffix() const = 0;
    // Takes the tab when it is of the row's class; false leaves it unbound.
    virtual bool bind(const boost::shared_ptr<ScrollTabControl>& tab) = 0;
    // What the button would be built for now; the empty key is Key{}.
    virtual Key current_key() const = 0;
    virtual std::string label_path(const Key& key) const = 0;
    virtual float price(const Key& key) const = 0;
    // Whether a press takes the price; a button that takes none shows no
    // price and no coin (a school's lessons after the paid first one).
    virtual bool charges(const Key& /*key*/) const { return true; }
    // Besides the building not being read-only.
    virtual bool shows(const Key& key) const = 0;
    // The row's buy; answers whether the key is to be cleared after it.
    virtual bool buy() = 0;
    // Whether a press first clears the screen's message.
    virtual bool clears_message() const { return false; }
    // Whether the button previews the purchase on the HUD while active.
    virtual bool previews() const { return false; }
    virtual void preview(bool /*active*/) {}
    // Called with a callback that clears the row's key, for rows whose
    // selection changes must rebuild the button; an empty callback stops it.
    virtual void watch_selection(const boost::function<void()>& /*clear_key*/) {}
};

class BuildingBuyButtons
{
public:
    // The scroll window the buttons join; both must outlive this object.
    BuildingBuyButtons(AHScene* scene, ScrollControl* scroll);
    ~BuildingBuyButtons();
    BuildingBuyButtons(const BuildingBuyButtons&) = delete;
    BuildingBuyButtons& operator=(const BuildingBuyButtons&) = delete;

    // The shop rows whose tabs this layer has, in the table's order.
    static std::vector<std::unique_ptr<BuyButtonRow>> default_rows(AHScene* scene);
    void add_row(std::unique_ptr<BuyButtonRow> row);

    // The screen's show_message, given an empty text before some buys.
    void set_show_message(const boost::function<void(const std::wstring&)>& show_message);

    // Releases every button (the start of each tab selection).
    void release();
    // Makes the button of the row serving the tab, hidden; nothing when no
    // row serves it or the tab is not of the row's class.
    void create(const std::string& tab_name);
    // Rebuilds changed buttons and decides their visibility.
    void refresh(bool read_only);

    // The row's button (null while it has none) and key.
    boost::shared_ptr<gui::ButtonWithSpots> button(std::size_t row) const;
    const BuyButtonRow::Key& key(std::size_t row) const;
    std::size_t row_count() const;
    // The label and price texts the row's button was last built with.
    const std::wstring& label_text(std::size_t row) const;
    const std::wstring& price_text(std::size_t row) const;
    // The row serving the tab, or row_count() when none does.
    std::size_t row_of(const std::string& tab_name) const;

private:
    struct Entry;
    void rebuild_(Entry& entry);
    void press_(Entry& entry);

    AHScene* scene_ = nullptr;
    ScrollControl* scroll_ = nullptr;
    boost::function<void(const std::wstring&)> show_message_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace orvel::kiln_game::ash_hollow
