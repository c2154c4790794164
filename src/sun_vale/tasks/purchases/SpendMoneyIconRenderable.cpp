/*
 * Turns the task's remaining sums into marks on the map. Each update binds building positions
 * until at least one is known, advances the animation clock and brings labels_ into line with the
 * sums; each draw then only reads positions_ and labels_. Both maps are keyed by building name,
 * and a mark is drawn only for a name present in both. The property updaters write into the object
 * through this, so their holders are kept as members. The task is held by plain pointer and must
 * outlive every update and draw.
 */
#include "sun_vale/tasks/purchases/SpendMoneyIconRenderable.h"

#include "a3d/Animation.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/LogChannel.h"
#include "orvel/MathUtils.h"
#include "orvel/TextParams.h"
#include "orvel/ValueText.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel spend_money_icon_log("SunVale.SpendMoneyIcon", orvel::LogChannel::info, 0);

const char* const spend_money_icon_manager = "common_property_manager_id";

} // namespace

SpendMoneyIconRenderable::SpendMoneyIconRenderable(SpendMoneyTaskSceneObject& task)
    : task_(&task), scene_(dynamic_cast<Scene*>(task.scene()))
{
    // Without scene resources animation_ stays null; on_draw tests for that and still draws the
    // labels.
    if (const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(task))
        animation_ = resources->animation("gui/common/current_task");
    auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/common/spend_money_task",
                                                                      spend_money_icon_manager);
    holder->value(
        "offset", std::string(),
        orvel::properties::make_property_value_updater<const std::string&>([this](const std::string& text) {
            // Starts at (0, 0) because the result of the parse is not looked at: a text that
            // leaves the point untouched means no shift.
            orvel::math::Point2<int> point(0, 0);
            orvel::parse_value(text, point);
            offset_ = orvel::math::Vector2<int>(point.x, point.y);
        }));
    property_holders_.push_back(holder);
}

SpendMoneyIconRenderable::~SpendMoneyIconRenderable() = default;

bool SpendMoneyIconRenderable::same_amount(float a, float b)
{
    // Catches equal infinities too, whose difference below would be NaN and compare as unequal.
    if (a == b)
        return true;
    // The tolerance grows with the amounts but not below that for 1. At 50 it is about 0.000006,
    // so 50 and 49.99 differ, while two amounts near zero are compared with the bare epsilon.
    const float largest = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= std::numeric_limits<float>::epsilon() * largest;
}

int SpendMoneyIconRenderable::shown_amount(float amount)
{
    // 12.5 shows as 13. A remainder of 0.4 shows as 0, although update_labels still keeps a label
    // for it because the amount is above zero.
    return orvel::math::round_to_int(amount);
}

void SpendMoneyIconRenderable::on_update(float seconds)
{
    // Repeated at each update until one position is bound, and not after that: a building that
    // joins the scene later gets no position from here.
    if (positions_.empty())
        bind_positions();
    // The clock also runs while the task is inactive; update_labels makes that check for itself.
    time_ += seconds;
    update_labels();
}

void SpendMoneyIconRenderable::bind_positions()
{
    if (!scene_)
        return;
    // The scene's list does not keep its objects alive, so an entry may have expired and is passed
    // over.
    for (const auto& entry : scene_->materials) {
        const boost::shared_ptr<MaterialSceneObject> material = entry.lock();
        if (!material)
            continue;
        const std::string name = material->name();
        auto holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/common/current_task/" + name,
                                                                          spend_money_icon_manager);
        // The name is captured by copy because the updater is kept beyond this pass of the loop.
        holder->value("offset", std::string(),
                      orvel::properties::make_property_value_updater<const std::string&>(
                          [this, name](const std::string& text) { on_offset_property(name, text); }));
        // Without a common description the updater is never called: the
        // mark then stands at the building itself.
        if (!positions_.count(name))
            on_offset_property(name, holder->value("offset", std::string()));
        property_holders_.push_back(holder);
    }
}

// Looks the building up again by name instead of capturing the object, so no reference to it is
// held and its current position is used. The first object with the name wins. A building at (400,
// 250) with a shift of (10, -40) gets its mark at (410, 210).
void SpendMoneyIconRenderable::on_offset_property(const std::string& name, const std::string& text)
{
    if (!scene_)
        return;
    for (const auto& entry : scene_->materials) {
        const boost::shared_ptr<MaterialSceneObject> material = entry.lock();
        if (!material || material->name() != name)
            continue;
        // A text without two integers places the mark at the building.
        orvel::math::Point2<int> shift(0, 0);
        orvel::parse_value(text, shift);
        positions_[name] = orvel::math::Point2<float>(static_cast<float>(material->position().x + shift.x),
                                                      static_cast<float>(material->position().y + shift.y));
        return;
    }
}

std::optional<orvel::math::Point2<float>>
SpendMoneyIconRenderable::building_position(const std::string& name) const
{
    const auto found = positions_.find(name);
    if (found == positions_.end())
        return std::nullopt;
    return found->second;
}

void SpendMoneyIconRenderable::update_labels()
{
    if (!task_->is_active())
        return;
    // The list may name a building twice, but sums and labels have one entry per name, so a repeat
    // has nothing to add.
    std::set<std::string> handled;
    for (const std::string& name : task_->buildings()) {
        if (!handled.insert(name).second)
            continue;
        const float amount = task_->remaining_money(name);
        // Written as a negated test so that NaN also counts as nothing left to spend. Finished
        // buildings lose their label here, and with it their animation in on_draw.
        if (!(amount > 0)) {
            labels_.erase(name);
            continue;
        }
        if (!building_position(name)) {
            // Such a building has no place on the map for its mark; it is
            // left out rather than failing the frame, and said once.
            if (unplaced_logged_.insert(name).second)
                if (orvel::LogMessage m = spend_money_icon_log.message(); m.stream)
                    *m.stream << "Attempt to take task position from unknown building: " << name << std::endl;
            continue;
        }
        const auto label = labels_.find(name);
        // Rendering a label is costly next to drawing it, so it is redone only when the sum has
        // really moved: after 20 of 50 is spent, the label for 50 is replaced by one for 30.
        if (label == labels_.end() || !same_amount(label->second->money, amount))
            labels_[name] = make_label(amount);
    }
}

// Puts the amount into the localised text, wraps that in a tooltip frame and paints the result
// into an image of its own, which on_draw can copy without laying out text again.
boost::shared_ptr<SpendMoneyIconRenderable::Label> SpendMoneyIconRenderable::make_label(float amount) const
{
    auto label = boost::make_shared<Label>();
    label->money = amount;
    orvel::TextParams params;
    params.set_int(L"%money%", shown_amount(amount));
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    content->add_spot(boost::make_shared<gui::TextButtonSpot>(
                          task_formatted_text("root/common/@spend_money", params),
                          "root/common/spend_money_task/text", spend_money_icon_manager,
                          gui::make_game_resources_font_loader(scene_ ? game_resources(*scene_) : nullptr),
                          true),
                      0);
    const orvel::math::Point2<int> top_left = content->spots_top_left();
    const orvel::math::Point2<int> bottom_right = content->spots_bottom_right();
    // The size is the extent of the spots, not their far corner: spots running from -5 to 95 give
    // a width of 100.
    content->set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
    auto tooltip =
        boost::make_shared<orvel::kiln::Tooltip>("root/common/tooltips/tooltip", spend_money_icon_manager);
    // Only the name of the frame image is needed, so this holder has no updater and ends with the
    // function.
    orvel::kiln::KilnPropertyHolder design("root/common/tooltips/tooltip", spend_money_icon_manager);
    const std::string frame = design.value("frame_image", std::string());
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    tooltip->set_frame_image(resources ? resources->image(frame) : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    // Asked for once the frame and the content are in place, since this size decides both the
    // image and whether anything is painted.
    const orvel::math::Dimensions2<int> size = tooltip->dimensions();
    label->image = boost::make_shared<Kiln::MemoryImage>();
    // A negative size becomes 0. The image then still exists, but no graphics object is opened on
    // it.
    label->image->Create(std::max(size.width, 0), std::max(size.height, 0));
    // Pixels the tooltip does not paint must not hold leftovers, so the clearing comes before the
    // drawing.
    label->image->ClearBits();
    if (size.width > 0 && size.height > 0) {
        Kiln::Graphics graphics(label->image.get());
        tooltip->draw_to(&graphics, 0, 0);
    }
    // Must follow the drawing, so that it covers the pixels just painted.
    label->image->MarkBitsChanged();
    return label;
}

void SpendMoneyIconRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics || !task_->is_active())
        return;
    // A building without a label gets no animation either, so finished buildings lose the whole
    // mark.
    for (const auto& [name, label] : labels_) {
        const std::optional<orvel::math::Point2<float>> at = building_position(name);
        if (!at)
            continue;
        if (animation_)
            animation_->render_at(*graphics, at->x, at->y, time_, 1.0f, 255, 255, 255, 255, -1);
        if (!label->image)
            continue;
        // Centres the label on the position before the common offset is added: with x 410, a width
        // of 100 and no offset, it starts at 360. The position is rounded first because images are
        // placed at whole pixels here, while the animation takes the fraction.
        const int x = orvel::math::round_to_int(at->x) - label->image->GetWidth() / 2 + offset_.x;
        const int y = orvel::math::round_to_int(at->y) - label->image->GetHeight() / 2 + offset_.y;
        graphics->DrawImage(label->image.get(), x, y);
    }
}

std::wstring building_names_text(const std::vector<std::string>& names)
{
    return joined_texts("root/building_names/@", names);
}

} // namespace orvel::kiln_game::sun_vale
