// Reading resource manifests into records. The first failure is kept with
// the manifest's line and file; reading a group stops at it.

#include "kiln/app/ResourceManager.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ManifestValues.h"
#include "kiln/base/CriticalSection.h"
#include "kiln/base/StringFunctions.h"
#include "kiln/base/XMLParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string_view>

namespace Kiln {

namespace {

using E = ParsedXMLElement;
// Literals of known length: a wide literal made a view counts its
// characters at run time.
using namespace std::string_view_literals;

CriticalSection& CommonResourceLock()
{
    static CriticalSection lock;
    return lock;
}

using Attributes = std::map<std::wstring, std::wstring>;

// Names compared as the map orders them, inline: they are a few characters
// long, shorter than a library call, and no key string is built to find one.
int CompareName(const std::wstring& key, std::wstring_view name)
{
    size_t common = std::min(key.size(), name.size());
    for (size_t i = 0; i < common; ++i)
        if (key[i] != name[i])
            return key[i] < name[i] ? -1 : 1;
    return key.size() < name.size() ? -1 : key.size() > name.size() ? 1 : 0;
}

// The value of the attribute, or null. The maps hold a handful of entries:
// walked in order up to where the name would be.
const std::wstring* FindAttribute(const Attributes& attributes, std::wstring_view name)
{
    for (const auto& [key, value] : attributes) {
        int order = CompareName(key, name);
        if (order == 0)
            return &value;
        if (order > 0)
            break;
    }
    return nullptr;
}

std::string Attribute(const Attributes& attributes, std::wstring_view name)
{
    const std::wstring* value = FindAttribute(attributes, name);
    return value ? NarrowString(*value) : std::string();
}

std::string Attribute(const ParsedXMLElement& element, std::wstring_view name)
{
    return Attribute(element.attributes, name);
}

// The attributes a record's kind reads, found by their first letter in this
// list of their names, sorted so that the names of a letter lie together.
constexpr std::wstring_view kRecordNames[] = {
    L"a4r4g4b4",     L"a8r8g8b8",  L"alphacolor", L"alphagrid",     L"alphaimage", L"anim",   L"begindelay",
    L"bold",         L"cols",      L"enddelay",   L"framedelay",    L"framemap",   L"image",  L"italic",
    L"minsubdivide", L"noalpha",   L"pan",        L"perframedelay", L"rows",       L"shadow", L"size",
    L"tags",         L"underline", L"variant",    L"volume",
};
constexpr bool SortedNames()
{
    for (size_t i = 1; i < std::size(kRecordNames); ++i)
        if (!(kRecordNames[i - 1] < kRecordNames[i]))
            return false;
    return true;
}
static_assert(SortedNames(), "the names of a letter must lie together");

// Where the names of each first letter begin in kRecordNames; the names of
// letter c lie in [first[c], first[c + 1]).
struct LetterRanges
{
    size_t first[27];
};
constexpr LetterRanges MakeLetterRanges()
{
    LetterRanges ranges{};
    size_t n = 0;
    for (size_t c = 0; c < 26; ++c) {
        while (n < std::size(kRecordNames) && size_t(kRecordNames[n][0]) < size_t(L'a') + c)
            ++n;
        ranges.first[c] = n;
    }
    ranges.first[26] = std::size(kRecordNames);
    return ranges;
}
constexpr LetterRanges kLetters = MakeLetterRanges();

// Equal names, compared inline: they are a few characters long.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

class RecordAttributes
{
public:
    enum Name
    {
        A4R4G4B4,
        A8R8G8B8,
        AlphaColor,
        AlphaGrid,
        AlphaImage,
        Anim,
        BeginDelay,
        Bold,
        Cols,
        EndDelay,
        FrameDelay,
        FrameMap,
        ImageName,
        Italic,
        MinSubdivide,
        NoAlpha,
        Pan,
        PerFrameDelay,
        Rows,
        Shadow,
        Size,
        Tags,
        Underline,
        Variant,
        Volume,
        kCount,
    };
    static_assert(kCount == std::size(kRecordNames));

    // Where each attribute of a record's kind is among a view's names, or
    // kAbsent: what Index makes of the view, worked out once for a names
    // column that many records share.
    using Indices = std::array<uint32_t, kCount>;
    static constexpr uint32_t kAbsent = UINT32_MAX;
    static void Index(const XMLAttributeView& attributes, Indices& indices)
    {
        indices.fill(kAbsent);
        for (size_t i = 0; i < attributes.size(); ++i)
            if (const size_t n = Find(attributes.name(i)); n != kCount)
                indices[n] = uint32_t(i);
    }

    // `indices` are the kCount of Index of the view, or null to index it
    // here. The view must outlive this.
    explicit RecordAttributes(const XMLAttributeView& attributes, const uint32_t* indices = nullptr)
        : attributes_(attributes)
    {
        if (indices)
            std::copy(indices, indices + kCount, indices_.begin());
        else
            Index(attributes, indices_);
    }
    bool Has(Name name) const { return indices_[name] != kAbsent; }
    // The value narrowed; empty when absent.
    std::string Get(Name name) const { return NarrowString(View(name)); }
    // The value as it stands; empty when absent.
    std::wstring_view View(Name name) const
    {
        return Has(name) ? attributes_.value(indices_[name]) : std::wstring_view();
    }

private:
    // The attribute the name is, or kCount. Each name is looked for only
    // among the names of its first letter (every name read starts with a
    // lower-case letter).
    static size_t Find(std::wstring_view key)
    {
        if (key.empty() || key[0] < L'a' || key[0] > L'z')
            return kCount;
        const size_t letter = size_t(key[0] - L'a');
        for (size_t n = kLetters.first[letter]; n < kLetters.first[letter + 1]; ++n)
            if (SameName(key, kRecordNames[n]))
                return n;
        return kCount;
    }

    const XMLAttributeView& attributes_;
    Indices indices_;
};

std::vector<int> ToIntList(const std::string& text)
{
    std::vector<int> values;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        values.push_back(ManifestIntGeneral(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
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

// ASCII narrows to itself in every code page. The texts are short and
// nearly always ASCII: one pass without an early way out, which the compiler
// does many characters at a time.
bool IsAscii(std::wstring_view text)
{
    uint32_t all = 0;
    for (const wchar_t c : text)
        all |= static_cast<uint32_t>(c);
    return all < 0x80;
}

// `out` becomes `prefix` followed by the ASCII text, each character its own
// byte (what NarrowString makes of ASCII), sized once. The characters are
// written through pointers the compiler may take as apart, so that it
// narrows many at a time.
void AssignJoined(std::string& out, const std::string& prefix, std::wstring_view ascii)
{
    out.resize(prefix.size() + ascii.size());
    char* __restrict to = out.data();
    std::memcpy(to, prefix.data(), prefix.size());
    to += prefix.size();
    const wchar_t* __restrict from = ascii.data();
    for (size_t i = 0, n = ascii.size(); i < n; ++i)
        to[i] = static_cast<char>(from[i]);
}

// A frame count, delay or map entry beyond this is no picture anyone draws;
// it only keeps a hostile manifest from asking for gigabytes.
constexpr int kMaxFrames = 1 << 16;

// Where "path" and "id" are among the names (each appears once); the view's
// size for one that is absent.
void FindPathAndId(const XMLAttributeView& attributes, size_t& path_at, size_t& id_at)
{
    path_at = attributes.size();
    id_at = attributes.size();
    for (size_t i = 0; i < attributes.size(); ++i) {
        const std::wstring_view name = attributes.name(i);
        if (SameName(name, L"path"sv))
            path_at = i;
        else if (SameName(name, L"id"sv))
            id_at = i;
    }
}

// Reads and completes the animation record from the record's attributes.
void ReadImageAnimation(ResourceManager::ImageRes* res, const RecordAttributes& attributes);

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

XMLAttributeView ResourceManager::KeepAttributes(const std::map<std::wstring, std::wstring>& attributes)
{
    using Span = XMLAttributeView::Span;
    if (attributes.empty())
        return XMLAttributeView();
    auto allocate = [this](size_t spans) {
        return static_cast<Span*>(mRecords.Allocate(spans * sizeof(Span), alignof(Span)));
    };
    for (size_t i = 0; i < mSharedNames.size(); ++i) {
        const size_t at = (mLastSharedNames + i) % mSharedNames.size();
        const SharedNames& shared = mSharedNames[at];
        if (!shared.names)
            continue;
        const Span* values = nullptr;
        if (mReadByShape)
            values =
                XMLAttributeView::StoreValuesIfNamesMatch(shared.names, shared.count, attributes, allocate);
        else if (XMLAttributeView::NamesMatch(shared.names, shared.count, attributes))
            values = XMLAttributeView::StoreValues(attributes,
                                                   allocate(XMLAttributeView::ValuesStorage(attributes)));
        if (values) {
            mLastSharedNames = at;
            return XMLAttributeView::Over(shared.names, values, shared.count);
        }
    }
    const size_t count = attributes.size();
    const Span* names =
        XMLAttributeView::StoreNames(attributes, allocate(XMLAttributeView::NamesStorage(attributes)));
    SharedNames& shared = mSharedNames[mNextSharedNames];
    const XMLAttributeView stored = XMLAttributeView::Over(names, nullptr, count);
    using Indices = RecordAttributes::Indices;
    auto* indices = ::new (mRecords.Allocate(sizeof(Indices), alignof(Indices))) Indices;
    RecordAttributes::Index(stored, *indices);
    shared = {names, count, indices->data()};
    FindPathAndId(stored, shared.path_at, shared.id_at);
    mLastSharedNames = mNextSharedNames;
    mNextSharedNames = (mNextSharedNames + 1) % mSharedNames.size();
    const Span* values =
        XMLAttributeView::StoreValues(attributes, allocate(XMLAttributeView::ValuesStorage(attributes)));
    return XMLAttributeView::Over(names, values, attributes.size());
}

bool ResourceManager::AddRecord(ResMap& map, std::string id, BaseRes* res)
{
    ResMap* const own[] = {&mImageMap, &mSoundMap, &mFontMap};
    const size_t kind = size_t(std::find(std::begin(own), std::end(own), &map) - std::begin(own));
    if (kind == std::size(own))
        return map.emplace(std::move(id), res).second;
    ResMap::iterator& last = mLastAdded[kind];
    const auto hint = last == map.end() ? map.end() : std::next(last);
    const auto at = map.emplace_hint(hint, std::move(id), res);
    // An identifier already there keeps its record.
    if (at->second != res)
        return false;
    last = at;
    return true;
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
        if (SameName(element.value, L"Image"sv))
            ok = ParseImageResource(element);
        else if (SameName(element.value, L"Sound"sv))
            ok = ParseSoundResource(element);
        else if (SameName(element.value, L"Font"sv))
            ok = ParseFontResource(element);
        else if (SameName(element.value, L"SetDefaults"sv))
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
    if (FindAttribute(element.attributes, L"path"))
        mDefaultPath = WithoutTrailingSlash(Attribute(element, L"path")) + "/";
    if (FindAttribute(element.attributes, L"idprefix"))
        mDefaultIdPrefix = WithoutTrailingSlash(Attribute(element, L"idprefix"));
    return true;
}

const ResourceManager::SharedNames* ResourceManager::ShapeOf(const XMLAttributeView& attributes) const
{
    // The record just kept took the shared names that served last.
    const SharedNames& last = mSharedNames[mLastSharedNames];
    if (!mReadByShape || attributes.empty() || last.names != attributes.names() ||
        last.count != attributes.size())
        return nullptr;
    return &last;
}

bool ResourceManager::ParseCommonResource(ParsedXMLElement& element, BaseRes* res, ResMap& map)
{
    AutoCriticalSection guard(CommonResourceLock());
    // The kind's own attributes are read from the record's copy. The parser
    // keeps the element's map for the next element with these names, so the
    // record takes a compact copy rather than the map itself; the common ones
    // are found in the copy too, which is quicker to search than the map.
    res->mXMLAttributes = KeepAttributes(element.attributes);
    const XMLAttributeView& attributes = res->mXMLAttributes;
    // The two names every record reads, known from the shared names.
    size_t path_at = 0;
    size_t id_at = 0;
    if (const SharedNames* shape = ShapeOf(attributes)) {
        path_at = shape->path_at;
        id_at = shape->id_at;
    } else {
        FindPathAndId(attributes, path_at, id_at);
    }
    const std::wstring_view path_text =
        path_at == attributes.size() ? std::wstring_view() : attributes.value(path_at);
    res->mFromProgram = false;
    if (!path_text.empty() && path_text[0] != L'!' && IsAscii(path_text)) {
        // The usual path (not a program or absolute one, marked by '!'),
        // narrowed straight behind the default folder.
        AssignJoined(res->mPath, mDefaultPath, path_text);
    } else {
        const std::string path = NarrowString(path_text);
        if (path.empty())
            return RecordFailure("No path specified.");
        if (path[0] == '!') {
            res->mPath = path;
            if (path == "!program")
                res->mFromProgram = true;
        } else {
            res->mPath = mDefaultPath + path;
        }
    }
    std::string id;
    if (id_at == attributes.size())
        id = mDefaultIdPrefix + FileStem(res->mPath);
    else if (const std::wstring_view id_text = attributes.value(id_at); IsAscii(id_text))
        AssignJoined(id, mDefaultIdPrefix, id_text);
    else
        id = mDefaultIdPrefix + NarrowString(id_text);
    res->mResGroup = mCurResGroup;
    res->mId = id;
    if (!AddRecord(map, std::move(id), res))
        return RecordFailure("Resource already defined.");
    if (mCurResGroupList)
        mCurResGroupList->push_back(res);
    return true;
}

bool ResourceManager::ParseSoundResource(ParsedXMLElement& element)
{
    auto* res = MakeRecord<SoundRes>();
    res->mType = ResType_Sound;
    res->mApp = mApp;
    // A record that failed stays unlisted in the record storage.
    if (!ParseCommonResource(element, res, mSoundMap))
        return false;
    const SharedNames* shape = ShapeOf(res->mXMLAttributes);
    const RecordAttributes attributes(res->mXMLAttributes, shape ? shape->indices : nullptr);
    using A = RecordAttributes;
    if (attributes.Has(A::Volume))
        res->mVolume = ManifestDouble(attributes.View(A::Volume));
    if (attributes.Has(A::Pan))
        res->mPanning = ManifestInt(attributes.View(A::Pan));
    return true;
}

bool ResourceManager::ParseImageResource(ParsedXMLElement& element)
{
    auto* res = MakeRecord<ImageRes>();
    res->mType = ResType_Image;
    res->mPurgeBits = mApp ? mApp->mPurgeLoadedImages : false;
    // A record that failed stays unlisted in the record storage.
    if (!ParseCommonResource(element, res, mImageMap))
        return false;
    const SharedNames* shape = ShapeOf(res->mXMLAttributes);
    const RecordAttributes attributes(res->mXMLAttributes, shape ? shape->indices : nullptr);
    using A = RecordAttributes;
    if (attributes.Has(A::AlphaImage))
        res->mAlphaImage = mDefaultPath + attributes.Get(A::AlphaImage);
    if (attributes.Has(A::AlphaGrid))
        res->mAlphaGridImage = mDefaultPath + attributes.Get(A::AlphaGrid);
    if (attributes.Has(A::AlphaColor))
        res->mAlphaColor = ManifestHex(attributes.View(A::AlphaColor));
    if (attributes.Has(A::Variant))
        res->mVariant = attributes.Get(A::Variant);
    if (attributes.Has(A::Rows))
        res->mRows = ManifestInt(attributes.View(A::Rows));
    if (attributes.Has(A::Cols))
        res->mCols = ManifestInt(attributes.View(A::Cols));
    res->mFindAlpha = !attributes.Has(A::NoAlpha);
    res->mA4R4G4B4 = attributes.Has(A::A4R4G4B4);
    res->mA8R8G8B8 = attributes.Has(A::A8R8G8B8);
    res->mMinimizeSubdivisions = attributes.Has(A::MinSubdivide);

    int type = 0;
    if (attributes.Has(A::Anim)) {
        type = ManifestAnimType(attributes.View(A::Anim));
        if (type < 0)
            return RecordFailure("Invalid animation type.");
    }
    res->mAnimInfo.mAnimType = type;
    // The same reading as ReadAnimation, from the attributes found above.
    if (type != 0)
        ReadImageAnimation(res, attributes);
    return true;
}

void ResourceManager::ReadAnimation(ImageRes* res)
{
    ReadImageAnimation(res, RecordAttributes(res->mXMLAttributes));
}

namespace {

void ReadImageAnimation(ResourceManager::ImageRes* res, const RecordAttributes& attributes)
{
    AnimInfo& anim = res->mAnimInfo;
    anim.mNumCels = std::max(res->mRows, res->mCols);
    int begin_delay = 0;
    int end_delay = 0;
    using A = RecordAttributes;
    if (attributes.Has(A::FrameDelay))
        anim.mFrameDelay = ManifestInt(attributes.View(A::FrameDelay));
    if (attributes.Has(A::BeginDelay))
        begin_delay = ManifestInt(attributes.View(A::BeginDelay));
    if (attributes.Has(A::EndDelay))
        end_delay = ManifestInt(attributes.View(A::EndDelay));
    if (attributes.Has(A::PerFrameDelay))
        anim.mPerFrameDelay = ToIntList(attributes.Get(A::PerFrameDelay));
    if (attributes.Has(A::FrameMap))
        anim.mFrameMap = ToIntList(attributes.Get(A::FrameMap));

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

} // namespace

bool ResourceManager::ParseFontResource(ParsedXMLElement& element)
{
    auto* res = MakeRecord<FontRes>();
    res->mType = ResType_Font;
    // A record that failed stays unlisted in the record storage.
    if (!ParseCommonResource(element, res, mFontMap))
        return false;
    const SharedNames* shape = ShapeOf(res->mXMLAttributes);
    const RecordAttributes attributes(res->mXMLAttributes, shape ? shape->indices : nullptr);
    using A = RecordAttributes;
    if (attributes.Has(A::ImageName))
        res->mImagePath = attributes.Get(A::ImageName);
    if (attributes.Has(A::Tags))
        res->mTags = attributes.Get(A::Tags).substr(0, 1023);
    if (res->mPath.compare(0, 5, "!sys:") == 0) {
        res->mSysFont = true;
        res->mPath = res->mPath.substr(5);
        res->mSize = attributes.Has(A::Size) ? ManifestInt(attributes.View(A::Size)) : 0;
        if (res->mSize < 1)
            return RecordFailure("SysFont needs point size");
        res->mBold = attributes.Has(A::Bold);
        res->mItalic = attributes.Has(A::Italic);
        res->mUnderline = attributes.Has(A::Underline);
        res->mShadow = attributes.Has(A::Shadow);
    }
    return true;
}

} // namespace Kiln
