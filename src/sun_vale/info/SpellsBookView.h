#pragma once
// What the global spell window needs of the spells book, whose class comes
// with the spells book's own concern: a control listing one spell group
// (each entry's name, whether it can be cast now and its figure mask, as the
// duel's drawing control reads them), which reports a chosen spell through
// its selection callback and asks its owner to close it through its close
// request. The maker is process-wide and empty until that concern installs
// it; without it the window has no book (its open-book button does
// nothing and a drawing matches no spell). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/duel/DrawSpellViews.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class SpellsBookView : public orvel::kiln::Control, public DuelSpellsBook
{
public:
    // (group, spell) of a pressed spell button.
    using SelectionCallback = boost::function<void(const std::string& group, const std::string& spell)>;

    // Set by the book's close button and by a click outside it; the owner
    // acts on it and clears it.
    virtual bool close_requested() const = 0;
    virtual void clear_close_request() = 0;
    virtual void set_selection_callback(const SelectionCallback& callback) = 0;
};

// A book for the scene listing `group` (only the spells usable now when
// `usable_only`), laid out at `layout_path` in the property manager, making
// missing masks with `pen`.
using SpellsBookMaker = boost::function<boost::shared_ptr<SpellsBookView>(
    Scene* scene, bool usable_only, const std::string& manager_id, const std::string& layout_path,
    const std::string& group, const boost::shared_ptr<Kiln::MemoryImage>& pen)>;
SpellsBookMaker& spells_book_maker();

} // namespace orvel::kiln_game::sun_vale
