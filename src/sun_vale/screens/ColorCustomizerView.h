#pragma once
// What the home's repair window asks of the colour customiser, which lands
// with the shops (its class derives from this view and installs its maker).
// Colours are the texts of SubjectColor channels. While no maker is
// installed the repair window changes designs without editing colours.
// Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class ColorCustomizerView : public orvel::kiln::Control
{
public:
    virtual void clear() = 0;
    // One row of colour buttons; `first` marks the first row.
    virtual void add_palette_row(const std::vector<std::string>& colors, bool first) = 0;
    virtual void set_slot_colors(const std::vector<std::string>& colors) = 0;
    virtual std::vector<std::string> slot_colors() const = 0;
    virtual void open_color_editor() = 0;
    virtual bool editor_visible() const = 0;
    // The colour layer being edited.
    virtual int current_layer() const = 0;
};

// Built on the design path with the game resources; empty while none is
// installed.
using ColorCustomizerMaker = boost::function<boost::shared_ptr<ColorCustomizerView>(
    const std::string& path, const boost::shared_ptr<GameResources>& resources)>;
ColorCustomizerMaker& color_customizer_maker();

} // namespace orvel::kiln_game::sun_vale
