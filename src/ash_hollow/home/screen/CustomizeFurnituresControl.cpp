/*
 * Draws the home picture and lets the cursor swap the furniture on it. The constructor builds the
 * picture, shows the placed variants and makes a pivot for each listed sub-group with two bought
 * variants or more. A move goes through item_at to a tooltip, while a press on a piece or on a
 * pivot ends in on_pivot_pressed, which changes the picture's part set, then the catalogue's
 * placed item, then the list of placed names. These three must stay in step, because item_at
 * checks what the picture reports against that list.
 */
#include "ash_hollow/home/screen/CustomizeFurnituresControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/home/screen/FurnitureTooltip.h"
#include "ash_hollow/home/screen/HomeFurnitures.h"
#include "ash_hollow/home/screen/HomePivots.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectCreater.h"
#include "sun_vale/characters/SubjectImage.h"

#include <algorithm>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Must stay above customize_tooltip_path, which is built from it: objects at namespace scope in
// one file are initialised from top to bottom.
const std::string customize_path = CustomizeFurnituresControl::design_path;
const std::string customize_tooltip_path = customize_path + "/tooltip";

// The horizontal offset of the game area, added to an event's x before the picture is searched; 0
// when no application exists.
int customize_area_x()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GameAreaOffset().x : 0;
}

} // namespace

struct CustomizeFurnituresControl::Impl
{
    // The initialiser dereferences both the scene and its catalogue, so neither may be null.
    Impl(CustomizeFurnituresControl* control_, orvel::kiln::Control* client_, AHScene* scene_)
        : control(control_), client(client_), scene(scene_), furnitures(*scene_->furnitures)
    {
    }

    CustomizeFurnituresControl* control = nullptr;
    orvel::kiln::Control* client = nullptr;
    AHScene* scene = nullptr;
    sun_vale::SubjectImage home_image;
    HomeFurnitures furnitures;
    std::unique_ptr<HomePivots> pivots;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;
    // The name last hovered. It is kept even when no tooltip could be made for it, so it can be
    // set while tooltip is empty.
    std::string tooltip_item;

    sun_vale::FurnituresSceneObject& catalogue() const { return *scene->furnitures; }

    // Uses find_group, which returns an empty name instead of throwing, so a press on a part that
    // no group lists simply counts as not bought.
    bool bought(const std::string& sub_group, const std::string& name) const
    {
        const std::string group = furnitures.find_group(sub_group);
        return !group.empty() && catalogue().contains(group, name);
    }

    // Counts the owned items of the group whose name without its number equals the sub-group:
    // "chair1", "chair2" and "sofa1" give 2 for "chair". Throws for a sub-group that no group
    // lists, so pass listed ones.
    unsigned bought_count(const std::string& sub_group) const
    {
        const std::string group = furnitures.group_by_sub_group(sub_group);
        const auto owned = catalogue().owned_items.find(group);
        if (owned == catalogue().owned_items.end())
            return 0;
        // The name is taken by value because stripping changes it; the catalogue's own entry stays
        // as it is.
        return unsigned(std::count_if(owned->second.begin(), owned->second.end(), [&sub_group](std::string name) {
            strip_variant_number(name);
            return name == sub_group;
        }));
    }

    static void strip_variant_number(std::string& name)
    {
        std::string sub_group;
        int number = 0;
        if (split_variant(name, sub_group, number))
            name = sub_group;
    }

    // Set indexes start at 0 and variant numbers at 1, so index 2 is tested as variant 3. The
    // current set is tried last, so a part with one bought variant gets that same one back.
    int next_owned_index(const std::string& sub_group) const
    {
        return next_variant_index(home_image.part_set(sub_group), home_image.part_set_count(sub_group),
                                  [this, &sub_group](int index) {
                                      return bought(sub_group, variant_name(sub_group, index + 1));
                                  });
    }

    // Shared by the pivots and by presses on the picture. With no bought variant the search yields
    // -1, and neither picture nor catalogue changes.
    void on_pivot_pressed(const std::string& sub_group)
    {
        const int index = next_owned_index(sub_group);
        if (index == -1)
            return;
        home_image.set_part_set(sub_group, index);
        place(sub_group, index + 1);
    }

    void place(const std::string& sub_group, int number)
    {
        const std::string group = furnitures.find_group(sub_group);
        const std::string name = variant_name(sub_group, number);
        // An unlisted part or an item unknown to the catalogue must not be stored as placed.
        if (group.empty() || !catalogue().find_item(group, name))
            return;
        catalogue().placed_items[sub_group] = name;
        // Has to follow the write above, since it rebuilds the names from the catalogue; otherwise
        // item_at would still look for the previous variant and miss the new one.
        furnitures.reload_placed_names();
    }

    // Keeps the latest placed candidate and stops at the first with alpha 200 or more. Candidates
    // with alphas 0, 120 and 230 give the third; with 0 and 120 no solid pixel is met and the
    // second remains. The result is empty when no candidate is placed.
    std::string item_at(const orvel::math::Point2<int>& point) const
    {
        std::vector<sun_vale::SubjectCreater::PartAt> entries;
        sun_vale::SubjectCreater::instance().parts_at(home_image.folder(), home_image.kind(), home_image.subject(),
                                                      point, entries);
        const auto& placed = furnitures.placed_names();
        std::string result;
        for (const auto& entry : entries) {
            const std::string name = variant_name(std::string(entry.part), entry.set_number);
            if (std::find(placed.begin(), placed.end(), name) == placed.end())
                continue;
            result = name;
            if (entry.alpha_at(point) >= 200)
                break;
        }
        return result;
    }

    // Repeated moves over the same piece return at once, so the tooltip is built when the piece
    // changes and not on each move.
    void show_tooltip(const std::string& name)
    {
        if (name == tooltip_item)
            return;
        hide_tooltip();
        // Stored before the look-up, so that a piece without a record is not looked up again on
        // the next move.
        tooltip_item = name;
        const auto record = furnitures.tooltip_item(name);
        if (!record)
            return;
        tooltip = make_furniture_tooltip(*scene, customize_tooltip_path, *record, FurnitureTooltipKind::customising);
        if (!tooltip)
            return;
        // Positions are designed per sub-group, so all variants of a part share one place, with
        // (0, 0) as the default.
        std::string sub_group = name;
        strip_variant_number(sub_group);
        orvel::kiln::KilnPropertyHolder place(customize_path + "/tooltip-positions/" + sub_group,
                                              texts::common_property_manager_id);
        tooltip->set_position(place.value("position", orvel::math::Point2<int>(0, 0)));
        client->attach(tooltip.get());
    }

    void hide_tooltip()
    {
        tooltip.reset();
        tooltip_item.clear();
    }
};

// The picture is created before the part sets are applied to it, and the pivots' holder exists
// before the loop calls make. The callback captures the Impl pointer, not the control.
CustomizeFurnituresControl::CustomizeFurnituresControl(orvel::kiln::Control* client, AHScene* scene)
    : impl_(new Impl(this, client, scene))
{
    Impl& d = *impl_;
    const auto images = scene_images(scene);
    d.home_image.create(BuyFurnituresControl::home_folder, "home", "home", images.get());
    d.furnitures.apply_part_sets(d.home_image);
    d.pivots = std::make_unique<HomePivots>(this, scene, customize_path + "/pivot",
                                            [impl = impl_](const std::string& sub_group) {
                                                impl->on_pivot_pressed(sub_group);
                                            });
    // Follows the catalogue's group order and skips groups without a sub-group list. The names
    // come from those lists, so bought_count finds a group for each and does not throw.
    for (const std::string& group : scene->furnitures->group_names()) {
        const auto listed = d.furnitures.sub_groups_by_group().find(group);
        if (listed == d.furnitures.sub_groups_by_group().end())
            continue;
        for (const std::string& sub_group : listed->second)
            if (d.bought_count(sub_group) >= 2)
                d.pivots->make(sub_group);
    }
}

// The tooltip and pivots go while the Impl is still whole, because the pivots' callback holds a
// raw pointer to it.
CustomizeFurnituresControl::~CustomizeFurnituresControl()
{
    impl_->hide_tooltip();
    impl_->pivots.reset();
    delete impl_;
}

orvel::kiln::AcceptResult CustomizeFurnituresControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult CustomizeFurnituresControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        // A move that another control has handled, or one outside, must also end the tooltip, or
        // it would stay after the cursor has left.
        if (event.handled() || !inside(move->position())) {
            impl_->hide_tooltip();
            return false;
        }
        // The bounds test above uses the event's own position; only the search in the picture uses
        // the shifted x.
        const orvel::math::Point2<int> point(move->position().x + customize_area_x(), move->position().y);
        const std::string name = impl_->item_at(point);
        if (name.empty())
            impl_->hide_tooltip();
        else
            impl_->show_tooltip(name);
        // A move inside counts as handled even where no piece is found.
        return true;
    }
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        if (event.handled() || !inside(press->position()))
            return false;
        const orvel::math::Point2<int> point(press->position().x + customize_area_x(), press->position().y);
        std::string name = impl_->item_at(point);
        if (name.empty())
            return false;
        // on_pivot_pressed expects the sub-group, so "chair2" is passed as "chair". The press
        // counts as handled even if no bought variant was found.
        Impl::strip_variant_number(name);
        impl_->on_pivot_pressed(name);
        return true;
    }
    return false;
}

void CustomizeFurnituresControl::on_update(float) {}

void CustomizeFurnituresControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::kiln::draw_image(impl_->home_image.create_image(), graphics, 0, 0);
}

void CustomizeFurnituresControl::set_pivots_visible(bool visible)
{
    impl_->pivots->set_visible(visible);
}

std::string CustomizeFurnituresControl::item_at(const orvel::math::Point2<int>& point) const
{
    return impl_->item_at(point);
}

sun_vale::SubjectImage& CustomizeFurnituresControl::home_image()
{
    return impl_->home_image;
}

const CustomizeFurnituresControl::Pivots& CustomizeFurnituresControl::pivots() const
{
    return impl_->pivots->buttons();
}

const boost::shared_ptr<orvel::kiln::Tooltip>& CustomizeFurnituresControl::item_tooltip() const
{
    return impl_->tooltip;
}

const std::string& CustomizeFurnituresControl::tooltip_item() const
{
    return impl_->tooltip_item;
}

} // namespace orvel::kiln_game::ash_hollow
