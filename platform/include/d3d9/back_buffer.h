#pragma once
// A hook of the software device (d3d9.h) for runs whose frames no one sees.
#include "d3d9.h"

// Whether what is aimed at a swap chain's back buffer is drawn (the
// default, for every device). With drawn FALSE, draws and colour clears
// whose target is the back buffer (and no depth surface is bound) are
// dropped after their arguments are checked, and Present shows the back
// buffer as it stands: for a run whose frames no one sees (a tour's
// playback takes its last frame from the widgets drawn into memory). What
// is drawn into a texture is drawn as ever. The first frame drawn again
// after it is switched back on draws whole.
void D3D9SetBackBufferDrawn(BOOL drawn);
