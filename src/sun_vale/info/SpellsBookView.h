#pragma once
// What the duel screen needs of the spells book, whose class comes with the
// information screens: the book as a control to attach and slide, its list
// of spells (by name, in the book's order), the entries the drawing control
// matches against, the close request it raises (clicked outside or on its
// close button) and the selection it reports as (group, spell). Made by a
// process-wide maker that the book's concern installs; empty until then
// (the duel then has no book: its button shows nothing). Main thread only.
#include "sun_vale/duel/DrawSpellViews.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class SpellsBookView : public DuelSpellsBook
{
public:
    using SelectionCallback = boost::function<void(const std::string& group, const std::string& spell)>;

    virtual boost::shared_ptr<orvel::kiln::Control> control() = 0;
    virtual std::vector<std::string> spell_names() const = 0;
    virtual bool close_requested() const = 0;
    virtual void clear_close_request() = 0;
    virtual void set_selection_callback(const SelectionCallback& callback) = 0;
};

// (layout path, scene, property manager id, spell group).
using SpellsBookMaker = boost::function<boost::shared_ptr<SpellsBookView>(
    const std::string& path, Scene* scene, const std::string& manager_id, const std::string& group)>;
SpellsBookMaker& spells_book_maker();

} // namespace orvel::kiln_game::sun_vale
