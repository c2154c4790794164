#pragma once
// A tour: the steps a recorded demo of a game layer's program was made
// from, one per line of a text file ("#" starts a comment):
//   wait N                    N updates pass
//   wait_for NAME             until a shown screen or control is NAME (see
//                             ScreenCensus), at most 6,000 updates
//   wait_gone NAME            until nothing shown is NAME, at most 6,000
//                             updates
//   click X Y                 the left button pressed and released at X, Y
//   click_on NAME [DX DY]     the same at the middle (plus DX, DY) of the
//                             first shown control called NAME
//   drag X1 Y1 X2 Y2 ...      pressed at the first point, moved through the
//                             others (one per update), released at the last
//   key NAME                  a key pressed and released (escape, enter,
//                             space, backspace, f11, or one letter)
//   type WORD                 the word's letters typed, as a keyboard's text
//                             input gives them (a key step gives no text)
//   close                     the main window asked to close
//   census                    prints what is shown (class, skin path,
//                             rectangle) to the error output, for writing tours
//   counts                    notes what the process holds (TourRecord::counts):
//                             the games still alive, the memory images and
//                             the resource manager's cache
//   config KEY VALUE          the program starts with the application
//                             configuration's KEY (e.g. "intro/@enabled")
//                             holding VALUE, wherever the step stands: a
//                             setting no player can change (the program's
//                             file is the build's, shared by every tour)
// Only recording runs the steps: playback repeats the input the demo holds,
// and so replays a config step only through a value the demo records (a
// demo-synchronised configuration value).

#include <string>
#include <vector>

namespace game_tour {

struct TourStep
{
    enum class Kind { wait, wait_for, wait_gone, click, click_on, drag, key, type, close, census, counts, config };
    Kind kind = Kind::wait;
    int count = 0;                // wait: updates
    std::string name;             // wait_for, wait_gone, click_on: the control; key: the key;
                                  // type: the word; config: the key
    std::string value;            // config: the text the key holds
    std::vector<int> points;      // click: x, y; click_on: dx, dy; drag: x, y pairs
    int line = 0;                 // in the tour file, for messages
};

// The steps of a tour text; false with `error` naming the line on a step it
// cannot read.
bool parse_tour(const std::string& text, std::vector<TourStep>& steps, std::string& error);

// The virtual-key code of a key name of a tour, 0 when unknown.
int tour_key_code(const std::string& name);

} // namespace game_tour
