#pragma once
// Kiln::FlashWidgetListener: what the owner of a Flash widget hears: the end
// of the movie (once) and the commands the movie sends, as narrow texts in
// the ANSI code page.

#include <string>

namespace Kiln {

class FlashWidgetListener
{
public:
    virtual ~FlashWidgetListener() = default;

    virtual void FlashMovieEnded(int /*id*/) {}
    virtual void FlashCommand(int /*id*/, const std::string& /*command*/, const std::string& /*argument*/) {}
};

} // namespace Kiln
