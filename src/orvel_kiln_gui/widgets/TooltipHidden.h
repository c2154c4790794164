#pragma once
// orvel::kiln::TooltipHidden: what a tooltip control implements to hear that
// the screen system took it off the screen (the cursor left it, or another
// tooltip replaced it).

namespace orvel::kiln {

class TooltipHidden
{
public:
    virtual ~TooltipHidden() = default;
    virtual void on_hidden() = 0;
};

} // namespace orvel::kiln
