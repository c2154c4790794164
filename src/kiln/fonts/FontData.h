#pragma once
// Kiln::FontData: what a font descriptor file describes, a list of named
// layers with glyph images, metrics, colours and selection rules. It is a
// DescParserW that runs the font commands and shows descriptor errors in the
// host's error pop-up ("Font Descriptor Error in <path>", the error and the
// failing command with its line). Shared by every ImageFont copied from the
// same font through a reference count; the last font to release it deletes
// it. Loading may run on a loader thread; one object is never loaded twice.

#include "kiln/fonts/DescParserW.h"
#include "kiln/fonts/FontLayer.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>

namespace Kiln {

class FontHost;
class Image;

class FontData : public DescParserW
{
public:
    FontData() = default;
    ~FontData() override;

    // Reads the descriptor once: false (and nothing done) when the data is
    // already initialized, true otherwise; whether the file was read whole
    // is `mInitialized`. A host of null shows no errors and loads no images.
    bool Load(FontHost* host, const std::string& path);
    // The layer the single element names (upper-cased as written, no define
    // lookup); "Undefined Layer" is reported for an unknown name.
    bool FindLayer(DataElement* element, FontLayer** layer);
    bool ReportError(const std::wstring& error) override;
    bool ExecuteCommand(ListDataElement* params) override;

    // Appends a default layer under the upper-cased name; null when taken.
    FontLayer* AddLayer(const std::wstring& name, const FontLayer* copyOf = nullptr);

    bool mInitialized = false;
    int mRefCount = 0;
    FontHost* mApp = nullptr;
    int mDefaultPointSize = 0;
    std::map<std::string, boost::shared_ptr<Image>> mImageMap;
    std::list<std::unique_ptr<FontLayer>> mFontLayerList;
    std::map<std::wstring, FontLayer*> mFontLayerMap;
    std::string mSourceFile;
    std::string mFontErrorHeader;

private:
    bool CmdDefine(ListDataElement* params);
    bool CmdCreateHorzSpanRectList(ListDataElement* params);
    bool CmdLayerSetImage(FontLayer* layer, DataElement* file);
    bool CmdLayerSetImageMap(FontLayer* layer, ListDataElement* params);
    bool CmdLayerSetKerningPairs(FontLayer* layer, ListDataElement* params);
    // LayerSetCharWidths, LayerSetCharOffsets and LayerSetCharOrders.
    bool CmdLayerSetCharValues(FontLayer* layer, ListDataElement* params, int kind);
    bool CmdLayerSetColor(int* target, DataElement* color);
};

// The descriptor's folder joined with a relative name as the framework
// joins paths (leading "." segments dropped, ".." climbing, "\\" kept when
// either side uses it); a name with a drive letter stands alone.
std::string JoinDescriptorPath(const std::string& folder, const std::string& name);

} // namespace Kiln
