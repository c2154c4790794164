// The application's developer tools and error outlets: the fatal-error
// pop-up and the screensaver's error file, numbered screenshots, the draw
// statistics and their overlay, the video statistics box and the image dump.
// All of it runs on the main thread.

#include "kiln/app/KilnAppBase.h"

#include "kiln/base/PathUtils.h"
#include "kiln/base/StringFunctions.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/VideoImage.h"
#include "kiln/renderer/D3DTextureData.h"
#include "kiln/widgets/WidgetManager.h"

#include "win/memory_info.h"
#include "win/text.h"
#include "windows.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace Kiln {

namespace {

// Reports on the running program through error texts, screenshots, draw statistics, an on-screen
// overlay and an HTML page of images. The draw figures come from the renderer and the video
// decoder: FoldDrawStatistics keeps their maxima, ResetDrawStatistics clears the counters and now
// and then the maxima, and the overlay prints them. BuildVideoStatsText and DumpImages walk
// mImages under the renderer's lock. Screenshots, the dump and the statistics box set
// mLastAccumulation to the present when done, so the time they took does not count as elapsed
// since it.
bool gScreenSaverFirstWrite = true;

constexpr int kOverlayWidth = 150;
constexpr int kMouseOverlayWidth = 50;
constexpr int kDumpThumbSize = 64;

// Negative values become 0, and 3000000000 becomes 2147483647.
std::string Commas(long long value)
{
    // The framework's formatter takes an int; larger totals are written
    // as the largest int rather than wrapping to a negative (empty) text.
    const int clamped = static_cast<int>(std::clamp<long long>(value, 0, 0x7fffffff));
    return NarrowString(FormatWithCommas(clamped));
}

// The folder below the application's data folder (else the framework's).
std::string DataSubfolder(const std::string& appData, const char* name)
{
    std::string folder = appData;
    if (folder.empty())
        folder = AppDataFolderPath();
    // Either slash counts as an ending, so a folder that already has one gets no second. If both
    // sources are empty the bare name is returned, which is relative to the current directory.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder + name;
}

// Returns null when the file cannot be opened; callers test for that before they write.
FILE* OpenFile(const std::string& path, const char* mode)
{
    return std::fopen(platform::native_path(path.c_str()).c_str(), mode);
}

// A picture record of the 32-bit pixels, for the PNG and JPEG writers.
std::unique_ptr<ImageLib::Image> PictureOf(const uint32_t* bits, int width, int height)
{
    std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(width, height);
    // The source must hold width times height pixels. Each factor is widened before multiplying,
    // so the product is not formed in int. Null bits leave the picture as Create made it.
    if (picture && bits)
        std::copy(bits, bits + size_t(width) * size_t(height), picture->mBits.get());
    return picture;
}

const char* PixelFormatName(int format)
{
    // Codes outside these four, among them the 0 passed for an image without device data, give an
    // empty name.
    switch (format) {
    case 1:
        return "A8R8G8B8";
    case 2:
        return "A4R4G4B4";
    case 4:
        return "R5G6B5";
    case 8:
        return "Palette8";
    default:
        return "";
    }
}

const D3DTextureData* DeviceData(const MemoryImage& image)
{
    // The cast gives null both for an image without texture data and for data of another type, so
    // one test by the caller covers both.
    return dynamic_cast<const D3DTextureData*>(image.mTextureData);
}

int TextureBytes(const MemoryImage& image)
{
    return image.mTextureData ? image.mTextureData->GetMemorySize() : 0;
}

// The memory parts of one image as the dump lists them.
struct ImageParts
{
    // Borrowed from mImages, not owned; it is good only while the renderer's lock keeps the list
    // as it is.
    MemoryImage* image = nullptr;
    long long bits = 0;
    long long packed = 0;
    long long palette = 0;
    long long nativeAlpha = 0;
    long long rlAlpha = 0;
    long long rlAdditive = 0;
    long long texture = 0;
    long long size = 0;
};

ImageParts PartsOf(MemoryImage* image)
{
    ImageParts p;
    p.image = image;
    // Widened before the multiplication, so that a large picture does not overflow an int.
    const long long area = static_cast<long long>(image->GetWidth()) * image->GetHeight();
    p.bits = image->HasBits() ? 4 * area : 0;
    p.packed = image->HasPackedBits() ? image->GetPackedSize() : 0;
    // One byte per pixel plus a fixed 1024: a palettized image of 100 x 50 counts 5000 + 1024 =
    // 6024 bytes here.
    p.palette = image->IsPalettized() ? area + 1024 : 0;
    // A palettized image counts a fixed 1024 whatever its area; others count four bytes per pixel,
    // so 100 x 50 gives 20000.
    p.nativeAlpha = image->HasNativeAlpha() ? (image->IsPalettized() ? 1024 : 4 * area) : 0;
    p.rlAlpha = image->HasRLAlpha() ? area : 0;
    p.rlAdditive = image->HasRLAdditive() ? area : 0;
    p.texture = TextureBytes(*image);
    p.size = p.bits + p.packed + p.palette + p.nativeAlpha + p.rlAlpha + p.rlAdditive + p.texture;
    return p;
}

// "<TD>" label value "</TD>", or "&nbsp;" for an empty part.
std::string Cell(const char* label, long long value)
{
    return value != 0 ? std::string("<TD>") + label + "<BR>" + Commas(value) + "</TD>" : "<TD>&nbsp;</TD>";
}

// A file name as HTML text.
std::string Escaped(const std::string& text)
{
    std::string out;
    // One pass over the input, so the ampersand of an inserted entity is not escaped again: "a<b"
    // becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FlagCell(const char* label, bool on)
{
    return std::string("<TD>") + (on ? label : "&nbsp;") + "</TD>";
}

std::string Numbered(const char* pattern, int index)
{
    char name[32];
    // The pattern must hold exactly one int conversion. "img%04d.png" with 7 gives img0007.png,
    // and a number above 9999 simply takes more digits. Text beyond 31 characters would be cut
    // off.
    std::snprintf(name, sizeof name, pattern, index);
    return name;
}

} // namespace

KilnAppBase::SysFontMaker& KilnAppBase::InstalledSysFontMaker()
{
    // Returned by reference, so a caller can install a maker by assigning to it. Until then it is
    // empty, and it has to be tested before it is called.
    static SysFontMaker maker;
    return maker;
}

void KilnAppBase::ShowErrorPopup(const std::string& text)
{
    // A screensaver gets a line in its error file instead of a box that would wait for an answer.
    if (mScreenSaver) {
        LogScreenSaverError(text);
        return;
    }
    // This call and AfterSystemDialog stay paired even when shutdown suppresses the box between
    // them.
    BeforeSystemDialog();
    if (!mShutdown)
        MessageBoxA(mMainWindow, text.c_str(), "FATAL ERROR", MB_ICONERROR);
    AfterSystemDialog();
}

void KilnAppBase::LogScreenSaverError(const std::string& text)
{
    // The first write of a run replaces the old file and later ones append. The flag is cleared
    // even if the opening fails, so a later attempt appends to whatever is there.
    FILE* file = OpenFile("ScrError.txt", gScreenSaverFirstWrite ? "w" : "a+");
    gScreenSaverFirstWrite = false;
    if (!file)
        return;
    char clock[16] = {};
    const std::time_t now = std::time(nullptr);
    // If the local time cannot be worked out, the zeroed buffer leaves the clock text empty and
    // the error is still written.
    if (const std::tm* local = std::localtime(&now))
        std::strftime(clock, sizeof clock, "%H:%M:%S", local);
    // A person reads this file: the narrow text (a path spelling the letters
    // the code page lacks as escapes) is written as UTF-8.
    std::fprintf(file, "%s %s %u\n", platform::ansi_to_utf8(text).c_str(), clock,
                 static_cast<unsigned>(GetTickCount()));
    std::fclose(file);
}

std::string KilnAppBase::TakeScreenshot()
{
    MemoryImage shot;
    shot.Create(mWidth, mHeight);
    // The widgets are drawn again into this image; nothing is read back from the screen. Clearing
    // first keeps leftovers out of places no widget paints.
    shot.ClearBits();
    if (mWidgetManager) {
        Graphics graphics(&shot);
        mWidgetManager->DrawWidgets(graphics);
    }

    std::string folder = DataSubfolder(mAppDataFolder, "_screenshots");
    MakeFolders(folder);
    folder += "/";
    // The next number follows the highest in use and gaps are not filled: with image1.png and
    // image7.png present, the new file is image8.png. An empty folder starts at 1.
    int highest = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*.png").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            int number = 0;
            // The result is 1 as soon as the number has been read, even if the rest of the name
            // differs, so "image5 copy.png" also reserves 5.
            if (std::sscanf(found.cFileName, "image%d.png", &number) == 1)
                highest = std::max(highest, number);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    const std::string path = folder + Numbered("image%d.png", highest + 1);
    std::unique_ptr<ImageLib::Image> picture = PictureOf(shot.GetBits(), shot.GetWidth(), shot.GetHeight());
    const bool written =
        picture && ImageLib::WritePngFile(platform::native_path(path.c_str()), *picture);

    // Drawing and writing the file can take long. Dropping the accumulated time and restarting the
    // clock keeps that pause from counting as time to catch up on.
    mAccumulated = 0;
    mLastAccumulation = ClockMs();
    // An empty result tells the caller that no picture was written.
    return written ? path : std::string();
}

FrameDrawCounters KilnAppBase::GetFrameDrawCounters()
{
    FrameDrawCounters counters;
    // Without a renderer the draw counts keep their initial values, while the decode time is still
    // read.
    if (mD3DInterface)
        mD3DInterface->GetFrameCounters(counters.triangles, counters.renderStates,
                                        counters.drawPrimitiveCalls);
    counters.vp8Milliseconds = peek_video_decode_ms();
    return counters;
}

void KilnAppBase::ResetFrameDrawCounters()
{
    if (mD3DInterface)
        mD3DInterface->ResetFrameCounters();
    // Called for its effect on the decode time; the value it returns is dropped.
    take_video_decode_ms();
}

void KilnAppBase::ResetDrawStatistics()
{
    ResetFrameDrawCounters();
    // The value before the decrement decides. After a restart at 100 the next hundred calls see
    // 100 down to 1 and keep the maxima, and the call that sees 0 clears them, so they last for
    // 101 calls.
    const int countdown = mDrawStatisticsCountdown--;
    if (countdown <= 0) {
        mDrawStatisticsCountdown = 100;
        mMaxTriangles = 0;
        mMaxRenderStates = 0;
        mMaxVP8Time = 0;
        mMaxDrawPrimitives = 0;
    }
}

void KilnAppBase::FoldDrawStatistics()
{
    // Has to run before the counters are reset, or the frame's figures are gone by the time they
    // are compared.
    const FrameDrawCounters counters = GetFrameDrawCounters();
    mMaxTriangles = std::max(mMaxTriangles, counters.triangles);
    // The three counts are added before comparing, so this is the largest total of one reading and
    // not a sum of separate maxima: 5, 3 and 2 compete as 10.
    mMaxRenderStates = std::max(
        mMaxRenderStates, counters.renderStates[0] + counters.renderStates[1] + counters.renderStates[2]);
    mMaxVP8Time = std::max(mMaxVP8Time, counters.vp8Milliseconds);
    mMaxDrawPrimitives = std::max(mMaxDrawPrimitives, counters.drawPrimitiveCalls);
}

void KilnAppBase::UpdateStatisticsOverlay()
{
    // Counted on every call, including those that return early below, because the frame rate is
    // worked out from this number.
    ++mOverlayFrameCount;
    // Made once and kept. With no maker installed it is tried again on the next call, and
    // meanwhile the box is drawn without text.
    if (!mOverlayFont && InstalledSysFontMaker())
        mOverlayFont = InstalledSysFontMaker()("Tahoma", 8, 0, false, false, false);
    const int ascent = mOverlayFont ? mOverlayFont->GetAscent() : 0;
    const int height = mOverlayFont ? mOverlayFont->GetHeight() : 0;
    if (!mOverlayImage) {
        // Not registered: the application outlives its renderer, and an
        // image it holds would report its end to a renderer already gone.
        // Nor is it one of the program's images the dump and counts list.
        auto image = boost::shared_ptr<MemoryImage>(new MemoryImage(nullptr));
        // Sized for the nine lines drawn below. With a font height of 13 and an ascent of 11 the
        // image is 136 high and the last line is drawn at 11 + 8 * 13 + 4 = 119.
        image->Create(kOverlayWidth, 8 * height + 32);
        image->SetAlphaFlags(false, false);
        image->SetVolatile(true);
        image->PurgeBits();
        mOverlayImage = image;
    }

    const DWORD now = ClockMs();
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to 0x100
    // gives 512.
    const DWORD elapsed = now - mOverlaySampleStart;
    // The page is rewritten about once a second; calls in between leave the finished picture for
    // the caller to draw again.
    if (elapsed < 1000 && !mOverlayReset)
        return;
    // A reset can come at any moment, even with no time elapsed, so the rate is shown as 0 instead
    // of being divided out of a partial sample.
    if (mOverlayReset) {
        mOverlayReset = false;
        mOverlayFrameRate = 0;
    } else {
        // At least 1000 ms have passed here, so the divisor is not zero. The added half rounds to
        // the nearest: 61 frames in 1016 ms give 60.04, shown as 60.
        mOverlayFrameRate = static_cast<int>(double(mOverlayFrameCount) * 1000.0 / double(elapsed) + 0.5);
    }
    mOverlaySampleStart = now;
    mOverlayFrameCount = 0;

    int all = 0, playing = 0, free = 0, sounds = 0;
    if (mSoundManager) {
        mSoundManager->GetChannelCounts(all, playing, free);
        sounds = mSoundManager->GetLoadedSoundCount();
    }
    long long used = 0, peak = 0, available = 0;
    PROCESS_MEMORY_COUNTERS process{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &process, sizeof process)) {
        // The shift turns bytes into whole megabytes, rounded down.
        used = static_cast<long long>(process.PagefileUsage >> 20);
        peak = static_cast<long long>(process.PeakPagefileUsage >> 20);
    }
    MEMORYSTATUSEX machine{};
    // Windows reads the structure's size from this field and fails the call if it is not set
    // beforehand.
    machine.dwLength = sizeof machine;
    if (GlobalMemoryStatusEx(&machine))
        available = static_cast<long long>(machine.ullAvailPhys >> 20);

    const std::wstring lines[9] = {
        L"FPS: " + std::to_wstring(mOverlayFrameRate),
        L"Triangles: " + std::to_wstring(mMaxTriangles),
        L"RenderStates: " + std::to_wstring(mMaxRenderStates),
        L"VP8 time: " + std::to_wstring(mMaxVP8Time),
        L"n_dp: " + std::to_wstring(mMaxDrawPrimitives),
        L"c(a, p, f): " + std::to_wstring(all) + L", " + std::to_wstring(playing) + L", " + std::to_wstring(free),
        L"snds: " + std::to_wstring(sounds) + L"/ 512",
        L"memory (MB): " + std::to_wstring(used) + L" / peak: " + std::to_wstring(peak),
        L"mem free (MB): " + std::to_wstring(available),
    };
    Graphics graphics(mOverlayImage.get());
    graphics.SetColor(Color(0, 0, 0, 255));
    graphics.FillRect(0, 0, mOverlayImage->GetWidth(), mOverlayImage->GetHeight());
    if (mOverlayFont) {
        graphics.SetFont(mOverlayFont);
        graphics.SetColor(Color(255, 255, 255, 255));
        // The first line stands 4 pixels apart from the rest: with an ascent of 11 and a height of
        // 13 the lines are drawn at 11, 28, 41 and so on.
        for (int i = 0; i < 9; ++i)
            graphics.DrawString(lines[i], 2, i == 0 ? ascent : ascent + i * height + 4);
    }
    if (auto* memory = dynamic_cast<MemoryImage*>(mOverlayImage.get()))
        memory->MarkBitsChanged();
}

void KilnAppBase::DrawMouseCoordinates()
{
    if (!mOverlayFont && InstalledSysFontMaker())
        mOverlayFont = InstalledSysFontMaker()("Tahoma", 8, 0, false, false, false);
    const int ascent = mOverlayFont ? mOverlayFont->GetAscent() : 0;
    const int height = mOverlayFont ? mOverlayFont->GetHeight() : 0;
    if (!mOverlayImage) {
        // Unregistered, as the statistics page's image, and for the same reason.
        auto image = boost::shared_ptr<MemoryImage>(new MemoryImage(nullptr));
        image->Create(kMouseOverlayWidth, height + 4);
        image->ClearBits();
        mOverlayImage = image;
    }
    Graphics graphics(mOverlayImage.get());
    graphics.SetColor(Color(0, 0, 0, 255));
    graphics.FillRect(0, 0, mOverlayImage->GetWidth(), mOverlayImage->GetHeight());
    if (mOverlayFont) {
        graphics.SetFont(mOverlayFont);
        graphics.SetColor(Color(255, 255, 255, 255));
        // The text is drawn anew on every call, with no once-a-second limit as on the statistics
        // page. The widget manager is used untested, because DrawDiagnosticsOverlay has checked
        // it.
        graphics.DrawString(std::to_wstring(mWidgetManager->mLastMouseX) + L"," +
                                std::to_wstring(mWidgetManager->mLastMouseY),
                            2, ascent);
    }
    if (auto* memory = dynamic_cast<MemoryImage*>(mOverlayImage.get()))
        memory->MarkBitsChanged();
}

void KilnAppBase::DrawDiagnosticsOverlay()
{
    // Both pages and the drawing below rely on this test for the widget manager and its screen
    // image.
    if (!mShowOverlay || !mWidgetManager || !mWidgetManager->mScreenImage)
        return;
    // Page 0 the statistics, page 1 the mouse position.
    if (mOverlayPage == 0)
        UpdateStatisticsOverlay();
    else
        DrawMouseCoordinates();
    Image* screen = mWidgetManager->mScreenImage;
    Graphics graphics(screen);
    // Placed in the bottom right corner with a margin of 10: a 150 x 136 box on an 800 x 600
    // screen goes to 640, 454.
    graphics.DrawImage(mOverlayImage.get(), screen->GetWidth() - 10 - mOverlayImage->GetWidth(),
                       screen->GetHeight() - 10 - mOverlayImage->GetHeight());
}

std::string KilnAppBase::BuildVideoStatsText()
{
    AutoCriticalSection hold(mD3DInterface->GetLock());
    struct FormatUse
    {
        int count = 0;
        long long bytes = 0;
    };
    // Indexed directly by the format code, hence nine entries for 0 to 8.
    FormatUse formats[9];
    long long total = 0, packedTotal = 0, unpackedTotal = 0;
    for (MemoryImage* image : mImages) {
        if (image->mTextureData) {
            const long long bytes = TextureBytes(*image);
            total += bytes;
            const D3DTextureData* data = DeviceData(*image);
            const int format = data ? data->pixel_format() : 0;
            FormatUse unused;
            // A code outside the table is counted in a scratch entry that is thrown away, though
            // its bytes are already part of the total.
            FormatUse& use = format >= 0 && format < 9 ? formats[format] : unused;
            ++use.count;
            // An image with packed bits adds its packed size to its format's row instead of its
            // texture size. The rows therefore need not add up to the texture memory line.
            if (image->HasPackedBits()) {
                use.bytes += image->GetPackedSize();
            } else {
                use.bytes += bytes;
                unpackedTotal += bytes;
            }
        }
        // Outside the texture test, so packed images that have no texture at the moment count too.
        if (image->HasPackedBits())
            packedTotal += image->GetPackedSize();
    }
    const int loadedSounds = mSoundManager ? mSoundManager->GetLoadedSoundCount() : 0;
    std::string text = "3D-Mode is On (3D is Recommended on this system)\r\n";
    text += "VSyncUpdates is Off\r\n\r\n";
    text += "Num Images: " + std::to_string(mImages.size()) + "\r\n";
    text += "Num Sounds: " + std::to_string(loadedSounds) + "\r\n";
    text += "Texture Memory: " + Commas(total / 1024) + " KB\r\n";
    text += "Usage memmory:\n";
    // Only these four formats are printed; textures counted under another code appear in the
    // totals alone. Sizes are divided down to whole KB, so 1023 bytes show as 0.
    for (int format : {1, 2, 4, 8})
        text += std::string(PixelFormatName(format)) + ": " + std::to_string(formats[format].count) + " - " +
                Commas(formats[format].bytes / 1024) + " KB\r\n";
    text += "Texture Packed Memory: " + Commas(packedTotal / 1024) + " KB\r\n";
    text += "Texture UnPacked Memory: " + Commas(unpackedTotal / 1024) + " KB\r\n";
    return text;
}

void KilnAppBase::ShowVideoStats()
{
    // Held until the user closes the box. BuildVideoStatsText takes the same lock again inside
    // this one, so it must be a lock its owner can enter twice.
    AutoCriticalSection hold(mD3DInterface->GetLock());
    ShowMessageBox(BuildVideoStatsText(), "Video Stats", MB_OK);
    mLastAccumulation = ClockMs();
}

void KilnAppBase::DumpImages()
{
    const std::string folder = DataSubfolder(mAppDataFolder, "_dump");
    // Removing the old folder keeps pictures from a longer earlier list from mixing with the new
    // ones.
    DeleteFolderTree(folder);
    // Creation is repeated while it succeeds: a folder just deleted can
    // still be on its way out, and the step ends once it is there again.
    for (int attempt = 0; attempt < 50 && CreateDirectoryA(folder.c_str(), nullptr); ++attempt)
        Sleep(100);
    // Covers the case where the loop ended because a parent folder was missing; the loop itself
    // waits five seconds at most.
    MakeFolders(folder);

    // Binary mode, because the lines bring their own "\r\n" and text mode would add a second
    // return. If the file cannot be opened, both helpers below do nothing and the pictures are
    // still written.
    FILE* html = OpenFile(folder + "\\imagelist.html", "wb");
    const auto line = [html](const std::string& text) {
        if (html)
            std::fprintf(html, "%s\r\n", text.c_str());
    };
    const auto put = [html](const std::string& text) {
        if (html)
            std::fputs(text.c_str(), html);
    };
    const std::time_t now = std::time(nullptr);
    std::string calendar = std::ctime(&now) ? std::ctime(&now) : "\n";
    // The calendar text ends in a newline, which is cut off here; a failed conversion leaves an
    // empty text.
    if (!calendar.empty() && calendar.back() == '\n')
        calendar.pop_back();
    put("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + calendar + "\r\n");
    line("</B></FONT><BR>");

    // Held to the end of the method, because the list keeps plain pointers to the images and the
    // picture loop still uses them after the page is closed.
    AutoCriticalSection hold(mD3DInterface->GetLock());
    std::vector<ImageParts> list;
    long long grandTotal = 0;
    for (MemoryImage* image : mImages) {
        list.push_back(PartsOf(image));
        grandTotal += list.back().size;
    }
    // Largest first, with equal sizes left in the order of mImages. The position after this sort
    // numbers the files, so the order must not change between the page and the picture loop.
    std::stable_sort(list.begin(), list.end(),
                     [](const ImageParts& a, const ImageParts& b) { return a.size > b.size; });

    put("Total Image Allocation: " + Commas(grandTotal) + " bytes<BR>");
    put("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");
    ImageParts sum;
    for (size_t i = 0; i < list.size(); ++i) {
        const ImageParts& p = list[i];
        MemoryImage& image = *p.image;
        const int index = static_cast<int>(i);
        line("<TR>");
        // These names point to files that the loop after the page writes, using the same index and
        // patterns.
        line("<TD><A HREF=" + Numbered("img%04d.png", index) + "><IMG SRC=" + Numbered("thumb%04d.jpg", index) +
             " WIDTH=" + std::to_string(kDumpThumbSize) + " HEIGHT=" + std::to_string(kDumpThumbSize) +
             "></A></TD>");
        line("<TD ALIGN=RIGHT>" + std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight()) +
             "<BR>" + Commas(p.size) + " bytes</TD>");
        line(Cell("mBits", p.bits));
        line(Cell("PackedMemory", image.HasPackedBits() ? p.packed : 0));
        line(Cell("Palletized", p.palette));
        const D3DTextureData* data = DeviceData(image);
        line(image.mTextureData && p.texture != 0
                 ? std::string("<TD>Texture<BR>") + PixelFormatName(data ? data->pixel_format() : 0) + "<BR>" +
                       Commas(p.texture) + "</TD>"
                 : "<TD>&nbsp;</TD>");
        line(FlagCell("Volatile", image.mVolatile));
        line(FlagCell("Forced", image.mForced));
        line(FlagCell("HasAlpha", image.mHasAlpha));
        line(FlagCell("HasTrans", image.mHasTrans));
        line(Cell("NativeAlpha", p.nativeAlpha));
        line(Cell("RLAlpha", p.rlAlpha));
        line(Cell("RLAdditive", p.rlAdditive));
        line("<TD>" + (image.mFilePath.empty() ? std::string("&nbsp;") : Escaped(image.mFilePath)) + "</TD>");
        line("</TR>");
        sum.size += p.size;
        sum.bits += p.bits;
        sum.packed += p.packed;
        sum.palette += p.palette;
        sum.texture += p.texture;
        sum.nativeAlpha += p.nativeAlpha;
        sum.rlAlpha += p.rlAlpha;
        sum.rlAdditive += p.rlAdditive;
    }
    // The totals follow the columns of the rows above: five sums, four blanks for the flags, three
    // alpha sums and a blank for the path. A column added to the rows needs its counterpart here.
    line("<TD>Totals</TD>");
    for (long long value : {sum.size, sum.bits, sum.packed, sum.palette, sum.texture})
        line("<TD>" + Commas(value) + "</TD>");
    for (int i = 0; i < 4; ++i)
        line("<TD>&nbsp;</TD>");
    for (long long value : {sum.nativeAlpha, sum.rlAlpha, sum.rlAdditive})
        line("<TD>" + Commas(value) + "</TD>");
    line("<TD>&nbsp;</TD>");
    line("</TABLE></CENTER></BODY></HTML>");
    if (html)
        std::fclose(html);

    for (size_t i = 0; i < list.size(); ++i) {
        // The pixels are fetched through a copy, so GetBits is not called on the listed image
        // itself.
        MemoryImage copy(*list[i].image);
        const int w = copy.GetWidth();
        const int h = copy.GetHeight();
        // An image without area has no pixel for the thumbnail to sample.
        if (w <= 0 || h <= 0)
            continue;
        const uint32_t* bits = copy.GetBits();
        const int index = static_cast<int>(i);
        std::unique_ptr<ImageLib::Image> thumb = ImageLib::Image::Create(kDumpThumbSize, kDumpThumbSize);
        if (thumb && bits) {
            for (int y = 0; y < kDumpThumbSize; ++y) {
                // Takes the source row under the middle of each thumbnail row. For a height of
                // 128, row 0 reads 64 / 64 = 1 and row 63 reads 8128 / 64 = 127; the result stays
                // below h even for a height of 1.
                const int sy = static_cast<int>((y + 0.5) * h) / kDumpThumbSize;
                for (int x = 0; x < kDumpThumbSize; ++x) {
                    const int sx = static_cast<int>((x + 0.5) * w) / kDumpThumbSize;
                    thumb->mBits[size_t(y) * kDumpThumbSize + x] = bits[size_t(sy) * size_t(w) + size_t(sx)];
                }
            }
            ImageLib::WriteJpegFile(
                platform::native_path((folder + "\\" + Numbered("thumb%04d.jpg", index)).c_str()), *thumb, 80);
        }
        if (std::unique_ptr<ImageLib::Image> full = PictureOf(bits, w, h))
            ImageLib::WritePngFile(platform::native_path((folder + "\\" + Numbered("img%04d.png", index)).c_str()),
                                   *full);
    }

    // As after a screenshot, the time spent here must not be caught up on.
    mAccumulated = 0;
    mLastAccumulation = ClockMs();
}

} // namespace Kiln
