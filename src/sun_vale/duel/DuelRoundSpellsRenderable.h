#pragma once
// One duel round on screen: the attack, defence and damage effects of both
// sides laid out on a timeline (attacks that meet a defence, then attacks
// without one, then older attacks still acting, then new defences alone,
// then the hero's skipped round), and at the end of a duel the defeat and
// result animations after the loser's last damage. It hands the damage of
// each side to the screen the frame its effect starts (one effect per
// frame) and tells whether the opponent's idle figure may be drawn. It dies
// when every effect has played. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln_game::sun_vale {

class Scene;
struct DuelRoundRecord;

// One playing effect: an animation with its own clock.
class DuelEffect
{
public:
    virtual ~DuelEffect() = default;
    virtual float play_time() const = 0;
    virtual float time() const = 0;
    virtual void update(float seconds) = 0;
    virtual void render(Kiln::Graphics& graphics) = 0;
};

class DuelRoundSpellsRenderable : public BaseRenderable
{
public:
    using Flags = std::map<std::string, bool>;

    struct Item
    {
        boost::shared_ptr<DuelEffect> animation;
        float delay = 0.0f;
        bool keeps_enemy_idle = false;
        std::map<std::string, float> attacked_values;
        bool is_damage = false;
        bool hero_side = false;
    };

    DuelRoundSpellsRenderable(Scene* scene, const boost::shared_ptr<Kiln::MemoryImage>& opponent_image);
    ~DuelRoundSpellsRenderable() override;

    // Reads which attacks and defences of each side's spells are new in
    // this round from the scene's duel state, then lays out the effects.
    virtual void show_round(const DuelRoundRecord& hero, const DuelRoundRecord& opponent, bool hero_skipped,
                            bool opponent_skipped);
    // The maps give each element with whether its spell was cast this round.
    virtual void add_spell_items(Flags hero_defence, Flags opponent_defence, Flags hero_attack,
                                 Flags opponent_attack, const DuelRoundRecord& hero, const DuelRoundRecord& opponent,
                                 bool hero_skipped, bool opponent_skipped);

    float damage_to_hero() const;
    float damage_to_opponent() const;

    bool finished = false;
    bool won = false;
    bool end_shown = false;
    std::list<Item> items;
    bool show_enemy_idle = true;
    std::map<std::string, float> attacked_values;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    // The effect of a scene animation, with the opponent's figure when
    // asked; empty when the scene lacks it.
    virtual boost::shared_ptr<DuelEffect> make_effect(const std::string& path, bool opponent_texture);

    Scene* scene_;
    boost::shared_ptr<Kiln::MemoryImage> opponent_image_;

private:
    void check_end();
    // One attack of A on D (phases 1 and 2); false when none is left.
    bool attack_step(bool hero_attacks, bool with_defence, Flags& attack, Flags& defence,
                     const DuelRoundRecord& defender_record, float& cursor);
    void add_damage(bool hero_defends, const std::string& element, const DuelRoundRecord& defender_record,
                    float delay, float& cursor, bool cursor_follows);
};

} // namespace orvel::kiln_game::sun_vale
