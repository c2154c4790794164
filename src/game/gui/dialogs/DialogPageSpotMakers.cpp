/*
 * Wraps the construction of question and button spots in functions of one common signature and
 * enters them under their kind names, so a page can build either as a plain DialogPageSpot.
 */
#include "game/gui/dialogs/DialogPageSpotMakers.h"

#include <boost/make_shared.hpp>

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPageButtonSpot.h"
#include "game/gui/dialogs/DialogPageQuestionSpot.h"

namespace orvel::kiln_game::gui {

DialogPage::SpotMaker question_spot_maker()
{
    // Captures nothing and takes all it needs as arguments, so one maker can serve any number of
    // dialogs.
    return [](const std::string& spot_path, const std::string& manager_id, DialogControl* dialog_control,
              const boost::shared_ptr<DialogResources>& resources,
              const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher,
              const DialogPage::ActionListReader& reader, bool editable) -> boost::shared_ptr<DialogPageSpot> {
        // Only raw pointers are passed on, and the question spot keeps the dispatcher as one; the
        // owners of the resources and the dispatcher must outlive the spot.
        return boost::make_shared<DialogPageQuestionSpot>(resources.get(), dispatcher.get(), reader,
                                                          dialog_control, spot_path, manager_id, editable);
    };
}

DialogPage::SpotMaker button_spot_maker()
{
    return [](const std::string& spot_path, const std::string& manager_id, DialogControl* dialog_control,
              const boost::shared_ptr<DialogResources>& resources,
              const boost::shared_ptr<DialogPageActionDispatcher>& dispatcher,
              const DialogPage::ActionListReader& reader, bool editable) -> boost::shared_ptr<DialogPageSpot> {
        return boost::make_shared<DialogPageButtonSpot>(resources.get(), dispatcher.get(), reader, dialog_control,
                                                        spot_path, manager_id, editable);
    };
}

void register_dialog_page_spot_makers()
{
    DialogPage::set_spot_maker("question", question_spot_maker());
    DialogPage::set_spot_maker("button", button_spot_maker());
}

} // namespace orvel::kiln_game::gui
