#pragma once
// The colour of one recolourable piece of a layered character: three
// channels clamped to 0..1, three further values and a flag that start
// cleared. The all-zero record (the default) stands for "no colour read".
namespace orvel::kiln_game::sun_vale {

struct SubjectColor
{
    SubjectColor() = default;
    SubjectColor(float red, float green, float blue);

    float red = 0;
    float green = 0;
    float blue = 0;
    float extra[3] = {0, 0, 0};
    bool flag = false;
};

} // namespace orvel::kiln_game::sun_vale
