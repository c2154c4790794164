#pragma once
// Kiln::ResourceManager: the records of the resource manifests (images,
// sounds and fonts by identifier, sorted into named groups) and their
// loading a whole group at a time or one resource per call.
//
// A manifest is outside input: every fault in it (broken XML, unknown
// elements, missing or duplicate attributes) is recorded as the first
// failure text, with the manifest's line and file, and never throws. Only
// the lookups GetImage, GetSound and GetFont throw, when the resource is
// missing or not loaded. The manager runs on the main thread; only the
// common attribute step of the manifest reader takes a process-wide lock.

#include "kiln/app/ResourceManagerException.h"
#include "kiln/base/RecordStore.h"
#include "kiln/base/XMLAttributeView.h"
#include "kiln/graphics/Image.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <list>
#include <map>
#include <memory_resource>
#include <set>
#include <string>
#include <vector>

namespace Kiln {

class Font;
class KilnAppBase;
class MemoryImage;
class XMLParser;
struct ParsedXMLElement;

class ResourceManager
{
public:
    enum ResourceType
    {
        ResType_Image = 0,
        ResType_Sound = 1,
        ResType_Font = 2,
    };

    struct BaseRes
    {
        virtual ~BaseRes() = default;
        // Drops the loaded media; the record stays and can load again.
        virtual void Release() {}

        int mType = ResType_Image;
        std::string mId;
        std::string mResGroup;
        std::string mPath;
        // The element's attributes as the manifest gave them, kept in the
        // manager's record storage beside the record.
        XMLAttributeView mXMLAttributes;
        bool mFromProgram = false;
    };

    struct ImageRes : BaseRes
    {
        void Release() override { mImage.reset(); }

        boost::shared_ptr<Image> mImage;
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mFindAlpha = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mMinimizeSubdivisions = false;
        bool mPurgeBits = false;
        int mRows = 1;
        int mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        AnimInfo mAnimInfo;
    };

    struct SoundRes : BaseRes
    {
        // Releases the slot in the application's sound manager.
        void Release() override;

        KilnAppBase* mApp = nullptr;
        int mSoundId = -1;
        double mVolume = -1.0;
        int mPanning = 0;
    };

    struct FontRes : BaseRes
    {
        void Release() override { mFont.reset(); }

        boost::shared_ptr<Font> mFont;
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;
    };

    // The maps and group lists point at records the manager owns in its
    // record storage: valid until the manager is destroyed. The manager's
    // own maps and lists take their nodes from its index storage, given at
    // construction (a map made elsewhere uses the default resource).
    using ResMap = std::pmr::map<std::string, BaseRes*>;
    using ResList = std::pmr::list<BaseRes*>;
    using ResGroupMap = std::pmr::map<std::string, ResList>;

    // app may be null: no sound manager and no purge setting then.
    explicit ResourceManager(KilnAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads a manifest; false when any failure was recorded.
    bool LoadManifest(const std::string& file_name);

    void MarkGroupLoaded(const std::string& group) { mLoadedGroups.insert(group); }
    bool GroupIsLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }

    boost::shared_ptr<Image> GetImage(const std::string& id);
    int GetSound(const std::string& id);
    boost::shared_ptr<Font> GetFont(const std::string& id);

    // Load on demand; empty when absent or failed (no failure is kept for
    // an unknown identifier).
    boost::shared_ptr<Image> FindImage(const std::string& id);
    boost::shared_ptr<Font> FindFont(const std::string& id);
    // Never load.
    boost::shared_ptr<Image> PeekImage(const std::string& id) const;
    boost::shared_ptr<Font> PeekFont(const std::string& id) const;

    // Lets the media of every record go (the records stay, and load again
    // when asked): for an owner that must free them before the managers
    // they came from stop.
    void ReleaseAll();

    // Records of the group that are not program resources; all records
    // for an empty group name.
    int CountGroupResources(const std::string& group) const;

    // Keeps only the first failure; always false.
    bool RecordFailure(const std::string& text);
    std::string ErrorText() const { return mError; }
    bool Failed() const { return mHasFailed; }

    // The records, for the engine's manager and tests.
    const ResMap& ImageMap() const { return mImageMap; }
    const ResMap& SoundMap() const { return mSoundMap; }
    const ResMap& FontMap() const { return mFontMap; }
    const std::string& CurrentGroup() const { return mCurResGroup; }

    virtual bool ParseCommonResource(ParsedXMLElement& element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(ParsedXMLElement& element);
    virtual bool ParseImageResource(ParsedXMLElement& element);
    virtual bool ParseFontResource(ParsedXMLElement& element);
    virtual bool ParseSetDefaults(ParsedXMLElement& element);
    virtual bool DoParseResources();
    virtual void ReleaseGroup(const std::string& group);
    virtual void ReleaseGroupInMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual bool LoadNextResource();
    virtual void NotifyLoaded(BaseRes* /*res*/) {}
    virtual void StartLoadResources(const std::string& group);
    virtual bool LoadResources(const std::string& group);

protected:
    struct NoCaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    bool ParseSections();
    bool ApplyAlphaImage(ImageRes* res, MemoryImage* image);
    bool ApplyAlphaGrid(ImageRes* res, MemoryImage* image);
    // Reads and completes the animation record from the record's attributes.
    static void ReadAnimation(ImageRes* res);

    // Makes a record in the record storage; it lives as long as the manager.
    template <class Res> Res* MakeRecord() { return mRecords.Make<Res>(); }
    // Copies the element's attributes into the record storage; the names
    // are shared with an earlier record that had the same ones.
    XMLAttributeView KeepAttributes(const std::map<std::wstring, std::wstring>& attributes);
    // Lists the record under its identifier; false, with the map as it was,
    // when the identifier is taken.
    bool AddRecord(ResMap& map, std::string id, BaseRes* res);

    // Every record and its attributes, owned here and released all at once
    // with the manager: declared first, so it goes after the maps and lists
    // that point into it.
    RecordStore<BaseRes> mRecords;
    // Names columns stored lately, in mRecords, tried before a new one is
    // stored: the records of a kind repeat their attribute names. What the
    // reader makes of each name is worked out once, when the column is
    // stored, for every record that shares it.
    struct SharedNames
    {
        const XMLAttributeView::Span* names = nullptr;
        size_t count = 0;
        // For each attribute the records' kinds read (the manifest reader's
        // list), its index among the names or none, in mRecords.
        const uint32_t* indices = nullptr;
        // Where "path" and "id" are among the names; count when absent.
        size_t path_at = 0;
        size_t id_at = 0;
    };
    // The shared names the view's column is, or null (a view made by an
    // override, or mReadByShape off).
    const SharedNames* ShapeOf(const XMLAttributeView& attributes) const;
    std::array<SharedNames, 4> mSharedNames;
    size_t mNextSharedNames = 0;
    // The one that served last, tried first: records of a kind come in runs.
    size_t mLastSharedNames = 0;
    // Records read through what is known of their shared names: the values
    // stored in the walk that matches the names, and the attributes each
    // kind reads found once per names column. Off, each record's names are
    // matched, its values stored and its names looked at one by one: the
    // general reading, which tests compare the other with.
    bool mReadByShape = true;
    // The nodes of the maps and group lists below, kept apart from the
    // records so that walking a map stays in few pages.
    MonotonicArena mIndexStorage;
    ResMap mImageMap{&mIndexStorage};
    ResMap mSoundMap{&mIndexStorage};
    ResMap mFontMap{&mIndexStorage};
    // The record each of the three maps above took last. A manifest mostly
    // lists identifiers in order, so the next one goes right after it: two
    // comparisons instead of a walk down the tree (a wrong guess costs those
    // two more). Records are never taken out of the maps, so these stay
    // valid.
    std::array<ResMap::iterator, 3> mLastAdded{mImageMap.end(), mSoundMap.end(), mFontMap.end()};
    XMLParser* mXMLParser = nullptr;
    std::string mError;
    bool mHasFailed = false;
    KilnAppBase* mApp = nullptr;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    ResGroupMap mResGroupMap{&mIndexStorage};
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;
    std::set<std::string, NoCaseLess> mLoadedGroups;
    std::map<std::string, int> mGroupLoadCounts;
};

} // namespace Kiln
