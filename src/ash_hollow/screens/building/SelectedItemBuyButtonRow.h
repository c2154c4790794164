#pragma once
// The buy button's row of a shop tab keyed by its selected item's name: the
// goods, pets, vehicles, skill course, spell and food rows are all of this
// template, and what sets them apart is one SelectedItemRowTable each
// (BuildingBuyButtons_rows.cpp). The button shows while an item is
// selected and the table's `offered` holds; its label is the table's
// `started_label` while `started` holds (with no price where that means
// paid); a press buys through the table's
// `buy`; while the button is active, rows with a `preview` show on the HUD
// what the purchase would do to morale and magic units. Main thread only.
#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

#include <boost/function.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

template <class Tab> struct SelectedItemRowTable
{
    std::vector<std::string> tab_names;
    // Below "root/gui/game_screens" ("/goods/buy_goods").
    std::string path_suffix;
    std::string label;
    // The label while `started` holds.
    std::string started_label;
    // The tab's price of its selected item and its buy of it.
    float (Tab::*price)() = nullptr;
    void (Tab::*buy)() = nullptr;
    bool clears_message = false;
    bool clears_key = false;
    // The key holds the price as well, so that a price that changes under
    // the same selection (the hero's charm, the day's discount) is shown.
    bool price_in_key = false;
    // While `started` holds a press takes no money: the button shows no price.
    bool started_is_paid = false;
    // Empty: always offered, never started, no preview, selection unwatched.
    boost::function<bool(Tab&, const std::string& name)> offered;
    boost::function<bool(Tab&)> started;
    boost::function<void(Tab&)> preview;
    boost::function<void(Tab&, const boost::function<void()>& clear_key)> watch_selection;
};

template <class Tab> class SelectedItemBuyButtonRow : public BuyButtonRow
{
public:
    SelectedItemBuyButtonRow(AHScene* scene, SelectedItemRowTable<Tab> table)
        : scene_(scene), table_(std::move(table))
    {
    }

    const std::vector<std::string>& tab_names() const override { return table_.tab_names; }
    std::string path_suffix() const override { return table_.path_suffix; }

    bool bind(const boost::shared_ptr<ScrollTabControl>& tab) override
    {
        // The tab left behind must not clear this row's key any more.
        watch_selection(boost::function<void()>());
        tab_ = boost::dynamic_pointer_cast<Tab>(tab);
        return tab_ != nullptr;
    }

    Key current_key() const override
    {
        Key key;
        if (tab_) {
            key.name = tab_->selected_item_name();
            if (table_.price_in_key && table_.price)
                key.price = (tab_.get()->*table_.price)();
        }
        return key;
    }

    std::string label_path(const Key&) const override
    {
        return tab_ && table_.started && table_.started(*tab_) ? table_.started_label : table_.label;
    }

    float price(const Key&) const override { return tab_ && table_.price ? (tab_.get()->*table_.price)() : 0.0f; }

    bool charges(const Key&) const override
    {
        return !(table_.started_is_paid && tab_ && table_.started && table_.started(*tab_));
    }

    bool shows(const Key& key) const override
    {
        return tab_ && !key.name.empty() && (!table_.offered || table_.offered(*tab_, key.name));
    }

    bool buy() override
    {
        if (tab_ && table_.buy)
            (tab_.get()->*table_.buy)();
        return table_.clears_key;
    }

    bool clears_message() const override { return table_.clears_message; }
    bool previews() const override { return !table_.preview.empty(); }

    void preview(bool active) override
    {
        if (!scene_)
            return;
        if (!active)
            hide_param_previews(*scene_);
        else if (tab_ && table_.preview)
            table_.preview(*tab_);
    }

    void watch_selection(const boost::function<void()>& clear_key) override
    {
        if (tab_ && table_.watch_selection)
            table_.watch_selection(*tab_, clear_key);
    }

    const boost::shared_ptr<Tab>& tab() const { return tab_; }

private:
    AHScene* scene_ = nullptr;
    SelectedItemRowTable<Tab> table_;
    boost::shared_ptr<Tab> tab_;
};

} // namespace orvel::kiln_game::ash_hollow
