// The font commands of the descriptor language.

#include "kiln/fonts/FontData.h"

#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/FontMath.h"

#include "kiln/base/StringFunctions.h"
#include "kiln/graphics/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Kiln {

namespace {

constexpr const wchar_t* kBadType = L"Invalid Paramater Type";

enum CharValueKind
{
    kWidths,
    kOffsets,
    kOrders
};

// The int of a single token taken as written (no define lookup).
bool TokenInt(DataElement* element, int& value)
{
    if (element->mIsList)
        return false;
    return ParseInteger(static_cast<SingleDataElementW*>(element)->mString, value);
}

bool SingleToken(DataElement* element, std::wstring& text)
{
    if (element->mIsList)
        return false;
    text = static_cast<SingleDataElementW*>(element)->mString;
    return true;
}

std::wstring Formatted(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WidenString(text);
}

// The commands that take a layer and one int, and the field each sets.
int* IntField(FontLayer* layer, const std::wstring& command)
{
    if (command == L"LAYERSETPOINTSIZE")
        return &layer->mPointSize;
    if (command == L"LAYERSETDEFAULTHEIGHT")
        return &layer->mDefaultHeight;
    if (command == L"LAYERSETASCENT")
        return &layer->mAscent;
    if (command == L"LAYERSETASCENTPADDING")
        return &layer->mAscentPadding;
    if (command == L"LAYERSETLINESPACINGOFFSET")
        return &layer->mLineSpacingOffset;
    if (command == L"LAYERSETSPACING")
        return &layer->mSpacing;
    if (command == L"LAYERSETBASEORDER")
        return &layer->mBaseOrder;
    return nullptr;
}

// What a command must look like before it runs. ExecuteCommand compares the upper-cased name and
// the element count with this table first, so a new command needs a row here as well as a branch
// there.
struct CommandShape
{
    const wchar_t* name;
    // Counts the command word itself: DEFINE with a name and a value is 3.
    size_t elements;
    bool takesLayer;
};

// In the order the commands are matched.
constexpr CommandShape kCommands[] = {
    {L"DEFINE", 3, false},
    {L"CREATEHORZSPANRECTLIST", 4, false},
    {L"SETDEFAULTPOINTSIZE", 2, false},
    {L"CREATELAYER", 2, false},
    {L"CREATELAYERFROM", 3, false},
    {L"LAYERREQUIRETAGS", 3, true},
    {L"LAYEREXCLUDETAGS", 3, true},
    {L"LAYERPOINTRANGE", 4, true},
    {L"LAYERSETPOINTSIZE", 3, true},
    {L"LAYERSETDEFAULTHEIGHT", 3, true},
    {L"LAYERSETIMAGE", 3, true},
    {L"LAYERSETDRAWMODE", 3, true},
    {L"LAYERSETCOLORMULT", 3, true},
    {L"LAYERSETCOLORADD", 3, true},
    {L"LAYERSETASCENT", 3, true},
    {L"LAYERSETASCENTPADDING", 3, true},
    {L"LAYERSETLINESPACINGOFFSET", 3, true},
    {L"LAYERSETOFFSET", 3, true},
    {L"LAYERSETCHARWIDTHS", 4, true},
    {L"LAYERSETSPACING", 3, true},
    {L"LAYERSETIMAGEMAP", 4, true},
    {L"LAYERSETCHAROFFSETS", 4, true},
    {L"LAYERSETKERNINGPAIRS", 4, true},
    {L"LAYERSETBASEORDER", 3, true},
    {L"LAYERSETCHARORDERS", 4, true},
};

} // namespace

// Runs one parsed command: it matches the name in kCommands, checks the element count, handles the
// commands that don't change an existing layer, and last those whose second element names the
// layer to change. The first element must be a single token, since it is cast without a check.
bool FontData::ExecuteCommand(ListDataElement* params)
{
    auto& elements = params->mElementVector;
    const std::wstring command = UpperCaseWide(static_cast<SingleDataElementW*>(elements[0])->mString);
    const CommandShape* shape = nullptr;
    for (const CommandShape& candidate : kCommands)
        if (command == candidate.name) {
            shape = &candidate;
            break;
        }
    if (!shape)
        return ReportError(L"Unknown Command");
    // The handlers index the elements by fixed positions and don't check the count again, so this
    // test must stay ahead of them.
    if (elements.size() != shape->elements)
        return ReportError(L"Invalid Number of Parameters");

    if (command == L"DEFINE")
        return CmdDefine(params);
    if (command == L"CREATEHORZSPANRECTLIST")
        return CmdCreateHorzSpanRectList(params);
    if (command == L"SETDEFAULTPOINTSIZE") {
        if (!TokenInt(elements[1], mDefaultPointSize))
            return ReportError(kBadType);
        return true;
    }
    if (command == L"CREATELAYER" || command == L"CREATELAYERFROM") {
        std::wstring name;
        if (!SingleToken(elements[1], name))
            return ReportError(kBadType);
        // Stays null for CREATELAYER, which makes AddLayer build a default layer. CREATELAYERFROM
        // copies the named layer as it is at this moment; later commands on one of the two don't
        // change the other.
        FontLayer* source = nullptr;
        if (command == L"CREATELAYERFROM" && !FindLayer(elements[2], &source))
            return ReportError(kBadType);
        if (!AddLayer(name, source))
            return ReportError(L"Layer Already Exists");
        return true;
    }

    FontLayer* layer = nullptr;
    if (!FindLayer(elements[1], &layer))
        return ReportError(kBadType);

    // The value goes straight into the field that IntField picked. It is read as written, so the
    // name of a define isn't replaced by its value here.
    if (int* field = IntField(layer, command)) {
        if (!TokenInt(elements[2], *field))
            return ReportError(kBadType);
        return true;
    }
    // Tags are added to those already there, so repeating the command lengthens the list. They are
    // upper-cased because ImageFont upper-cases its own tags and compares the two exactly.
    if (command == L"LAYERREQUIRETAGS" || command == L"LAYEREXCLUDETAGS") {
        std::vector<std::wstring> tags;
        if (!ResolveStrings(elements[2], &tags))
            return ReportError(kBadType);
        auto& target = command == L"LAYERREQUIRETAGS" ? layer->mRequiredTags : layer->mExcludedTags;
        for (const std::wstring& tag : tags)
            target.push_back(UpperCaseWide(tag));
        return true;
    }
    // Both ends are parsed before either is stored, so a bad second number leaves the old range.
    // The range includes its ends: 10 and 12 select the layer at sizes 10, 11 and 12. A high end
    // of -1 means no upper limit.
    if (command == L"LAYERPOINTRANGE") {
        int low = 0;
        int high = 0;
        if (!TokenInt(elements[2], low) || !TokenInt(elements[3], high))
            return ReportError(kBadType);
        layer->mMinPointSize = low;
        layer->mMaxPointSize = high;
        return true;
    }
    if (command == L"LAYERSETIMAGE")
        return CmdLayerSetImage(layer, elements[2]);
    if (command == L"LAYERSETDRAWMODE") {
        int mode = 0;
        if (!TokenInt(elements[2], mode) || (mode != 0 && mode != 1))
            return ReportError(kBadType);
        layer->mDrawMode = mode;
        return true;
    }
    if (command == L"LAYERSETCOLORMULT")
        return CmdLayerSetColor(layer->mColorMult, elements[2]);
    if (command == L"LAYERSETCOLORADD")
        return CmdLayerSetColor(layer->mColorAdd, elements[2]);
    if (command == L"LAYERSETOFFSET") {
        std::vector<int> point;
        if (!ResolveInts(elements[2], &point) || point.size() != 2)
            return ReportError(kBadType);
        layer->mOffsetX = point[0];
        layer->mOffsetY = point[1];
        return true;
    }
    if (command == L"LAYERSETCHARWIDTHS")
        return CmdLayerSetCharValues(layer, params, kWidths);
    if (command == L"LAYERSETCHAROFFSETS")
        return CmdLayerSetCharValues(layer, params, kOffsets);
    if (command == L"LAYERSETCHARORDERS")
        return CmdLayerSetCharValues(layer, params, kOrders);
    if (command == L"LAYERSETIMAGEMAP")
        return CmdLayerSetImageMap(layer, params);
    if (command == L"LAYERSETKERNINGPAIRS")
        return CmdLayerSetKerningPairs(layer, params);
    // Reached when kCommands has a row whose command has no branch above.
    return ReportError(L"Unknown Command");
}

// Stores the value under the upper-cased name, replacing an earlier define of that name. The map's
// raw pointers are owned by it, so a replaced value is deleted and the new one must be an element
// of its own.
bool FontData::CmdDefine(ListDataElement* params)
{
    std::wstring name;
    if (!SingleToken(params->mElementVector[1], name) || IsLiteral(name))
        return ReportError(kBadType);
    const std::wstring key = UpperCaseWide(name);
    auto old = mDefineMap.find(key);
    if (old != mDefineMap.end()) {
        delete old->second;
        mDefineMap.erase(old);
    }
    DataElement* value = params->mElementVector[2];
    DataElement* stored = nullptr;
    if (value->mIsList) {
        // A list is resolved into a new one. On failure that list must be freed here, since the
        // map hasn't taken it yet.
        auto* list = new ListDataElement();
        if (!ResolveList(static_cast<ListDataElement*>(value), list)) {
            delete list;
            return false;
        }
        stored = list;
    } else if (DataElement* define = FindDefine(static_cast<SingleDataElementW*>(value)->mString)) {
        // A token that names a define takes that define's current value. The duplicate keeps the
        // two entries apart, since redefining the other name deletes its element.
        stored = define->Duplicate();
    } else {
        stored = value->Duplicate();
    }
    mDefineMap[key] = stored;
    return true;
}

// Builds a row of adjoining rectangles from a start rectangle and a list of widths, and stores it
// as a define. The rectangle (10, 0, 100, 20) with the widths 5 and 8 gives (10, 0, 5, 20) and
// (15, 0, 8, 20).
bool FontData::CmdCreateHorzSpanRectList(ListDataElement* params)
{
    auto& elements = params->mElementVector;
    std::wstring name;
    std::vector<int> rect;
    std::vector<int> widths;
    if (!SingleToken(elements[1], name) || !ResolveInts(elements[2], &rect) || rect.size() != 4 ||
        !ResolveInts(elements[3], &widths))
        return ReportError(kBadType);
    auto* list = new ListDataElement();
    // Unsigned sums: hostile widths wrap instead of overflowing.
    uint32_t x = uint32_t(rect[0]);
    for (int width : widths) {
        auto* item = new ListDataElement();
        item->mElementVector.push_back(new SingleDataElementW(Formatted(int(x))));
        item->mElementVector.push_back(new SingleDataElementW(Formatted(rect[1])));
        item->mElementVector.push_back(new SingleDataElementW(Formatted(width)));
        item->mElementVector.push_back(new SingleDataElementW(Formatted(rect[3])));
        list->mElementVector.push_back(item);
        x += uint32_t(width);
    }
    SetDefine(name, list);
    return true;
}

// Looks for the image relative to the descriptor's folder, and reuses one that an earlier command
// loaded from the same joined path. The layer must have its image before LayerSetImageMap runs on
// it.
bool FontData::CmdLayerSetImage(FontLayer* layer, DataElement* file)
{
    std::wstring wide;
    if (!ResolveString(file, &wide))
        return ReportError(kBadType);
    const size_t cut = mSourceFile.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : mSourceFile.substr(0, cut);
    const std::string path = JoinDescriptorPath(folder, NarrowString(wide));
    auto cached = mImageMap.find(path);
    if (cached != mImageMap.end()) {
        layer->mImage = cached->second;
        return true;
    }
    // Without a host there is no image lookup, so this ends in the same error as an image that
    // can't be loaded. Failures aren't cached.
    boost::shared_ptr<Image> image = mApp ? mApp->GetImageResource(path) : boost::shared_ptr<Image>();
    if (!image)
        return ReportError(L"Failed to Load Image");
    layer->mImage = image;
    mImageMap[path] = image;
    return true;
}

// Turns four factors into ints where 1.0 is 255; target must have room for four. The product is
// truncated, so 0.5 gives 127.5 and is stored as 127. Factors above 1 are kept: 2.0 gives 510.
bool FontData::CmdLayerSetColor(int* target, DataElement* color)
{
    std::vector<double> values;
    if (!ResolveDoubles(color, &values) || values.size() != 4)
        return ReportError(kBadType);
    // Out-of-range factors are clamped rather than overflowing the int.
    for (size_t i = 0; i < 4; ++i)
        target[i] = TruncateToInt(values[i] * 255);
    return true;
}

// Pairs characters and values by position and writes each value to its character's glyph, whose
// page is made if absent. A malformed entry is skipped and the rest still applied: the characters
// A, BC, D with the widths 7, 8, 9 set A to 7 and D to 9, then report one error.
bool FontData::CmdLayerSetCharValues(FontLayer* layer, ListDataElement* params, int kind)
{
    auto& elements = params->mElementVector;
    std::vector<std::wstring> chars;
    if (!ResolveStrings(elements[2], &chars))
        return ReportError(kBadType);
    std::vector<int> values;
    ListDataElement offsets;
    size_t count = 0;
    if (kind == kOffsets) {
        // Offsets stay elements here, since each is itself resolved to a point in the loop below.
        if (!ResolveListElement(elements[3], &offsets))
            return ReportError(kBadType);
        count = offsets.mElementVector.size();
    } else {
        if (!ResolveInts(elements[3], &values))
            return ReportError(kBadType);
        count = values.size();
    }
    if (chars.size() != count)
        return ReportError(L"List Size Mismatch");
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        if (chars[i].size() != 1) {
            ok = false;
            continue;
        }
        if (kind == kOffsets) {
            std::vector<int> point;
            if (!ResolveInts(offsets.mElementVector[i], &point) || point.size() != 2) {
                ok = false;
                continue;
            }
            CharData* glyph = layer->GetCharData(chars[i][0]);
            glyph->mOffsetX = point[0];
            glyph->mOffsetY = point[1];
        } else if (kind == kWidths) {
            layer->GetCharData(chars[i][0])->mWidth = values[i];
        } else {
            layer->GetCharData(chars[i][0])->mOrder = values[i];
        }
    }
    return ok ? true : ReportError(kBadType);
}

// Gives the listed characters their rectangles in the layer's image, then works out the default
// height. A malformed entry is skipped and reported at the end, while a rectangle outside the
// image ends the command at once and leaves the entries before it in place.
bool FontData::CmdLayerSetImageMap(FontLayer* layer, ListDataElement* params)
{
    auto& elements = params->mElementVector;
    std::vector<std::wstring> chars;
    ListDataElement rects;
    if (!ResolveStrings(elements[2], &chars) || !ResolveListElement(elements[3], &rects))
        return ReportError(kBadType);
    if (chars.size() != rects.mElementVector.size())
        return ReportError(L"List Size Mismatch");
    // The bounds check needs the image's size, so LayerSetImage has to come first.
    if (!layer->mImage)
        return ReportError(L"Layer image not set");
    // Held in 64 bits to match the sums below, where x plus width could pass the int range. A
    // rectangle may end exactly on the edge: in an image 64 wide, x 60 with width 4 passes and
    // width 5 fails.
    const int64_t imageWidth = layer->mImage->GetWidth();
    const int64_t imageHeight = layer->mImage->GetHeight();
    bool ok = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::vector<int> rect;
        if (chars[i].size() != 1 || !ResolveInts(rects.mElementVector[i], &rect) || rect.size() != 4) {
            ok = false;
            continue;
        }
        // A negative size would reach outside the image as surely as a
        // rectangle past its edges.
        if (rect[0] < 0 || rect[1] < 0 || rect[2] < 0 || rect[3] < 0 ||
            int64_t(rect[0]) + rect[2] > imageWidth || int64_t(rect[1]) + rect[3] > imageHeight)
            return ReportError(L"Image rectangle out of bounds");
        CharData* glyph = layer->GetCharData(chars[i][0]);
        glyph->mImageRectX = rect[0];
        glyph->mImageRectY = rect[1];
        glyph->mImageRectWidth = rect[2];
        glyph->mImageRectHeight = rect[3];
    }
    // Covers all glyphs of the layer, also those from earlier commands: a glyph 12 high with a y
    // offset of 3 needs 15. This replaces a height set by an earlier LayerSetDefaultHeight, and
    // character offsets set later don't change it, so the order of these commands matters.
    int64_t height = 0;
    for (const auto& page : layer->mPages)
        if (page)
            for (const CharData& glyph : *page)
                height = std::max<int64_t>(height, int64_t(glyph.mImageRectHeight) + glyph.mOffsetY);
    layer->mDefaultHeight = int(std::min<int64_t>(height, INT32_MAX));
    return ok ? true : ReportError(kBadType);
}

// Stores each offset with the first character of its pair, keyed by the second;
// ImageFont::CharWidthKern looks it up the same way, from the glyph of the previous character.
bool FontData::CmdLayerSetKerningPairs(FontLayer* layer, ListDataElement* params)
{
    auto& elements = params->mElementVector;
    std::vector<std::wstring> pairs;
    std::vector<int> offsets;
    if (!ResolveStrings(elements[2], &pairs) || !ResolveInts(elements[3], &offsets))
        return ReportError(kBadType);
    if (pairs.size() != offsets.size())
        return ReportError(L"List Size Mismatch");
    bool ok = true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].size() != 2) {
            ok = false;
            continue;
        }
        if (!layer->HasPage(int((unsigned(pairs[i][0]) >> 8) & 0xFF)))
            return true;
        // Kept as a signed char, so offsets from -128 to 127 keep their value. A pair listed twice
        // ends with the later offset.
        layer->GetCharData(pairs[i][0])->mKerningOffsets[pairs[i][1]] = static_cast<signed char>(offsets[i]);
    }
    return ok ? true : ReportError(kBadType);
}

} // namespace Kiln
