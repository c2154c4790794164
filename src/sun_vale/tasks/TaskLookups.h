#pragma once
// What the tasks and the requirements helper read of the concerns whose
// classes come later: the inventory, the home and the duel (the hero through
// the layer's HeroView). Each is a small
// interface that the scene object of that concern is to implement; a task
// finds it through the scene's table member (and the character names
// through the scene itself) by a cross cast, so a scene without the object,
// or with an object that does not offer the interface, answers null and the
// reader takes its "not known" path. The goods, furniture, clothing, pet,
// vehicle, spell, skill-course and job catalogues are read directly through
// the scene's table members. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

// The hero's inventory.
class InventoryCounts
{
public:
    virtual ~InventoryCounts() = default;
    // The number of items in the slot whose items bear the name; 0 when none.
    virtual std::int32_t find_slot(const std::string& name) const = 0;
    // The number of items bearing the name kept in the named entry.
    virtual std::int32_t count_in_entry(const std::string& entry, const std::string& name) const = 0;
};

// The home-upgrade catalogue of the first layer and of the layers derived
// from it.
class HomeLevel
{
public:
    virtual ~HomeLevel() = default;
    // 0 for a home never upgraded, one more per upgrade.
    virtual std::uint32_t current_level() const = 0;
};

// The duel's order of opponents.
class DuelStanding
{
public:
    virtual ~DuelStanding() = default;
    // The special opponents' names while one of them is selected, else the
    // regular opponents' names.
    virtual std::vector<std::string> opponents_in_use() const = 0;
    // The selected special opponent's index, else the next regular one's.
    virtual std::int32_t current_position() const = 0;
    // The opponent of the duel being fought.
    virtual std::string current_opponent() const = 0;
    // The special opponents' names in their list order (the developer's
    // picker of the special duel task offers them); none by default.
    virtual std::vector<std::string> special_opponents() const { return {}; }
};

// The duel's window, as the tasks object waits for it to close.
class DuelWindow
{
public:
    virtual ~DuelWindow() = default;
    virtual bool duel_window_open() const = 0;
};

// Display names of characters a scene gives in place of its character
// generator's (test scenes name their characters themselves).
class CharacterNames
{
public:
    virtual ~CharacterNames() = default;
    // The name shown for the character key, made when not known yet.
    virtual std::wstring display_name(const std::string& key) = 0;
};

const InventoryCounts* find_inventory(const Scene& scene);
const DuelStanding* find_duel_standing(const Scene& scene);
const DuelWindow* find_duel_window(const Scene& scene);
// The name shown for the character key: the scene's own CharacterNames when
// it offers them, else its character generator's (made on first use); the key
// itself when neither gives a name.
std::wstring character_display_name(Scene& scene, const std::string& key);
// The scene's home-upgrade catalogue as the first layer's: null without
// one; std::bad_cast for a catalogue of another kind.
const HomeLevel* find_home_level(const Scene& scene);

} // namespace orvel::kiln_game::sun_vale
