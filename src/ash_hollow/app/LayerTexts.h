#pragma once
// The texts that many of the second layer's files share. They are constant
// arrays, so a global of any file may use them while the globals are being
// constructed. The property manager ids are the game GUI's
// (game/gui/common/GameGuiNames.h) and the bonus skills' names the game
// logic's (game/logic/BonusSkillNames.h); a file's own texts stay in that
// file.
#include "game/gui/common/GameGuiNames.h"
#include "game/logic/BonusSkillNames.h"

namespace orvel::kiln_game::ash_hollow::texts {

using gui::common_property_manager_id;
using gui::lang_property_manager_id;

// The hero's parameters named by "get_stat_param_effect" and
// "spend_stat_param_effect".
inline constexpr char magic_units[] = "magic_units";
inline constexpr char morale[] = "morale";
inline constexpr char time_units[] = "time_units";

// Button lists of message boxes.
inline constexpr char yes[] = "yes";
inline constexpr char no[] = "no";
inline constexpr char yes_no[] = "yes; no";
inline constexpr char ok[] = "ok";

// The normal cursor, sent with "set_cursor".
inline constexpr char normal_cursor[] = "normal";

} // namespace orvel::kiln_game::ash_hollow::texts
