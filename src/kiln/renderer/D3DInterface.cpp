/*
 * Brings up the Direct3D 9 device, runs each frame from opening the scene to presenting it, and
 * tracks which images own textures. The constructor starts the Direct3D layer, Init records the
 * sizes, and CreateDevice makes the device, reads its texture limits and then builds the screen
 * image. The scene is opened at depth 0 and closed when the count returns to 0, while mPrepared
 * marks a frame whose level Present still has to close. EnsureTexture makes textures on demand and
 * registers their images; the release methods empty those registries under the recursive lock,
 * after which the next EnsureTexture builds anew.
 */
#include "kiln/renderer/D3DInterface.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "kiln/renderer/D3DTextureData.h"
#include "kiln/renderer/RTImage.h"
#include "kiln/renderer/TextureLimits.h"

#include "d3d/Device.h"
#include "d3d/d3d.h"
#include "orvel/LogChannel.h"
#include "win/window_geometry.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace Kiln {

namespace {

orvel::LogChannel log_channel("Kiln.D3DInterface", orvel::LogChannel::info, 0);

// The cast is unchecked. It holds because EnsureTexture stores nothing but a D3DTextureData in
// this pointer; null stays null.
D3DTextureData* texture_data_of(MemoryImage* image)
{
    return static_cast<D3DTextureData*>(image->mTextureData);
}

// The atomic covers the pointer alone. The host is not owned here, so it must outlive its
// installation.
std::atomic<D3DInterfaceHost*> gApplicationHost{nullptr};

} // namespace

D3DInterfaceHost* D3DInterfaceHost::GetApplicationHost()
{
    return gApplicationHost.load();
}

// Replaces the host installed before; null removes it.
void D3DInterfaceHost::InstallApplicationHost(D3DInterfaceHost* host)
{
    gApplicationHost.store(host);
}

// A client rectangle starts at (0, 0), so its right and bottom are the width and height.
void D3DInterfaceHost::GetClientSize(HWND window, int& width, int& height)
{
    RECT client = {};
    if (!GetClientRect(window, &client))
        client = RECT{};
    width = client.right;
    height = client.bottom;
}

// Leaves an interface that can be destroyed even when Direct3D did not start: mDirect3D is then
// null, and CreateDevice tests it before anything else.
D3DInterface::D3DInterface(D3DInterfaceHost* host) : mHost(host)
{
    TextureLimits& limits = GetTextureLimits();
    limits.mMinWidth = limits.mMinHeight = 64;
    limits.mMaxWidth = limits.mMaxHeight = 64;
    limits.mMaxAspectRatio = 1;
    mBatch = std::make_unique<orvel::g::d3d::BatchRenderer<_D3DTLVERTEX>>();
    mDevice = std::make_unique<orvel::g::d3d::Device>();
    // The callback captures this, so the device must not outlive the interface; the destructor
    // resets it while the other members still exist.
    mDevice->set_free_video_mem_callback([this] { FreeVideoMemory(); });
    try {
        orvel::g::d3d::init();
        mDirect3D = orvel::g::d3d::d3d_p;
    } catch (...) {
        // No Direct3D: CreateDevice fails and the application says so.
        mDirect3D = nullptr;
    }
}

// The order matters: images are cut loose first, then the screen image and the batch renderer go
// before the device they draw with, and the device goes before the Direct3D layer is left.
D3DInterface::~D3DInterface()
{
    Shutdown();
    FreeVideoMemory();
    // Render-target images that outlive the interface must not reach it.
    for (RTImage* image : mRenderTargetsAlive)
        image->DetachInterface();
    mScreenImage.reset();
    mBatch.reset();
    mDevice.reset();
    orvel::g::d3d::exit();
    mCursorDrawer.reset();
}

// Two sizes are kept apart: the client size becomes the back-buffer size, while the host's drawing
// size becomes the size of the screen image.
bool D3DInterface::Init(HWND window, bool windowed)
{
    ClearLastDXError();
    mWindow = window;
    mHost->GetClientSize(window, mClientWidth, mClientHeight);
    mWidth = mHost->GetDrawWidth();
    mHeight = mHost->GetDrawHeight();
    mWindowed = windowed;
    return CreateDevice();
}

// Fails when Direct3D is not there, or when the display mode or the device capabilities cannot be
// read. The screen image is built last because it needs the device and its texture limits.
bool D3DInterface::CreateDevice()
{
    if (!mDirect3D)
        return false;
    // Adapter 0 is used unless another adapter's description contains PerfHUD; the first such
    // adapter wins.
    uint32_t adapter = 0;
    bool perfHud = false;
    const UINT adapters = mDirect3D->GetAdapterCount();
    for (UINT i = 0; i < adapters; ++i) {
        D3DADAPTER_IDENTIFIER9 identifier = {};
        if (SUCCEEDED(mDirect3D->GetAdapterIdentifier(i, 0, &identifier)) &&
            std::strstr(identifier.Description, "PerfHUD")) {
            adapter = i;
            perfHud = true;
            break;
        }
    }
    orvel::g::d3d::DeviceModeRequest request;
    request.window = mWindow;
    request.adapter = 0;
    request.width = uint32_t(mClientWidth);
    request.height = uint32_t(mClientHeight);
    request.pixel_format = 3;
    request.refresh = 0;
    request.full_screen = mWindowed ? 0 : 1;
    request.device_kind = perfHud ? 4 : 0;
    request.back_buffer_count = 2;
    request.lockable_back_buffer = 0;
    request.multisampling = 0;
    request.depth = 0;
    request.stencil = 0;
    request.pure_device = 0;
    orvel::g::d3d::DeviceMode mode;
    mode.create(request);
    // The request was made for adapter 0, so the adapter found above is written into the finished
    // mode. Images destroyed on other threads release their textures there, hence the
    // multithreaded device.
    mode.multithreaded = 1;
    mode.adapter = adapter;
    if (perfHud)
        mode.device_kind = 0;
    mDevice->create(mode);

    D3DDISPLAYMODE display = {};
    if (CheckDXError(mDirect3D->GetAdapterDisplayMode(0, &display), "") || display.Format == 0)
        return false;
    // Whole milliseconds, rounded down: 60 Hz gives 1000 / 60 = 16, and 144 Hz gives 6.
    mRefreshRate = int(display.RefreshRate);
    // A display that reports no rate keeps the 60 Hz frame time.
    mFrameTime = mRefreshRate > 0 ? 1000 / mRefreshRate : 16;

    D3DCAPS9 caps;
    std::memset(&caps, 0, sizeof caps);
    if (CheckDXError(mDevice->d3d_device()->GetDeviceCaps(&caps), ""))
        return false;
    SetTextureLimitsFromCaps(caps);

    // Direct3D clips a clear to the viewport, so the viewport must cover the client area before
    // the first clear.
    UpdateViewport();
    mDevice->clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
    mScreenImage = std::make_unique<D3dScreenImage>(this);
    mScreenImage->Create(mWidth, mHeight);
    const RECT& p = mScreenImage->GetPresentationRect();
    // Turns edges into position and size: left 0, top 60, right 800, bottom 540 becomes (0, 60,
    // 800, 480). Present works out the bars from this.
    mPresentationRect = Rect(p.left, p.top, p.right - p.left, p.bottom - p.top);
    return true;
}

void D3DInterface::UpdateViewport()
{
    mViewport.X = 0;
    mViewport.Y = 0;
    mViewport.Width = DWORD(mClientWidth);
    mViewport.Height = DWORD(mClientHeight);
    mViewport.MinZ = 0.0f;
    mViewport.MaxZ = 1.0f;
    mDevice->set_viewport(mViewport);
}

// Leaves one scene level. From depth 2 it only counts down to 1; from 1 it ends the batch and then
// the scene, the reverse of the order in BeginSceneNested. At depth 0 it does nothing.
void D3DInterface::EndFrameScene()
{
    if (mSceneDepth <= 0)
        return;
    if (--mSceneDepth == 0) {
        mBatch->end();
        mDevice->end_scene();
    }
}

void D3DInterface::Shutdown()
{
    EndFrameScene();
    mPrepared = false;
    mDevice->free();
}

// Only the outermost level begins the device's scene and the batch; deeper levels just raise the
// count, and each needs its own EndSceneNested.
void D3DInterface::BeginSceneNested()
{
    if (mSceneDepth == 0) {
        mDevice->begin_scene();
        mBatch->begin(mDevice.get(), 2);
    }
    ++mSceneDepth;
}

void D3DInterface::EndSceneNested()
{
    EndFrameScene();
}

// Copies the screen image to the back buffer while the scene is still open, closes the scene,
// presents, and then blackens the bars around the picture ready for the next frame.
bool D3DInterface::Present()
{
    // A present without any drawing since the last one is only worth a
    // note; the count is reset either way.
    if (mHost->TakeDrawCount() == 0) {
        if (orvel::LogMessage m = log_channel.message(); m.stream)
            *m.stream << "Flush without drawing" << std::endl;
    }
    if (mPrepared) {
        if (mScreenImage)
            mScreenImage->CopyToBackBuffer();
        EndFrameScene();
        // With the flag down, the next PrepareDraw opens a new scene and sets the per-frame states
        // again.
        mPrepared = false;
        ClearLastDXError();
    }
    // A lost device shows nothing; once it can be reset, the device frees
    // the video memory (FreeVideoMemory) before it shows anything again.
    // Either way the frame was dropped, and the caller hears of it.
    mVideoMemoryFreed = false;
    HRESULT presented = mDevice->present();
    const bool shown = SUCCEEDED(presented) && presented != D3DERR_DEVICELOST && !mVideoMemoryFreed;

    // One bar for each side the picture leaves free. With a client area of 1024 x 600 and a
    // picture at (112, 0) of 800 x 600, the bars span x 0 to 112 and 912 to 1024, and count is 2.
    const Rect& p = mPresentationRect;
    const LONG w = mClientWidth, h = mClientHeight;
    D3DRECT bars[4];
    DWORD count = 0;
    if (p.mX > 0)
        bars[count++] = {0, 0, p.mX, h};
    if (p.mX + p.mWidth < w)
        bars[count++] = {p.mX + p.mWidth, 0, w, h};
    if (p.mY > 0)
        bars[count++] = {0, 0, w, p.mY};
    if (p.mY + p.mHeight < h)
        bars[count++] = {0, p.mY + p.mHeight, w, h};
    // A picture over the whole back buffer leaves no bars, and nothing is
    // cleared: the back buffer is what the next present shows when nothing
    // was drawn in between (an unchanged screen is presented again once a
    // second), so clearing it all would show a black screen.
    if (count)
        mDevice->clear(count, bars, D3DCLEAR_TARGET, 0, 0, 1.0f);
    return shown;
}

// Draws the cursor into the screen image and presents while holding the lock, so the drawer cannot
// be swapped midway. FreeVideoMemory, if the device calls it during the present, takes the same
// recursive lock again.
bool D3DInterface::Redraw()
{
    AutoCriticalSection hold(mLock);
    if (mCursorDrawer && mScreenImage) {
        using Clock = std::chrono::steady_clock;
        // Set on the first pass, so the first update gets about 0 seconds. Later ones get the time
        // since the last pass, 16 ms as 0.016.
        static Clock::time_point last = Clock::now();
        Clock::time_point now = Clock::now();
        mCursorDrawer->Update(
            float(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()) / 1000.0f);
        last = now;
        Graphics graphics(mScreenImage.get());
        mCursorDrawer->Draw(graphics, mCursorX.load(), mCursorY.load());
    }
    return Present();
}

// Returns whether the drawer changed; setting the same one again gives false.
bool D3DInterface::SetCursorDrawer(const boost::shared_ptr<BaseCursorDrawer>& drawer)
{
    AutoCriticalSection hold(mLock);
    if (drawer == mCursorDrawer)
        return false;
    mCursorDrawer = drawer;
    return true;
}

bool D3DInterface::SetCursorImage(const boost::shared_ptr<Image>& image)
{
    if (!image)
        SetCursorDrawer(boost::shared_ptr<BaseCursorDrawer>());
    return SetCursorDrawer(boost::shared_ptr<BaseCursorDrawer>(new CursorImageDrawer(image)));
}

// Takes no lock, so the cursor thread need not wait while Redraw holds it through a present.
void D3DInterface::SetCursorPos(int x, int y)
{
    mCursorX.store(x);
    mCursorY.store(y);
}

void D3DInterface::FreeVideoMemory()
{
    // Under the lock: an image destroyed on another thread releases its
    // texture through the same registry.
    AutoCriticalSection hold(mLock);
    // Present lowers this flag just before presenting and reads it afterwards, to learn whether
    // the memory was freed in between.
    mVideoMemoryFreed = true;
    ReleaseTextureData();
    // A render target also loses its device texture in cleanup. The images stay in
    // mRenderTargetsAlive, so the destructor can still detach them.
    for (RTImage* image : mRenderTargets) {
        delete texture_data_of(image);
        image->mTextureData = nullptr;
        image->cleanup();
    }
    mRenderTargets.clear();
    for (VideoMemoryListener* listener : mVideoMemoryListeners)
        listener->ReleaseVideoMemory();
    if (mScreenImage)
        mScreenImage->ReleaseDeviceObjects();
}

// Nulling each pointer is what makes EnsureTexture build and register the image again.
void D3DInterface::ReleaseTextureData()
{
    AutoCriticalSection hold(mLock);
    for (MemoryImage* image : mImages) {
        delete texture_data_of(image);
        image->mTextureData = nullptr;
    }
    mImages.clear();
}

// Makes the image's textures if they are missing or out of date, and returns whether it can be
// drawn. Anything but a MemoryImage, null included, gives false.
bool D3DInterface::EnsureTexture(Image* source)
{
    auto* image = dynamic_cast<MemoryImage*>(source);
    if (!image)
        return false;
    // A render target already has its texture, so it is only wrapped, with no upload, and does not
    // enter mImages.
    if (IDirect3DTexture9* target = image->GetRenderTargetTexture()) {
        if (!image->mTextureData)
            image->mTextureData = new D3DTextureData(target, image->GetWidth(), image->GetHeight());
        return true;
    }
    bool made = false;
    bool purge = false;
    if (!image->mTextureData) {
        auto* data = new D3DTextureData();
        data->SetInterface(this);
        image->mTextureData = data;
        purge = image->mPurgeWanted;
        AutoCriticalSection hold(mLock);
        mImages.insert(image);
        made = true;
    }
    D3DTextureData* data = texture_data_of(image);
    // Uploads again when nothing has been made yet (format 0) or when the size, change count or
    // flags differ from those of the last upload.
    if (data->pixel_format() == 0 || data->width() != image->GetWidth() ||
        data->height() != image->GetHeight() || data->change_count() != image->mChangeCount ||
        data->image_flags() != int(image->mTextureFlags))
        data->create_direct3d_textures(*image, *mDevice);
    // The pixels may go only after the upload above has read them, and only in the call that
    // created the texture data.
    if (made && purge)
        image->PurgeBits();
    return data->pixel_format() != 0;
}

void D3DInterface::ReleaseImageTexture(MemoryImage* image)
{
    AutoCriticalSection hold(mLock);
    // Erasing an image that is not listed does nothing, so images without textures may come here
    // too.
    mImages.erase(image);
    D3DTextureData* data = texture_data_of(image);
    if (!data)
        return;
    // Textures made by another interface (the image's registry may reach
    // another one than the interface that drew it) are that interface's to
    // let go: it lists the image, and would otherwise keep it listed after
    // the image has gone and reach into it when it frees its textures.
    if (D3DInterface* owner = data->GetInterface(); owner && owner != this) {
        owner->ReleaseImageTexture(image);
        return;
    }
    delete data;
    image->mTextureData = nullptr;
}

void D3DInterface::AddRenderTarget(RTImage* image)
{
    mRenderTargets.insert(image);
}

void D3DInterface::RemoveRenderTarget(RTImage* image)
{
    mRenderTargets.erase(image);
}

// Unlike mRenderTargets, this set is not cleared when video memory is freed; it follows the
// image's lifetime, not its texture's.
void D3DInterface::AttachRenderTargetImage(RTImage* image)
{
    mRenderTargetsAlive.insert(image);
}

void D3DInterface::DetachRenderTargetImage(RTImage* image)
{
    mRenderTargetsAlive.erase(image);
}

// The three states come in the order render, texture stage, sampler. Without a device all counters
// read 0.
void D3DInterface::GetFrameCounters(int& triangles, int (&renderStates)[3], int& drawCalls) const
{
    triangles = drawCalls = 0;
    renderStates[0] = renderStates[1] = renderStates[2] = 0;
    if (!mDevice)
        return;
    const orvel::g::d3d::Device::DrawStatistics& counted = mDevice->draw_statistics();
    triangles = counted.triangles;
    renderStates[0] = counted.render_states;
    renderStates[1] = counted.stage_states;
    renderStates[2] = counted.sampler_states;
    drawCalls = counted.draw_calls;
}

void D3DInterface::ResetFrameCounters()
{
    if (mDevice)
        mDevice->reset_draw_statistics();
}

} // namespace Kiln
