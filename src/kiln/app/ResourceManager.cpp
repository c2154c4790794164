// Loading, releasing and looking up the records of the resource manifests.

#include "kiln/app/ResourceManager.h"

#include "kiln/app/FontServices.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/base/XMLParser.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/sound/SoundManager.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

// A null application and one without a sound manager both give null, so callers have a single
// pointer to test.
SoundManager* SoundManagerOf(KilnAppBase* app)
{
    return app ? app->mSoundManager.get() : nullptr;
}

// Fills the first "%s" with a and the second with b. The second search starts behind the inserted
// text, so a "%s" inside a path is left as it is. Text without a placeholder comes back unchanged.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string())
{
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, a);
        at = text.find("%s", at + a.size());
        if (at != std::string::npos)
            text.replace(at, 2, b);
    }
    return text;
}

// Font paths are the same file when they match with "\\" as "/" and any case.
std::string FontKey(const std::string& path)
{
    std::string key = path;
    for (char& c : key)
        c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Tells whether a record holds usable media, which decides if LoadNextResource and FindImage have
// to load it. An image counts only when it is a MemoryImage; a sound counts when its id is not -1.
// Types other than image and sound are cast to FontRes, so a new record type needs a case of its
// own here.
bool IsLoaded(const ResourceManager::BaseRes* res)
{
    switch (res->mType) {
    case ResourceManager::ResType_Image:
        return static_cast<const ResourceManager::ImageRes*>(res)->mImage != nullptr &&
               dynamic_cast<MemoryImage*>(static_cast<const ResourceManager::ImageRes*>(res)->mImage.get());
    case ResourceManager::ResType_Sound:
        return static_cast<const ResourceManager::SoundRes*>(res)->mSoundId != -1;
    default:
        return static_cast<const ResourceManager::FontRes*>(res)->mFont != nullptr;
    }
}

// Restores the loader's colour for alpha-only pictures on every way out.
struct AlphaColorScope
{
    explicit AlphaColorScope(uint32_t color) { ImageLib::AlphaOnlyImageColor = color; }
    ~AlphaColorScope() { ImageLib::AlphaOnlyImageColor = 0xFFFFFF; }
};

} // namespace

// Can be called repeatedly: the id goes back to -1 after the first call, so the sound is handed
// back once. mApp is filled in by DoLoadSound; without a sound manager only the id is reset.
void ResourceManager::SoundRes::Release()
{
    if (mSoundId >= 0) {
        if (SoundManager* sounds = SoundManagerOf(mApp))
            sounds->ReleaseSound(mSoundId);
        mSoundId = -1;
    }
}

// Orders ids without regard to case, so "Logo" and "LOGO" are equivalent keys. The casts to
// unsigned char are needed because tolower is undefined for negative values other than EOF, which
// bytes above 127 would give where char is signed.
bool ResourceManager::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

ResourceManager::ResourceManager(KilnAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager()
{
    // Each record lets its media go, while the application they came from is
    // there, and is then destroyed: one walk in the order the records were
    // made, which is the order they lie in memory. A record that no map lists
    // never loaded anything, so its Release changes nothing. The maps and
    // lists that still point at the records are only taken apart after this.
    mRecords.DestroyAll([](BaseRes& res) { res.Release(); });
}

bool ResourceManager::RecordFailure(const std::string& text)
{
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = text;
    if (mXMLParser) {
        if (mXMLParser->LineNumber() > 0)
            mError += " on Line " + std::to_string(mXMLParser->LineNumber());
        if (!mXMLParser->SourceName().empty())
            mError += " in File '" + mXMLParser->SourceName() + "'";
    }
    return false;
}

// Prepares the stepwise load that LoadNextResource carries on. An unknown group gets an empty list
// here and so loads nothing without failing. Each call raises the group's load count and is to be
// paired with one ReleaseGroup.
void ResourceManager::StartLoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = mCurResGroupList->begin();
    ++mGroupLoadCounts[group];
}

// Loads at most one record per call, so a caller can do other work between steps. False means
// either that the list is finished or that a load failed; mHasFailed tells the two apart.
bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || !mCurResGroupList)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        BaseRes* res = *mCurResGroupListItr++;
        // Records supplied by the program and those already loaded are passed over within the same
        // call, so they do not use up a step.
        if (res->mFromProgram || IsLoaded(res))
            continue;
        switch (res->mType) {
        case ResType_Image:
            return DoLoadImage(static_cast<ImageRes*>(res));
        case ResType_Sound:
            return DoLoadSound(static_cast<SoundRes*>(res));
        default:
            return DoLoadFont(static_cast<FontRes*>(res));
        }
    }
    return false;
}

bool ResourceManager::LoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    // The count was already raised by StartLoadResources, so a load that finds the group complete
    // still needs its own ReleaseGroup.
    if (GroupIsLoaded(group))
        return true;
    while (LoadNextResource()) {
    }
    if (mHasFailed)
        return false;
    MarkGroupLoaded(group);
    return true;
}

// Only the call that brings the count to 0 lets the media go: after two loads the first call goes
// from 2 to 1 and returns, the second reaches 0 and releases. A group without a count is released
// at once.
void ResourceManager::ReleaseGroup(const std::string& group)
{
    auto count = mGroupLoadCounts.find(group);
    if (count == mGroupLoadCounts.end())
        mGroupLoadCounts[group] = 0;
    else if (--count->second != 0)
        return;
    ReleaseGroupInMap(mImageMap, group);
    ReleaseGroupInMap(mSoundMap, group);
    ReleaseGroupInMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

// Lets everything go whatever the counts say. Clearing them makes the next load of a group start
// again from 1.
void ResourceManager::ReleaseAll()
{
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
        ReleaseGroupInMap(*map, std::string());
    mLoadedGroups.clear();
    mGroupLoadCounts.clear();
}

// An empty group name matches every record, which is how ReleaseAll uses it. The records stay in
// the map and can be loaded again.
void ResourceManager::ReleaseGroupInMap(ResMap& map, const std::string& group)
{
    for (auto& entry : map)
        if (group.empty() || entry.second->mResGroup == group)
            entry.second->Release();
}

bool ResourceManager::DoLoadImage(ImageRes* res)
{
    boost::shared_ptr<Image> image;
    {
        // The colour is a global of the image loader, so it is set only for this block; the mask
        // pictures read further down are loaded with it back at 0xFFFFFF.
        AlphaColorScope color(res->mAlphaColor);
        image = orvel::kiln::get_image_resource(res->mPath);
    }
    auto memory = boost::dynamic_pointer_cast<MemoryImage>(image);
    // The cast made a second reference to the same picture. It has to be dropped here, or the use
    // count tested below would be one too high.
    image.reset();
    if (!memory)
        return RecordFailure(Format("Failed to load image: %s", res->mPath));
    // The cache's own references and ours: anyone beyond them sees the pixels.
    if (memory.use_count() < 3) {
        // Both masks may be given. The grid runs second and overwrites the alpha byte, so its
        // values win wherever its cells reach.
        if (!res->mAlphaImage.empty() && !ApplyAlphaImage(res, memory.get()))
            return false;
        if (!res->mAlphaGridImage.empty() && !ApplyAlphaGrid(res, memory.get()))
            return false;
    }
    res->mImage = memory;
    memory->mPurgeWanted = res->mPurgeBits;
    if (res->mAnimInfo.mAnimType != 0)
        memory->mAnimInfo = std::make_unique<AnimInfo>(res->mAnimInfo);
    memory->mNumRows = res->mRows;
    memory->mNumCols = res->mCols;
    // Purging comes last because the mask steps above write into the pixels.
    if (res->mPurgeBits)
        memory->PurgeBits();
    NotifyLoaded(res);
    return true;
}

bool ResourceManager::ApplyAlphaImage(ImageRes* res, MemoryImage* image)
{
    ImageLib::ImagePtr alpha = ImageLib::LoadImageFile(res->mAlphaImage, false);
    const ImageLib::Image* grey = alpha.get();
    if (!grey || !grey->mBits)
        return RecordFailure(Format("Failed to load image: %s", res->mAlphaImage));
    if (grey->mWidth != image->GetWidth() || grey->mHeight != image->GetHeight())
        return RecordFailure(
            Format("AlphaImage size mismatch between %s and %s", res->mPath, res->mAlphaImage));
    // The lowest byte of each mask pixel becomes the alpha and the colour stays: pixel 0xFF102030
    // with mask 0xFF808080 turns into 0x80102030.
    uint32_t* bits = image->GetBits();
    const uint32_t* levels = grey->mBits.get();
    if (bits && levels) {
        const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
        for (size_t i = 0; i < count; ++i)
            bits[i] = (bits[i] & 0x00FFFFFF) | ((levels[i] & 0xFF) << 24);
    }
    image->mHasAlpha = true;
    image->MarkBitsChanged();
    return true;
}

// Puts one cell-sized mask on every cell of the picture. The size test uses integer division, so a
// picture 100 wide with 3 columns accepts a mask 33 wide; the cells then cover x from 0 to 98 and
// column 99 keeps its alpha.
bool ResourceManager::ApplyAlphaGrid(ImageRes* res, MemoryImage* image)
{
    ImageLib::ImagePtr alpha = ImageLib::LoadImageFile(res->mAlphaGridImage, false);
    const ImageLib::Image* grey = alpha.get();
    if (!grey || !grey->mBits)
        return RecordFailure(Format("Failed to load image: %s", res->mAlphaGridImage));
    // A grid of no cells matches no picture.
    if (res->mCols < 1 || res->mRows < 1 || image->GetWidth() / res->mCols != grey->mWidth ||
        image->GetHeight() / res->mRows != grey->mHeight)
        return RecordFailure(
            Format("GridAlphaImage size mismatch between %s and %s", res->mPath, res->mAlphaGridImage));
    uint32_t* bits = image->GetBits();
    const uint32_t* levels = grey->mBits.get();
    const int cell_w = grey->mWidth;
    const int cell_h = grey->mHeight;
    const int width = image->GetWidth();
    if (bits && levels) {
        for (int row = 0; row < res->mRows; ++row)
            for (int col = 0; col < res->mCols; ++col)
                for (int y = 0; y < cell_h; ++y)
                    for (int x = 0; x < cell_w; ++x) {
                        // With cells of 32 by 16 in a picture 128 wide, row 1, column 2, y 3, x 5
                        // gives (16 + 3) * 128 + 64 + 5 = 2501, while the mask is read at 3 * 32 +
                        // 5 = 101.
                        uint32_t& pixel =
                            bits[size_t(row * cell_h + y) * size_t(width) + size_t(col * cell_w + x)];
                        pixel = (pixel & 0x00FFFFFF) |
                                ((levels[size_t(y) * size_t(cell_w) + size_t(x)] & 0xFF) << 24);
                    }
    }
    image->mHasAlpha = true;
    image->MarkBitsChanged();
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    SoundManager* sounds = SoundManagerOf(mApp);
    // Having no sound manager takes the same failure path as having no free id.
    const int id = sounds ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return RecordFailure("Out of free sound ids");
    if (!sounds->LoadSoundAt(id, res->mPath))
        return RecordFailure(Format("Failed to load sound: %s", res->mPath));
    // A negative volume and a panning of 0 mean the manifest asks for nothing special, so the
    // manager's own values stay.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0)
        sounds->SetBasePan(id, res->mPanning);
    res->mApp = mApp;
    // The id is stored only after the sound has loaded, so a failed load leaves the record
    // unloaded and Release has nothing to hand back.
    res->mSoundId = id;
    NotifyLoaded(res);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes* res)
{
    boost::shared_ptr<Font> font;
    if (res->mSysFont) {
        font = boost::make_shared<SysFont>(res->mPath, res->mSize, res->mBold, res->mItalic, res->mUnderline);
    } else if (res->mImagePath.empty()) {
        const std::string key = FontKey(res->mPath);
        // Another record whose path has the same FontKey lends its font, so both records hold one
        // font object and the file is not requested again.
        for (auto& entry : mFontMap) {
            auto* other = static_cast<FontRes*>(entry.second);
            if (other != res && other->mFont && FontKey(other->mPath) == key) {
                font = other->mFont;
                break;
            }
        }
        if (!font) {
            // A path such as "!ref:Title" names another font record by id. PeekFont does not load,
            // so the font referred to must already be loaded, for instance by standing earlier in
            // the group. A path shorter than five characters simply does not match.
            if (res->mPath.compare(0, 5, "!ref:") == 0) {
                font = PeekFont(res->mPath.substr(5));
                if (!font)
                    return RecordFailure("Ref font not found: " + res->mPath.substr(5));
            } else {
                font = orvel::kiln::get_font_resource(res->mPath);
            }
        }
    }
    if (!res->mImagePath.empty() || !res->mSysFont) {
        auto* image_font = dynamic_cast<ImageFont*>(font.get());
        if (res->mImagePath.empty() && (!image_font || !image_font->IsLoaded()))
            return RecordFailure(Format("Failed to load font: %s", res->mPath));
        if (image_font && !res->mTags.empty()) {
            std::string tags = res->mTags;
            size_t start = 0;
            // Splits the tags at commas and white space; the length test drops the empty pieces
            // between neighbouring separators. "bold, large" gives "bold" from 0 to 4, nothing at
            // 5, then "large" from 6 to 11, and start becomes 12, which ends the loop.
            while (start < tags.size()) {
                size_t end = tags.find_first_of(", \r\n\t", start);
                if (end == std::string::npos)
                    end = tags.size();
                if (end > start)
                    image_font->AddTag(tags.substr(start, end - start));
                start = end + 1;
            }
            image_font->EnsureActiveLayers();
        }
    }
    res->mFont = font;
    NotifyLoaded(res);
    return true;
}

// Does not load: an unknown id and a record without a MemoryImage both end in the exception.
// FindImage is the call that loads on demand, PeekImage the one that neither loads nor fails.
boost::shared_ptr<Image> ResourceManager::GetImage(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        auto* res = static_cast<ImageRes*>(it->second);
        if (dynamic_cast<MemoryImage*>(res->mImage.get()))
            return res->mImage;
    }
    RecordFailure(Format("Image resource not found: %s", id));
    throw ResourceManagerException(mError);
}

int ResourceManager::GetSound(const std::string& id)
{
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end() && static_cast<SoundRes*>(it->second)->mSoundId != -1)
        return static_cast<SoundRes*>(it->second)->mSoundId;
    RecordFailure(Format("Sound resource not found: %s", id));
    throw ResourceManagerException(mError);
}

boost::shared_ptr<Font> ResourceManager::GetFont(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it != mFontMap.end() && static_cast<FontRes*>(it->second)->mFont)
        return static_cast<FontRes*>(it->second)->mFont;
    RecordFailure(Format("Font resource not found: %s", id));
    throw ResourceManagerException(mError);
}

// Loads the record on first use, without touching the group's load count. An unknown id or a
// failed load gives an empty pointer rather than an exception, though a failed load does leave its
// error recorded.
boost::shared_ptr<Image> ResourceManager::FindImage(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it == mImageMap.end())
        return {};
    auto* res = static_cast<ImageRes*>(it->second);
    if (!IsLoaded(res) && !res->mFromProgram)
        DoLoadImage(res);
    return IsLoaded(res) ? res->mImage : boost::shared_ptr<Image>();
}

boost::shared_ptr<Font> ResourceManager::FindFont(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it == mFontMap.end())
        return {};
    auto* res = static_cast<FontRes*>(it->second);
    // A font supplied by the program is not loaded from its path, so such a record without a font
    // gives an empty pointer.
    if (!res->mFont && !res->mFromProgram)
        DoLoadFont(res);
    return res->mFont;
}

// Returns whatever the record holds, even an image that is not a MemoryImage, which FindImage
// would answer with an empty pointer.
boost::shared_ptr<Image> ResourceManager::PeekImage(const std::string& id) const
{
    auto it = mImageMap.find(id);
    return it == mImageMap.end() ? boost::shared_ptr<Image>() : static_cast<ImageRes*>(it->second)->mImage;
}

boost::shared_ptr<Font> ResourceManager::PeekFont(const std::string& id) const
{
    auto it = mFontMap.find(id);
    return it == mFontMap.end() ? boost::shared_ptr<Font>() : static_cast<FontRes*>(it->second)->mFont;
}

int ResourceManager::CountGroupResources(const std::string& group) const
{
    // Every record is in exactly one map.
    if (group.empty())
        return int(mImageMap.size() + mSoundMap.size() + mFontMap.size());
    int count = 0;
    // A named group leaves out records supplied by the program, as LoadNextResource does, so the
    // count fits what a load has to go through; the total for an empty name includes them.
    for (const ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
        for (const auto& entry : *map)
            if (entry.second->mResGroup == group && !entry.second->mFromProgram)
                ++count;
    return count;
}

} // namespace Kiln
