#pragma once
// The makers of the dialog page spots of kinds "question" and "button",
// which the page knows only by name. Every page starts with them; a test or
// a game layer may replace them through DialogPage::set_spot_maker and put
// them back with register_dialog_page_spot_makers.

#include "game/gui/dialogs/DialogPage.h"

namespace orvel::kiln_game::gui {

DialogPage::SpotMaker question_spot_maker();
DialogPage::SpotMaker button_spot_maker();
void register_dialog_page_spot_makers();

} // namespace orvel::kiln_game::gui
