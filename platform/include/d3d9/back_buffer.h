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

// Whether a draw or colour clear on `device` now would be dropped (the
// back buffer not drawn, the device's render target its back buffer and no
// depth surface bound), so that a caller may spare the work of making it:
// the textures it would draw, say. The frame then counts as changed, as
// after a dropped draw. FALSE for a device of another kind.
BOOL D3D9DrawsDropped(IDirect3DDevice9* device);
