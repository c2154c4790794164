// Reading resource manifests into records. The first failure is kept with
// the manifest's line and file; reading a group stops at it.

#include "kiln/app/ResourceManager.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/base/CriticalSection.h"
#include "kiln/base/StringFunctions.h"
#include "kiln/base/XMLParser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace Kiln {

namespace {

using E = ParsedXMLElement;

CriticalSection& CommonResourceLock()
{
    static CriticalSection lock;
    return lock;
}

using Attributes = std::map<std::wstring, std::wstring>;

bool HasAttribute(const Attributes& attributes, const wchar_t* name)
{
    return attributes.count(name) != 0;
}

std::string Attribute(const Attributes& attributes, const wchar_t* name)
{
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : NarrowString(it->second);
}

bool HasAttribute(const ParsedXMLElement& element, const wchar_t* name)
{
    return HasAttribute(element.attributes, name);
}

std::string Attribute(const ParsedXMLElement& element, const wchar_t* name)
{
    return Attribute(element.attributes, name);
}

// Decimal integers read like the C library's conversion: leading blanks, a
// sign, digits; garbage reads as 0 and huge values are clamped.
int ToInt(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);
    return int(std::clamp<long>(value, -2147483647L - 1, 2147483647L));
}

std::vector<int> ToIntList(const std::string& text)
{
    std::vector<int> values;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        values.push_back(
            ToInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return values;
        start = comma + 1;
    }
}

std::string WithoutTrailingSlash(std::string text)
{
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

// The file name without folder and extension.
std::string FileStem(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A frame count, delay or map entry beyond this is no picture anyone draws;
// it only keeps a hostile manifest from asking for gigabytes.
constexpr int kMaxFrames = 1 << 16;

} // namespace

bool ResourceManager::LoadManifest(const std::string& file_name)
{
    auto parser = std::make_unique<XMLParser>();
    mXMLParser = parser.get();
    bool root = false;
    if (!parser->OpenFile(file_name)) {
        RecordFailure("Resource file not found: " + file_name);
    } else {
        ParsedXMLElement element;
        for (;;) {
            if (!parser->ReadNextElement(element)) {
                RecordFailure(NarrowString(parser->ErrorMessage()));
                break;
            }
            if (element.type == E::TYPE_START) {
                root = element.value == L"ResourceManifest";
                break;
            }
        }
        if (!root)
            RecordFailure("Expecting ResourceManifest tag");
        else
            ParseSections();
    }
    mXMLParser = nullptr;
    return !mHasFailed;
}

bool ResourceManager::ParseSections()
{
    ParsedXMLElement element;
    while (!mXMLParser->HasFailed() && mXMLParser->ReadNextElement(element)) {
        if (element.type == E::TYPE_START) {
            if (element.value != L"Resources")
                return RecordFailure("Invalid Section '" + NarrowString(element.value) + "'");
            mCurResGroup = Attribute(element, L"id");
            if (mCurResGroup.empty())
                return RecordFailure("No id specified.");
            mCurResGroupList = &mResGroupMap[mCurResGroup];
            if (!DoParseResources())
                return false;
        } else if (element.type == E::TYPE_TEXT) {
            return RecordFailure("Element Not Expected '" + NarrowString(element.value) + "'");
        }
    }
    if (mXMLParser->HasFailed())
        return RecordFailure(NarrowString(mXMLParser->ErrorMessage()));
    return true;
}

bool ResourceManager::DoParseResources()
{
    ParsedXMLElement element;
    for (;;) {
        if (!mXMLParser->ReadNextElement(element)) {
            if (mXMLParser->HasFailed())
                return RecordFailure(NarrowString(mXMLParser->ErrorMessage()));
            // The text ended inside the group.
            return RecordFailure("Unexpected element found.");
        }
        if (element.type == E::TYPE_END)
            return true;
        if (element.type == E::TYPE_TEXT)
            return RecordFailure("Element Not Expected '" + NarrowString(element.value) + "'");
        if (element.type != E::TYPE_START)
            continue;
        bool ok = false;
        if (element.value == L"Image")
            ok = ParseImageResource(element);
        else if (element.value == L"Sound")
            ok = ParseSoundResource(element);
        else if (element.value == L"Font")
            ok = ParseFontResource(element);
        else if (element.value == L"SetDefaults")
            ok = ParseSetDefaults(element);
        else
            return RecordFailure("Invalid Section '" + NarrowString(element.value) + "'");
        if (!ok)
            return false;
        if (!mXMLParser->ReadNextElement(element)) {
            if (mXMLParser->HasFailed())
                return RecordFailure(NarrowString(mXMLParser->ErrorMessage()));
            return RecordFailure("Unexpected element found.");
        }
        if (element.type != E::TYPE_END)
            return RecordFailure("Unexpected element found.");
    }
}

bool ResourceManager::ParseSetDefaults(ParsedXMLElement& element)
{
    if (HasAttribute(element, L"path"))
        mDefaultPath = WithoutTrailingSlash(Attribute(element, L"path")) + "/";
    if (HasAttribute(element, L"idprefix"))
        mDefaultIdPrefix = WithoutTrailingSlash(Attribute(element, L"idprefix"));
    return true;
}

bool ResourceManager::ParseCommonResource(ParsedXMLElement& element, BaseRes* res, ResMap& map)
{
    AutoCriticalSection guard(CommonResourceLock());
    const std::string path = Attribute(element, L"path");
    if (path.empty())
        return RecordFailure("No path specified.");
    // The element is read once: its attributes move into the record, and
    // the kind's own attributes are read from there.
    res->mXMLAttributes.swap(element.attributes);
    element.attributes.clear();
    res->mFromProgram = false;
    if (path[0] == '!') {
        res->mPath = path;
        if (path == "!program")
            res->mFromProgram = true;
    } else {
        res->mPath = mDefaultPath + path;
    }
    std::string id;
    if (HasAttribute(res->mXMLAttributes, L"id"))
        id = mDefaultIdPrefix + Attribute(res->mXMLAttributes, L"id");
    else
        id = mDefaultIdPrefix + FileStem(res->mPath);
    res->mResGroup = mCurResGroup;
    res->mId = id;
    if (!map.emplace(id, res).second)
        return RecordFailure("Resource already defined.");
    if (mCurResGroupList)
        mCurResGroupList->push_back(res);
    return true;
}

bool ResourceManager::ParseSoundResource(ParsedXMLElement& element)
{
    auto* res = new SoundRes;
    res->mType = ResType_Sound;
    res->mApp = mApp;
    if (!ParseCommonResource(element, res, mSoundMap)) {
        // A record whose identifier was already taken is not in the map.
        if (mSoundMap.count(res->mId) == 0 || mSoundMap[res->mId] != res)
            delete res;
        return false;
    }
    if (HasAttribute(res->mXMLAttributes, L"volume"))
        res->mVolume = std::strtod(Attribute(res->mXMLAttributes, L"volume").c_str(), nullptr);
    if (HasAttribute(res->mXMLAttributes, L"pan"))
        res->mPanning = ToInt(Attribute(res->mXMLAttributes, L"pan"));
    return true;
}

bool ResourceManager::ParseImageResource(ParsedXMLElement& element)
{
    auto* res = new ImageRes;
    res->mType = ResType_Image;
    res->mPurgeBits = mApp ? mApp->mPurgeLoadedImages : false;
    if (!ParseCommonResource(element, res, mImageMap)) {
        if (mImageMap.count(res->mId) == 0 || mImageMap[res->mId] != res)
            delete res;
        return false;
    }
    if (HasAttribute(res->mXMLAttributes, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + Attribute(res->mXMLAttributes, L"alphaimage");
    if (HasAttribute(res->mXMLAttributes, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + Attribute(res->mXMLAttributes, L"alphagrid");
    if (HasAttribute(res->mXMLAttributes, L"alphacolor"))
        res->mAlphaColor =
            uint32_t(std::strtoul(Attribute(res->mXMLAttributes, L"alphacolor").c_str(), nullptr, 16));
    if (HasAttribute(res->mXMLAttributes, L"variant"))
        res->mVariant = Attribute(res->mXMLAttributes, L"variant");
    if (HasAttribute(res->mXMLAttributes, L"rows"))
        res->mRows = ToInt(Attribute(res->mXMLAttributes, L"rows"));
    if (HasAttribute(res->mXMLAttributes, L"cols"))
        res->mCols = ToInt(Attribute(res->mXMLAttributes, L"cols"));
    res->mFindAlpha = !HasAttribute(res->mXMLAttributes, L"noalpha");
    res->mA4R4G4B4 = HasAttribute(res->mXMLAttributes, L"a4r4g4b4");
    res->mA8R8G8B8 = HasAttribute(res->mXMLAttributes, L"a8r8g8b8");
    res->mMinimizeSubdivisions = HasAttribute(res->mXMLAttributes, L"minsubdivide");

    int type = 0;
    if (HasAttribute(res->mXMLAttributes, L"anim")) {
        const std::string anim = Lower(Attribute(res->mXMLAttributes, L"anim"));
        if (anim == "none")
            type = 0;
        else if (anim == "once")
            type = 1;
        else if (anim == "pingpong")
            type = 2;
        else if (anim == "loop")
            type = 3;
        else
            return RecordFailure("Invalid animation type.");
    }
    res->mAnimInfo.mAnimType = type;
    if (type != 0)
        ReadAnimation(res);
    return true;
}

void ResourceManager::ReadAnimation(ImageRes* res)
{
    AnimInfo& anim = res->mAnimInfo;
    anim.mNumCels = std::max(res->mRows, res->mCols);
    int begin_delay = 0;
    int end_delay = 0;
    if (HasAttribute(res->mXMLAttributes, L"framedelay"))
        anim.mFrameDelay = ToInt(Attribute(res->mXMLAttributes, L"framedelay"));
    if (HasAttribute(res->mXMLAttributes, L"begindelay"))
        begin_delay = ToInt(Attribute(res->mXMLAttributes, L"begindelay"));
    if (HasAttribute(res->mXMLAttributes, L"enddelay"))
        end_delay = ToInt(Attribute(res->mXMLAttributes, L"enddelay"));
    if (HasAttribute(res->mXMLAttributes, L"perframedelay"))
        anim.mPerFrameDelay = ToIntList(Attribute(res->mXMLAttributes, L"perframedelay"));
    if (HasAttribute(res->mXMLAttributes, L"framemap"))
        anim.mFrameMap = ToIntList(Attribute(res->mXMLAttributes, L"framemap"));

    anim.mNumCels = std::clamp(anim.mNumCels, 1, kMaxFrames);
    anim.mFrameDelay = std::max(anim.mFrameDelay, 1);
    if (anim.mAnimType == 2 && anim.mNumCels > 1) {
        anim.mFrameMap.clear();
        for (int i = 0; i < anim.mNumCels; ++i)
            anim.mFrameMap.push_back(i);
        for (int i = anim.mNumCels - 2; i >= 1; --i)
            anim.mFrameMap.push_back(i);
    }
    if (!anim.mFrameMap.empty())
        anim.mNumCels = int(std::min<size_t>(anim.mFrameMap.size(), size_t(kMaxFrames)));
    if (begin_delay > 0) {
        if (anim.mPerFrameDelay.empty())
            anim.mPerFrameDelay.resize(1);
        anim.mPerFrameDelay[0] = begin_delay;
    }
    if (end_delay > 0) {
        if (anim.mPerFrameDelay.size() < size_t(anim.mNumCels))
            anim.mPerFrameDelay.resize(size_t(anim.mNumCels));
        anim.mPerFrameDelay[size_t(anim.mNumCels) - 1] = end_delay;
    }
    if (anim.mPerFrameDelay.empty()) {
        anim.mTotalAnimTime = int(std::min<long long>(2147483647LL, 1LL * anim.mNumCels * anim.mFrameDelay));
    } else {
        anim.mPerFrameDelay.resize(size_t(anim.mNumCels));
        long long total = 0;
        for (int& delay : anim.mPerFrameDelay) {
            if (delay < 1)
                delay = anim.mFrameDelay;
            total += delay;
        }
        anim.mTotalAnimTime = int(std::min<long long>(2147483647LL, total));
    }
}

bool ResourceManager::ParseFontResource(ParsedXMLElement& element)
{
    auto* res = new FontRes;
    res->mType = ResType_Font;
    if (!ParseCommonResource(element, res, mFontMap)) {
        if (mFontMap.count(res->mId) == 0 || mFontMap[res->mId] != res)
            delete res;
        return false;
    }
    if (HasAttribute(res->mXMLAttributes, L"image"))
        res->mImagePath = Attribute(res->mXMLAttributes, L"image");
    if (HasAttribute(res->mXMLAttributes, L"tags"))
        res->mTags = Attribute(res->mXMLAttributes, L"tags").substr(0, 1023);
    if (res->mPath.compare(0, 5, "!sys:") == 0) {
        res->mSysFont = true;
        res->mPath = res->mPath.substr(5);
        res->mSize =
            HasAttribute(res->mXMLAttributes, L"size") ? ToInt(Attribute(res->mXMLAttributes, L"size")) : 0;
        if (res->mSize < 1)
            return RecordFailure("SysFont needs point size");
        res->mBold = HasAttribute(res->mXMLAttributes, L"bold");
        res->mItalic = HasAttribute(res->mXMLAttributes, L"italic");
        res->mUnderline = HasAttribute(res->mXMLAttributes, L"underline");
        res->mShadow = HasAttribute(res->mXMLAttributes, L"shadow");
    }
    return true;
}

} // namespace Kiln
