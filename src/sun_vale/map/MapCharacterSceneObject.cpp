/*
 * Runs a map character's meeting with the hero as a small state machine driven from on_update. A
 * move request naming the character sets a target point and starts the walk; once the hero's
 * walker stands on that point, show_request picks a text and buttons and opens a box. When the box
 * is seen closed, "yes" settles the request and the first closing sends the introduction actions.
 * The stranger flag falls when a box is opened, the introduced flag when one closes. The thought
 * bubble runs beside this, steered by hover, leave and click.
 */
#include "sun_vale/map/MapCharacterSceneObject.h"

#include "a3d/Animation.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/map/MapWalk.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<MapCharacterSceneObject, 2>
    map_character_scene_object_registration("class orvel::kiln_game::sun_vale::MapCharacterSceneObject");

const logic::ActionId map_character_custom_action_id("custom_action");
const logic::ActionId map_character_complete_id("map_character_complete");

// The money placeholder: halves away from zero.
std::wstring map_character_money_text(float money)
{
    return std::to_wstring(std::lround(money));
}

// A missing text reads as empty, not as its path.
std::wstring map_character_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin && skin->text_exists(path) ? skin->text(path) : std::wstring();
}

} // namespace

MapCharacterSceneObject::GoalThinkRenderable::GoalThinkRenderable(
    const boost::shared_ptr<orvel::kiln::a3d::Animation>& bubble)
    : animation(bubble)
{
}

void MapCharacterSceneObject::GoalThinkRenderable::shrink()
{
    if (!animation) {
        die();
        return;
    }
    // While showing, time grows without a limit, so it is cut back here before running down. After
    // 2 seconds of hovering it stands at 10; with a play time of 1 it drops to 1 and the bubble is
    // gone 0.2 seconds later, instead of lingering for 2 seconds.
    time = std::min(time, animation->play_time());
    showing = false;
}

void MapCharacterSceneObject::GoalThinkRenderable::on_update(float seconds)
{
    if (showing) {
        time += 5 * seconds;
        return;
    }
    time -= 5 * seconds;
    if (time <= 0) {
        time = 0;
        die();
    }
}

void MapCharacterSceneObject::GoalThinkRenderable::on_visibility_changed()
{
    if (!is_visible())
        die();
}

void MapCharacterSceneObject::GoalThinkRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (animation && graphics)
        animation->render_at(*graphics, static_cast<float>(position.x), static_cast<float>(position.y), time, 1.0f,
                             255, 255, 255, 255, -1);
}

MapCharacterSceneObject::MapCharacterSceneObject() = default;

MapCharacterSceneObject::MapCharacterSceneObject(const std::string& name) : MaterialSceneObject(name) {}

MapCharacterSceneObject::~MapCharacterSceneObject()
{
    // The registered handler captures this, so the registration is let go first, before the
    // members it works on are destroyed.
    registrator_.reset();
}

void MapCharacterSceneObject::set_goods_request(const std::string& group, const std::string& name)
{
    goods_group_ = group;
    goods_name_ = name;
    // The catalogue is marked just when the character already belongs to a town scene with one;
    // otherwise the request is stored here alone.
    if (auto* town = dynamic_cast<Scene*>(scene()); town && town->goods)
        town->goods->requested_items[group].insert(name);
}

void MapCharacterSceneObject::set_skill_course_request(const std::string& group, const std::string& name)
{
    skill_course_group_ = group;
    skill_course_name_ = name;
    if (auto* town = dynamic_cast<Scene*>(scene()); town && town->skill_courses)
        town->skill_courses->requested_items[group].insert(name);
}

void MapCharacterSceneObject::activate()
{
    MaterialSceneObject::activate();
    using orvel::properties::make_property_value_updater;
    // The value read now is assigned directly and the updater carries later changes. Without a
    // property holder the point and the offset keep what they had.
    if (const auto& holder = properties()) {
        subject_point_ =
            holder->value("subject_point", std::string(),
                          make_property_value_updater<std::string>([this](const std::string& text) {
                              subject_point_ = text;
                          }));
        goal_think_offset_ = holder->value<orvel::math::Vector2<int>>(
            "goal_think_offset", orvel::math::Vector2<int>(),
            make_property_value_updater<orvel::math::Vector2<int>>(
                [this](const orvel::math::Vector2<int>& offset) { goal_think_offset_ = offset; }));
    }
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(*registry, property_path(), "subject_point",
                                                    make_select_subject_point_selecter());
    // The old registration goes before a new one is made, so activating twice does not leave two
    // handlers answering the same action. Without a dispatcher none remains.
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator_->register_action(map_character_custom_action_id,
                                      [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
    // on_update sends these actions once, at the first closed box, so a character already
    // introduced has no use for the list and does not load it.
    if (!introduced_) {
        const std::string manager = scene() ? scene()->name() : std::string();
        const std::string path = property_path() + "/after_introduce_actions";
        after_introduce_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager);
        after_introduce_holder_->value("actions", std::string(),
                                       make_property_value_updater<const std::string&>(
                                           [this, path, manager](const std::string& text) {
                                               // path and manager are captured by copy because the
                                               // updater stays with the holder after this method
                                               // has returned.
                                               read_action_list(text, path, manager, after_introduce_actions_);
                                           }));
    }
}

void MapCharacterSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    // The bubble was also handed out through AddRenderableEvent, so dropping the pointer here
    // would not end it; die() does.
    if (goal_think_) {
        goal_think_->die();
        goal_think_.reset();
    }
    registrator_.reset();
    after_introduce_holder_.reset();
}

void MapCharacterSceneObject::on_renderable_created()
{
    auto* picture = dynamic_cast<A3dSceneObjectRenderable*>(renderable().get());
    if (!picture || !picture->render().has_animation())
        return;
    picture->render().set_time(orvel::kiln::random_float(0, picture->render().play_time()));
}

void MapCharacterSceneObject::on_over()
{
    MaterialSceneObject::on_over();
    // A bubble that is still shrinking turns round and grows again from its present time, so quick
    // leaving and returning does not stack a second one on top.
    if (goal_think_ && !goal_think_->is_dead()) {
        goal_think_->showing = true;
        return;
    }
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    if (!resources)
        return;
    boost::shared_ptr<orvel::kiln::a3d::Animation> bubble;
    // A stranger's bubble hides the wish: first the character's own "unknown" animation is tried,
    // then the common one. Once the character is known there is no common fallback, and a missing
    // animation means no bubble.
    if (stranger_) {
        bubble = resources->animation("gui/common/map_character_goal_think_unknown_" + name());
        if (!bubble)
            bubble = resources->animation("gui/common/map_character_goal_think_unknown");
    } else {
        bubble = resources->animation("gui/common/map_character_goal_think_" + name());
    }
    if (!bubble)
        return;
    goal_think_ = boost::make_shared<GoalThinkRenderable>(bubble);
    // The place is taken once, at creation. A later change of the offset shows with the next
    // bubble, not with this one.
    goal_think_->position = {position().x + goal_think_offset_.x, position().y + goal_think_offset_.y};
    goal_think_->set_deep_level(1000);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(goal_think_, 0, 1));
}

void MapCharacterSceneObject::shrink_goal_think()
{
    if (goal_think_)
        goal_think_->shrink();
}

void MapCharacterSceneObject::on_leave()
{
    MaterialSceneObject::on_leave();
    shrink_goal_think();
}

void MapCharacterSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    // A click shrinks the bubble even though the pointer may still be over the character; the next
    // on_over brings it back.
    shrink_goal_think();
    request_hero_walk(name(), dynamic_cast<Scene*>(scene()));
}

void MapCharacterSceneObject::on_custom_action(const logic::BaseAction& action)
{
    MapMoveRequest request;
    if (!read_map_move_request(action, request))
        return;
    // A move request for another place calls off the pending meeting. Otherwise the box would
    // still open if the hero later came to the old target point.
    if (request.building != name()) {
        target_point_.clear();
        return;
    }
    auto* town = dynamic_cast<Scene*>(scene());
    if (!town || !town->hero || !town->current_ways())
        return;
    // An empty result means there is no point to meet at. Assigning it also clears an earlier
    // target, so no box is left waiting for an arrival.
    target_point_ = meeting_point(subject_point_, *town->current_ways(), town->hero->subject_walker());
    if (target_point_.empty())
        return;
    walk_hero_to(*town, target_point_, subject_point_, request.instantly);
}

void MapCharacterSceneObject::on_update(float seconds)
{
    MaterialSceneObject::on_update(seconds);
    // The answer is read before the box is released, and the request is settled before the
    // introduction actions go out. Any closing counts as the introduction, whichever button was
    // pressed.
    if (message_box_ && message_box_->is_closed()) {
        if (message_box_->pressed_button() == "yes")
            settle_request();
        message_box_.reset();
        if (!introduced_) {
            // Set before the dispatch, so the list is not sent again when a later box closes.
            introduced_ = true;
            dispatch_custom_actions(after_introduce_actions_, dynamic_cast<Scene*>(scene()));
        }
    }
    // Arrival is polled here, not reported by the walk. The target point is part of the stored
    // block, so a meeting still under way when the game was saved can go on after loading.
    if (!target_point_.empty()) {
        auto* town = dynamic_cast<Scene*>(scene());
        if (town && town->hero && town->hero->subject_walker().current_point() == target_point_) {
            // Cleared before the box opens; if it stayed set, the box would be made anew in each
            // update while the hero stood there.
            target_point_.clear();
            show_request();
        }
    }
    if (goal_think_ && goal_think_->is_dead())
        goal_think_.reset();
}

// Carries out a "yes". The kinds are tested in the same order as in show_request, so what is taken
// is what the box asked for: with both a sum and an item set, just the money counts.
void MapCharacterSceneObject::settle_request()
{
    auto* town = dynamic_cast<Scene*>(scene());
    if (money > 0) {
        // The argument is what remains after paying: with 100 in hand and a request of 30 it is
        // 70.
        if (town && town->hero)
            town->hero->params.accumulate_increase(town->hero->params.money - money);
    } else if (!goods_group_.empty() && !goods_name_.empty()) {
        if (town && town->goods) {
            town->goods->remove_owned(goods_group_, goods_name_);
            auto group = town->goods->requested_items.find(goods_group_);
            if (group != town->goods->requested_items.end()) {
                group->second.erase(goods_name_);
                // The group is removed with its last item, so requested_items keeps no empty group
                // behind.
                if (group->second.empty())
                    town->goods->requested_items.erase(group);
            }
        }
    } else if (skill_course_group_.empty() || skill_course_name_.empty()) {
        // Without any request nothing is announced. A course request passes this test and goes
        // straight on to the announcement, since a learned skill is shown and not given away.
        return;
    }
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(NameAction(map_character_complete_id, name()));
}

// Chooses text and buttons from the kind of request, from whether the hero can meet it, and from
// whether this is the first meeting. "yes; no" is offered just when settling is possible; the
// other cases keep "ok", which on_update does not treat as consent.
void MapCharacterSceneObject::show_request()
{
    message_box_.reset();
    auto* town = dynamic_cast<Scene*>(scene());
    if (!town)
        return;
    std::string key;
    std::string buttons = "ok";
    orvel::TextParams params;
    if (money > 0) {
        params.set_text(L"%money%", map_character_money_text(money));
        // Having exactly the sum is enough. The comparison uses the unrounded amount while the
        // text shows the rounded one: a request of 49.6 reads as 50, and 49.7 in hand covers it.
        const bool can_pay = town->hero && money <= town->hero->params.money;
        if (!stranger_ && can_pay) {
            key = "root/map_character/@map_character_pay_money_" + name();
            buttons = "yes; no";
        } else {
            key = "root/map_character/@map_character_need_money_" + name();
        }
    } else if (!goods_group_.empty() && !goods_name_.empty()) {
        params.set_text(L"%item_name%", map_character_text("root/goods_names/@" + goods_name_));
        const bool owned = town->goods && town->goods->contains(goods_group_, goods_name_);
        if (!stranger_ && owned) {
            key = "root/map_character/@map_character_have_item_" + name();
            buttons = "yes; no";
        } else {
            key = "root/map_character/@map_character_need_item_" + name();
        }
    } else if (!skill_course_group_.empty() && !skill_course_name_.empty()) {
        params.set_text(L"%skill_course_name%",
                        map_character_text("root/skill_courses_names/@" + skill_course_name_));
        const bool learned =
            town->skill_courses && town->skill_courses->is_learned(skill_course_group_, skill_course_name_);
        if (!stranger_ && learned) {
            key = "root/map_character/@map_character_learned_skill_course_" + name();
            buttons = "yes; no";
        } else {
            key = "root/map_character/@map_character_need_skill_course_" + name();
        }
    } else {
        return;
    }
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // A missing text still opens a box, with an empty message, so the meeting can be closed and
    // the introduction can run.
    message_text_ = skin && skin->text_exists(key) ? skin->formatted_text(key, params) : std::wstring();
    message_box_ = create_message_box(buttons, *town, "map_character", message_text_, {});
    // Changed after the key was chosen, because the first meeting must still read it as true. It
    // falls even when no box could be made, while introduced_ waits for a box to close.
    stranger_ = false;
    if (!message_box_)
        return;
    centre_message_box(*message_box_);
    // The event carries a bare pointer; message_box_ is the owner held here, and it keeps the box
    // until on_update finds it closed or a new request replaces it.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*town))
        dispatcher->dispatch(AttachControlEvent(message_box_.get(), 2, 0));
}

void MapCharacterSceneObject::write(orvel::io::OStream& stream) const
{
    // The version goes ahead of the base block because read needs it to decide which trailing
    // flags exist. New fields belong at the end, with a higher version and a matching test in
    // read.
    stream.write_raw32(io_version);
    MaterialSceneObject::write(stream);
    stream.write_float(money);
    stream.write_string(goods_group_);
    stream.write_string(goods_name_);
    stream.write_string(skill_course_group_);
    stream.write_string(skill_course_name_);
    stream.write_string(target_point_);
    stream.write_bool(stranger_);
    stream.write_bool(introduced_);
}

void MapCharacterSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    MaterialSceneObject::read(stream);
    stream.read_float(money);
    stream.read_string(goods_group_);
    stream.read_string(goods_name_);
    stream.read_string(skill_course_group_);
    stream.read_string(skill_course_name_);
    stream.read_string(target_point_);
    // An older block lacks the later flags, and they keep the value the object already has. On a
    // fresh object, version 0 leaves a stranger not yet introduced, and version 1 restores the
    // stranger flag but leaves introduced_ false.
    if (version >= 1)
        stream.read_bool(stranger_);
    if (version >= 2)
        stream.read_bool(introduced_);
}

void map_character_names_selecter(boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>& out)
{
    std::vector<std::string> names;
    if (const boost::shared_ptr<Scene> town = current_scene())
        for (const boost::weak_ptr<MaterialSceneObject>& held : town->materials)
            if (const boost::shared_ptr<MaterialSceneObject> material = held.lock())
                if (auto* character = dynamic_cast<MapCharacterSceneObject*>(material.get()))
                    names.push_back(character->name());
    // out is replaced even when no name was found, so the caller gets an empty list and not an old
    // one.
    out = orvel::properties::StringsContainerPropertyValueSelecter::create(names, false, false, false);
}

} // namespace orvel::kiln_game::sun_vale
