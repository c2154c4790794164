/*
 * Loads a font descriptor and keeps its layers. Load records the host, the path and the error
 * header, then ParseFile runs the commands. These add layers through AddLayer, look them up
 * through FindLayer and pass failures to ReportError, which stores the text and shows it when
 * there is a host. JoinDescriptorPath turns names in the descriptor into paths.
 */
#include "kiln/fonts/FontData.h"

#include "kiln/fonts/FontHost.h"

#include "kiln/base/StringFunctions.h"

#include "orvel/LogChannel.h"

#include "win/text.h"

namespace Kiln {

namespace {

orvel::LogChannel font_log("Kiln.FontData", orvel::LogChannel::info, 0);

// The ANSI form of a text, cut to 255 bytes as the pop-up's buffers hold.
std::string Ansi(const std::wstring& text)
{
    char buffer[256] = {};
    // The length is passed, so no terminator is counted and the result is the exact byte count.
    // The call gives 0 when the text doesn't fit, which leads to the second try below.
    int written =
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), buffer, 255, nullptr, nullptr);
    if (written <= 0) {
        // A text longer than the buffer: keep what fits.
        std::wstring cut = text.substr(0, 255);
        written = WideCharToMultiByte(CP_ACP, 0, cut.c_str(), int(cut.size()), buffer, 255, nullptr, nullptr);
    }
    return std::string(buffer, size_t(written > 0 ? written : 0));
}

} // namespace

FontData::~FontData() = default;

bool FontData::Load(FontHost* host, const std::string& path)
{
    if (mInitialized)
        return false;
    // The host, the header and the path are set before parsing because the commands use them:
    // ReportError needs the first two, and LayerSetImage takes its folder from mSourceFile.
    mApp = host;
    mCurrentLine.clear();
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    mInitialized = ParseFile(path);
    if (!mInitialized) {
        // A failed descriptor leaves a font that draws nothing; say which.
        if (orvel::LogMessage m = font_log.message(); m.stream)
            *m.stream << "Font descriptor \"" << path << "\" failed"
                      << (mError.empty() ? std::string(" to open") : ": " + NarrowString(mError))
                      << std::endl;
    }
    return mInitialized;
}

FontLayer* FontData::AddLayer(const std::wstring& name, const FontLayer* copyOf)
{
    const std::wstring key = UpperCaseWide(name);
    if (mFontLayerMap.count(key))
        return nullptr;
    // The list owns the layers and keeps the descriptor's order, which ImageFont follows when it
    // picks layers; the map holds plain pointers to them for lookup by name.
    mFontLayerList.push_back(copyOf ? std::make_unique<FontLayer>(*copyOf)
                                    : std::make_unique<FontLayer>(this));
    FontLayer* layer = mFontLayerList.back().get();
    mFontLayerMap[key] = layer;
    return layer;
}

bool FontData::FindLayer(DataElement* element, FontLayer** layer)
{
    // A list can't name a layer; nothing is reported here, so the caller does it.
    if (element->mIsList)
        return false;
    auto it = mFontLayerMap.find(UpperCaseWide(static_cast<SingleDataElementW*>(element)->mString));
    if (it == mFontLayerMap.end())
        return ReportError(L"Undefined Layer");
    *layer = it->second;
    return true;
}

// The result is false with or without a host, so a failing command can return it directly.
bool FontData::ReportError(const std::wstring& error)
{
    // The base's error text is kept too, so that a host-less loader (tests,
    // tools) can still tell why a descriptor failed.
    mError = error;
    if (!mApp)
        return false;
    std::string message = mFontErrorHeader + Ansi(error);
    if (!mCurrentLine.empty()) {
        char line[32];
        std::snprintf(line, sizeof line, "%d:\r\n\r\n", mCurrentLineNum);
        message += " on Line ";
        message += line;
        message += Ansi(mCurrentLine);
    }
    mApp->ShowErrorPopup(message);
    return false;
}

// With the folder data/fonts, the name ../images/a.png first cuts the base to data and then gives
// data/images/a.png. Climbing past the top leaves an empty base, and dot segments further inside
// the name are kept as they are.
std::string JoinDescriptorPath(const std::string& folder, const std::string& name)
{
    if (name.size() >= 2 && name[1] == ':')
        return name;
    const bool backslash = name.find('\\') != std::string::npos || folder.find('\\') != std::string::npos;
    std::string base = folder;
    std::string rest = name;
    for (;;) {
        if (rest.compare(0, 3, "../") == 0 || rest.compare(0, 3, "..\\") == 0 || rest == "..") {
            size_t cut = base.find_last_of("/\\");
            base = cut == std::string::npos ? std::string() : base.substr(0, cut);
            rest.erase(0, std::min<size_t>(3, rest.size()));
        } else if (rest.compare(0, 2, "./") == 0 || rest.compare(0, 2, ".\\") == 0) {
            rest.erase(0, 2);
        } else if (rest == ".") {
            rest.clear();
        } else {
            break;
        }
    }
    std::string joined = base.empty() ? rest : base + "/" + rest;
    const char separator = backslash ? '\\' : '/';
    for (char& c : joined)
        if (c == '/' || c == '\\')
            c = separator;
    return joined;
}

} // namespace Kiln
