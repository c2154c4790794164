#pragma once
// What the renderer and the video decoder count during one frame, for the
// developer statistics overlay: triangles, the three kinds of render-state
// changes, draw-primitive calls and the milliseconds spent decoding VP8
// video.

namespace Kiln {

struct FrameDrawCounters
{
    int triangles = 0;
    int renderStates[3] = {0, 0, 0};
    int drawPrimitiveCalls = 0;
    int vp8Milliseconds = 0;
};

} // namespace Kiln
