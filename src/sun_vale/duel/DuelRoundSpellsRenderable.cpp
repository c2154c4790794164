/*
 * Turns a resolved round into a list of items, each an effect with a delay, and plays that list.
 * show_round derives per-element flags from the duel state, and add_spell_items walks a cursor
 * along the timeline, giving each item its start. on_update counts the delays down, advances the
 * items that have reached 0 and removes those that have ended, while on_draw paints the started
 * ones. Once the owner sets finished and won, on_update also looks for the moment to cut the
 * timeline short and append the result animations.
 */
#include "sun_vale/duel/DuelRoundSpellsRenderable.h"

#include "a3d/AnimationRender.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "sun_vale/duel/AttackDuelSpell.h"
#include "sun_vale/duel/DefenceDuelSpell.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSpells.h"
#include "sun_vale/scene/Scene.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const opponent_defeat_path = "gui/windows/duel/opponent_defeat";
const char* const you_win_path = "gui/windows/duel/you_win";
const char* const you_lose_path = "gui/windows/duel/you_lose";
constexpr float defeat_to_win_seconds = 2.0f;

const char* side_word(bool hero)
{
    return hero ? "hero" : "opponent";
}

// Forwards DuelEffect to an AnimationRender. player() lets make_effect set a texture on this one
// player before it is handed out as the base type.
class AnimationEffect : public DuelEffect
{
public:
    explicit AnimationEffect(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation)
    {
        render_.set_animation(animation);
    }
    float play_time() const override { return render_.play_time(); }
    float time() const override { return render_.time(); }
    void update(float seconds) override { render_.update(seconds); }
    void render(Kiln::Graphics& graphics) override { render_.render(graphics); }
    orvel::kiln::a3d::AnimationRender& player() { return render_; }

private:
    orvel::kiln::a3d::AnimationRender render_;
};

// The first element in key order whose flag is `cast` (and, for phase 1,
// which the other map holds).
const std::string* first_element(const DuelRoundSpellsRenderable::Flags& flags, bool cast,
                                 const DuelRoundSpellsRenderable::Flags* must_hold)
{
    for (const auto& [element, flag] : flags)
        if (flag == cast && (!must_hold || must_hold->count(element)))
            return &element;
    return nullptr;
}

// A missing effect counts as 0 seconds, so it leaves no gap in the timeline.
float length_of(const boost::shared_ptr<DuelEffect>& effect)
{
    return effect ? effect->play_time() : 0.0f;
}

} // namespace

DuelRoundSpellsRenderable::DuelRoundSpellsRenderable(Scene* scene,
                                                     const boost::shared_ptr<Kiln::MemoryImage>& opponent_image)
    : scene_(scene), opponent_image_(opponent_image)
{
}

DuelRoundSpellsRenderable::~DuelRoundSpellsRenderable()
{
    items.clear();
    attacked_values.clear();
    opponent_image_.reset();
}

// Empty without a scene, a resources object or the animation itself; callers then leave the item
// out.
boost::shared_ptr<DuelEffect> DuelRoundSpellsRenderable::make_effect(const std::string& path, bool opponent_texture)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    const boost::shared_ptr<orvel::kiln::a3d::Animation> animation = resources ? resources->animation(path) : nullptr;
    if (!animation)
        return {};
    boost::shared_ptr<AnimationEffect> effect(new AnimationEffect(animation));
    // Per player, so the shared animation keeps its own texture.
    if (opponent_texture && opponent_image_)
        effect->player().set_texture_override("@character_texture", opponent_image_);
    return effect;
}

// A flag of true marks an element whose spell was cast this round, false one still acting from
// before. Without a duel object the maps stay empty, and only the hero's skipped round can be
// shown.
void DuelRoundSpellsRenderable::show_round(const DuelRoundRecord& hero, const DuelRoundRecord& opponent,
                                           bool hero_skipped, bool opponent_skipped)
{
    Flags hero_defence, opponent_defence, hero_attack, opponent_attack;
    const DuelOpponentsSceneObject* duel = scene_ ? scene_->duel_opponents.get() : nullptr;
    if (duel) {
        const auto mark = [](const DuelSide& side, Flags& defence, Flags& attack) {
            for (const std::string& key : side.spell_keys()) {
                const boost::shared_ptr<BaseDuelSpell> spell = side.find_spell(key);
                // round_spells is searched by the spell's address. Flags are kept per element, so
                // if a side holds two attacks of one element, the later key sets the flag.
                const bool is_new = side.round_spells.count(spell.get()) != 0;
                if (const auto* shield = dynamic_cast<const DefenceDuelSpell*>(spell.get()))
                    defence[shield->element] = is_new;
                else if (const auto* attack_spell = dynamic_cast<const AttackDuelSpell*>(spell.get()))
                    attack[attack_spell->element] = is_new;
            }
        };
        mark(duel->duel_state.hero, hero_defence, hero_attack);
        mark(duel->duel_state.opponent, opponent_defence, opponent_attack);
    }
    add_spell_items(hero_defence, opponent_defence, hero_attack, opponent_attack, hero, opponent, hero_skipped,
                    opponent_skipped);
}

// Adds the defender's damage effect for one element, if there is damage and an animation for it.
// With cursor_follows the cursor moves to the effect's end unless it is already past it: cursor 3,
// delay 2.5 and length 2 give 4.5. Without it the effect's length is added to the cursor, so
// effects run one after another.
void DuelRoundSpellsRenderable::add_damage(bool hero_defends, const std::string& element,
                                           const DuelRoundRecord& defender_record, float delay, float& cursor,
                                           bool cursor_follows)
{
    const float damage = effective_damage(defender_record, element);
    if (!(damage > 0.0f))
        return;
    const char* defender = side_word(hero_defends);
    Item item;
    // A blow to the opponent is drawn with the opponent's own figure, so the idle figure must be
    // hidden meanwhile. That is why the texture flag and keeps_enemy_idle are opposites here and
    // for attacks.
    item.animation = make_effect(duel_effect_anim_path(element, "damage", defender), !hero_defends);
    if (!item.animation)
        return;
    item.delay = delay;
    item.keeps_enemy_idle = hero_defends;
    item.hero_side = hero_defends;
    item.is_damage = true;
    // The key is the side that is hit; damage_to_hero and damage_to_opponent look up the same
    // words.
    item.attacked_values[defender] = damage;
    const float ends = delay + length_of(item.animation);
    items.push_back(item);
    cursor = cursor_follows ? std::max(cursor, ends) : cursor + (ends - delay);
}

// Lays out one new attack and removes its element, so repeated calls come to an end. With start 1
// and an attack of 2 seconds, the shield starts at 2, the cursor moves to 3, and the damage starts
// at 3 plus its own delay. With with_defence the attack must meet a defence of the same element,
// whether new or from an earlier round.
bool DuelRoundSpellsRenderable::attack_step(bool hero_attacks, bool with_defence, Flags& attack, Flags& defence,
                                            const DuelRoundRecord& defender_record, float& cursor)
{
    const std::string* found = first_element(attack, true, with_defence ? &defence : nullptr);
    if (!found)
        return false;
    // Copied, because found points at a key inside the map and the erase below destroys it.
    const std::string element = *found;
    const char* attacker = side_word(hero_attacks);
    const char* defender = side_word(!hero_attacks);
    const float start = cursor;
    const boost::shared_ptr<DuelEffect> attack_effect =
        make_effect(duel_effect_anim_path(element, "attack", attacker), !hero_attacks);
    const float attack_length = length_of(attack_effect);
    if (with_defence) {
        Item shield;
        shield.animation = make_effect(duel_effect_anim_path(element, "defence", defender), false);
        shield.delay = start + 0.5f * attack_length;
        shield.keeps_enemy_idle = true;
        shield.hero_side = !hero_attacks;
        if (shield.animation)
            items.push_back(shield);
    }
    if (attack_effect) {
        Item item;
        item.animation = attack_effect;
        item.delay = start;
        item.keeps_enemy_idle = hero_attacks;
        item.hero_side = hero_attacks;
        items.push_back(item);
    }
    cursor = start + attack_length;
    add_damage(!hero_attacks, element, defender_record,
               cursor + damage_after_attack_delay(attacker, defender, element), cursor, true);
    // The shield has been shown with this attack, so it must not appear again among the defences
    // left alone.
    if (with_defence)
        defence.erase(element);
    attack.erase(element);
    return true;
}

// The flag maps come by value because the steps use them up by erasing. The opponent's skipped
// round gets no effect.
void DuelRoundSpellsRenderable::add_spell_items(Flags hero_defence, Flags opponent_defence, Flags hero_attack,
                                                Flags opponent_attack, const DuelRoundRecord& hero,
                                                const DuelRoundRecord& opponent, bool hero_skipped,
                                                bool /*opponent_skipped*/)
{
    items.clear();
    float cursor = 0.0f;
    // The first pass takes the new attacks that meet a defence, the second whatever new attacks
    // remain. Because || tries the hero first, the opponent's attacks in a pass start after the
    // hero's have run out.
    for (const bool with_defence : {true, false})
        while (attack_step(true, with_defence, hero_attack, opponent_defence, opponent, cursor) ||
               attack_step(false, with_defence, opponent_attack, hero_defence, hero, cursor)) {
        }
    // Attacks of earlier rounds: their damage only, after every new one.
    for (const bool hero_attacks : {true, false}) {
        Flags& attack = hero_attacks ? hero_attack : opponent_attack;
        while (const std::string* found = first_element(attack, false, nullptr)) {
            const std::string element = *found;
            add_damage(!hero_attacks, element, hero_attacks ? opponent : hero, cursor, cursor, false);
            attack.erase(element);
        }
    }
    for (const bool hero_side : {true, false}) {
        Flags& defence = hero_side ? hero_defence : opponent_defence;
        while (const std::string* found = first_element(defence, true, nullptr)) {
            const std::string element = *found;
            Item item;
            item.animation = make_effect(duel_effect_anim_path(element, "defence", side_word(hero_side)), false);
            item.delay = cursor;
            item.keeps_enemy_idle = true;
            item.hero_side = hero_side;
            if (item.animation) {
                cursor += length_of(item.animation);
                items.push_back(item);
            }
            defence.erase(element);
        }
    }
    // Goes last, at the cursor left by everything before it; nothing follows, so the cursor stays
    // put.
    if (hero_skipped) {
        Item item;
        item.animation = make_effect(fail_attack_anim_path("hero"), false);
        item.delay = cursor;
        item.keeps_enemy_idle = true;
        item.hero_side = true;
        if (item.animation)
            items.push_back(item);
    }
}

// Runs on each update of a finished duel until the loser's last damage is among the effects at the
// front of the list. It then drops the later effects and appends the result. While another damage
// to the loser is still to come, or none is found, it changes nothing.
void DuelRoundSpellsRenderable::check_end()
{
    if (items.empty())
        return;
    // On a damage item hero_side names the side that is hit. After a win the loser is the
    // opponent, so hero_side false differs from won true and the item matches.
    const auto loser_damage = [this](const Item& item) { return item.is_damage && item.hero_side != won; };
    // The loser's last damage may share its start with effects listed
    // before it (an exchange's attack and decoration start with its damage
    // and may end with it): it counts as first among them, or the end would
    // never be found and the effects after it would still play on a
    // decided duel.
    const float start = items.front().delay;
    auto last = items.begin();
    while (last != items.end() && last->delay == start && !loser_damage(*last))
        ++last;
    if (last == items.end() || last->delay != start || std::any_of(std::next(last), items.end(), loser_damage))
        return;
    // Must be set here: another run while that damage still plays would remove the result items
    // just added and start their delays afresh.
    end_shown = true;
    items.remove_if([&](const Item& item) { return item.delay != start; });
    // The result waits for the longest of the effects that were kept.
    float t = start;
    for (const Item& item : items)
        t = std::max(t, item.delay + length_of(item.animation));
    if (won) {
        Item defeat;
        defeat.animation = make_effect(opponent_defeat_path, true);
        if (defeat.animation) {
            defeat.delay = t;
            items.push_back(defeat);
            // Counted from the start of the defeat animation, not its end: a defeat at 5 puts the
            // win at 7. Without a defeat animation the win starts at 5.
            t += defeat_to_win_seconds;
        }
        Item win;
        win.animation = make_effect(you_win_path, false);
        if (win.animation) {
            win.delay = t;
            win.hero_side = true;
            items.push_back(win);
        }
    } else {
        Item lose;
        lose.animation = make_effect(you_lose_path, false);
        if (lose.animation) {
            lose.delay = t;
            lose.keeps_enemy_idle = true;
            lose.hero_side = true;
            items.push_back(lose);
        }
    }
}

// Both public results are rebuilt on each update: the idle figure shows unless a playing item
// hides it, and damage is reported for a single update.
void DuelRoundSpellsRenderable::on_update(float seconds)
{
    orvel::ProfileScope profile("DuelRoundSpellsRenderable::on_update");
    show_enemy_idle = true;
    attacked_values.clear();
    if (finished && !end_shown)
        check_end();
    for (auto it = items.begin(); it != items.end();) {
        Item& item = *it;
        // An item whose delay runs out now starts to play on the next update, and the time left
        // over is dropped: a delay of 0.3 with a step of 0.5 becomes 0, not -0.2.
        if (item.delay != 0.0f) {
            item.delay = std::max(item.delay - seconds, 0.0f);
            ++it;
            continue;
        }
        // Only one item hands over its damage per update; another one starting together with it
        // keeps its value for a later update. Clearing the item's copy stops it from being
        // reported twice.
        if (!item.attacked_values.empty() && attacked_values.empty()) {
            attacked_values = item.attacked_values;
            item.attacked_values.clear();
        }
        if (item.animation)
            item.animation->update(seconds);
        // Erasing returns the next item, so the iterator must not be advanced as well.
        if (!item.animation || item.animation->time() >= item.animation->play_time()) {
            it = items.erase(it);
            continue;
        }
        if (!item.keeps_enemy_idle)
            show_enemy_idle = false;
        ++it;
    }
    if (items.empty())
        die();
}

void DuelRoundSpellsRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    for (Item& item : items)
        if (item.delay == 0.0f && item.animation)
            item.animation->render(*graphics);
}

// 0 means that no damage to the hero began in the latest update.
float DuelRoundSpellsRenderable::damage_to_hero() const
{
    const auto found = attacked_values.find("hero");
    return found == attacked_values.end() ? 0.0f : found->second;
}

float DuelRoundSpellsRenderable::damage_to_opponent() const
{
    const auto found = attacked_values.find("opponent");
    return found == attacked_values.end() ? 0.0f : found->second;
}

} // namespace orvel::kiln_game::sun_vale
