/*
 * Maps an alignment word to a number; the axis picks the outer words, so "left" gives -1 when
 * vertical.
 */
#include "orvel_kiln_gui/common/AlignmentCode.h"

namespace orvel::kiln {

int alignment_code(const std::string& text, bool vertical)
{
    if (text == (vertical ? "top" : "left"))
        return 0;
    if (text == "center")
        return 1;
    if (text == (vertical ? "bottom" : "right"))
        return 2;
    return -1;
}

} // namespace orvel::kiln
