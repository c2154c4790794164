/*
 * Turns a descriptor file into commands and runs them one at a time. ParseFile reads the whole
 * text, cuts it at separators outside quotes and passes each piece to ParseCommandText, which
 * builds an element tree and hands it to ExecuteCommand. Quotes and escapes are looked at twice:
 * the first pass only finds where a command ends and keeps the backslashes, the second splits the
 * values and removes them. The first failure stops the file, and its false result travels back up
 * through every level.
 */
#include "kiln/fonts/DescParserW.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/StringFunctions.h"

#include <cstdint>

namespace Kiln {

namespace {

// The descriptor as 16-bit units: UTF-16 after a byte-order mark (either
// byte order), else one unit per byte. A unit of FFFF ends the text.
std::wstring ReadDescriptor(PakFileHandle* file)
{
    std::string bytes;
    char chunk[16384];
    for (;;) {
        int read = pak_file_read(chunk, 1, int(sizeof chunk), file);
        if (read <= 0)
            break;
        bytes.append(chunk, size_t(read));
    }
    std::wstring units;
    const auto byte = [&](size_t i) { return uint8_t(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        const bool bigEndian = byte(0) == 0xFE;
        units.reserve(bytes.size() / 2);
        // Starts behind the mark and takes whole pairs, so an odd last byte is dropped. In
        // little-endian order the bytes 41 00 give 0x0041.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            uint16_t unit =
                bigEndian ? uint16_t(byte(i) << 8 | byte(i + 1)) : uint16_t(byte(i + 1) << 8 | byte(i));
            if (unit == 0xFFFF)
                break;
            units.push_back(wchar_t(unit));
        }
    } else {
        units.reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            units.push_back(wchar_t(byte(i)));
    }
    return units;
}

bool IsSeparator(wchar_t c)
{
    // Commas and blanks count the same, and several in a row make no empty value. A carriage
    // return is not listed because ParseFile has already left it out.
    return c == L' ' || c == L'\t' || c == L'\n' || c == L',';
}

} // namespace

DescParserW::~DescParserW()
{
    // The map owns its values as plain pointers, so they have to be deleted before the entries go.
    for (auto& define : mDefineMap)
        delete define.second;
    mDefineMap.clear();
}

bool DescParserW::ReportError(const std::wstring& error)
{
    mError = error;
    // The constant false lets a caller report and fail in a single return statement.
    return false;
}

DataElement* DescParserW::FindDefine(const std::wstring& name)
{
    auto it = mDefineMap.find(UpperCaseWide(name));
    return it == mDefineMap.end() ? nullptr : it->second;
}

void DescParserW::SetDefine(const std::wstring& name, DataElement* value)
{
    const std::wstring key = UpperCaseWide(name);
    auto it = mDefineMap.find(key);
    if (it != mDefineMap.end()) {
        // The old value is deleted before the new one is stored, so the caller must not pass the
        // element that is already held under this name.
        delete it->second;
        it->second = value;
    } else {
        mDefineMap[key] = value;
    }
}

bool DescParserW::ParseFile(const std::string& fileName)
{
    int lineCounter = 0;
    mCurrentLineNum = 0;
    mError.clear();
    PakFileHandle* file = pak_file_open(fileName.c_str(), "rb");
    if (!file)
        return false;
    const std::wstring text = ReadDescriptor(file);
    pak_file_close(file);

    bool ok = true;
    bool lineStart = true;
    bool inSingle = false;
    bool inDouble = false;
    bool escaped = false;
    mCurrentLine.clear();
    const auto append = [&](wchar_t c) {
        if (mCurrentLine.empty())
            mCurrentLineNum = lineCounter + 1;
        mCurrentLine.push_back(c);
    };
    const auto endCommand = [&]() {
        // The command text and line number are valid while the command runs; afterwards the text
        // is cleared, so an override of ReportError has to read them during the call.
        if (!mCurrentLine.empty() && !ParseCommandText(mCurrentLine))
            ok = false;
        mCurrentLine.clear();
        lineStart = true;
        inSingle = inDouble = escaped = false;
    };
    for (size_t i = 0; i < text.size() && ok; ++i) {
        const wchar_t c = text[i];
        if (c == L'\r')
            continue;
        if (c == L'\n')
            ++lineCounter;
        // lineStart stays true until a command's first character. A "#" is therefore a comment
        // only where a command could begin, and is ordinary text inside an unfinished one.
        if (lineStart) {
            if (c == L' ' || c == L'\t' || c == L'\n')
                continue;
            if (c == L'#') {
                // A comment runs to its line feed; the next line starts afresh.
                while (i < text.size() && text[i] != L'\n')
                    ++i;
                // The for loop steps over this line feed without looking at it, so it is counted
                // here.
                if (i < text.size())
                    ++lineCounter;
                continue;
            }
            lineStart = false;
        }
        if (escaped) {
            escaped = false;
            // The backslash is put back because TokenizeAt handles the escape itself. Going around
            // the quote tests below keeps an escaped quote from ending the quoted text.
            append(L'\\');
            append(c);
            continue;
        }
        if ((inSingle || inDouble) && c == L'\\') {
            escaped = true;
            continue;
        }
        if (c == L'\'' && !inDouble)
            inSingle = !inSingle;
        else if (c == L'"' && !inSingle)
            inDouble = !inDouble;
        else if (c == L';' && !inSingle && !inDouble && (mCmdSep & 1)) {
            endCommand();
            continue;
        }
        append(c);
    }
    // The last command needs no separator; after a failure the remaining text is not run.
    if (ok)
        endCommand();
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    return ok;
}

bool DescParserW::ParseCommandText(const std::wstring& text)
{
    // The tree is deleted on return, so ExecuteCommand has to duplicate any element it wants to
    // keep.
    ListDataElement list;
    if (!Tokenize(text, &list, false))
        return false;
    if (list.mElementVector.empty())
        return true;
    if (list.mElementVector.front()->mIsList)
        return ReportError(L"Missing Command");
    return ExecuteCommand(&list);
}

bool DescParserW::Tokenize(const std::wstring& text, ListDataElement* list, bool nested, size_t* position)
{
    size_t local = 0;
    return TokenizeAt(text, list, nested, position ? *position : local, nested ? 1 : 0);
}

bool DescParserW::TokenizeAt(const std::wstring& text, ListDataElement* list, bool nested, size_t& position,
                             int depth)
{
    bool inSingle = false;
    bool inDouble = false;
    bool escaped = false;
    SingleDataElementW* token = nullptr;
    const auto append = [&](wchar_t c) {
        // A new token goes into the list at once, so the list owns it even when a later character
        // makes the parse fail.
        if (!token) {
            token = new SingleDataElementW();
            list->mElementVector.push_back(token);
        }
        token->mString.push_back(c);
    };
    while (position < text.size()) {
        const wchar_t c = text[position++];
        if (escaped) {
            escaped = false;
            append(c);
        } else if (c == L'\'' && !inDouble) {
            inSingle = !inSingle;
            append(c);
        } else if (c == L'"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
        } else if (c == L'\\') {
            // The backslash itself is dropped, and the next character becomes plain text whatever
            // it is.
            escaped = true;
        } else if (inSingle || inDouble) {
            append(c);
        } else if (c == L')') {
            if (nested)
                return true;
            return ReportError(L"Unexpected List End");
        } else if (c == L'(') {
            // A list has to be set off from the value before it: "a (b)" gives a value and a list,
            // while "a(b)" is an error.
            if (token)
                return ReportError(L"Unexpected List Start");
            if (depth >= kMaxListDepth)
                return ReportError(L"Lists Nested Too Deeply");
            auto* inner = new ListDataElement();
            list->mElementVector.push_back(inner);
            // The position is shared with the inner call, so this loop goes on right behind the
            // inner list's closing parenthesis.
            if (!TokenizeAt(text, inner, true, position, depth + 1))
                return false;
        } else if (IsSeparator(c)) {
            token = nullptr;
        } else {
            append(c);
        }
    }
    if (inSingle)
        return ReportError(L"Unterminated Single Quotes");
    if (inDouble)
        return ReportError(L"Unterminated Double Quotes");
    // A nested call returns at its ")", so reaching the end of the text means the parenthesis is
    // missing.
    if (nested)
        return ReportError(L"Unterminated List");
    return true;
}

std::wstring DescParserW::Unquote(const std::wstring& text)
{
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return text;
    const wchar_t quote = text[0];
    std::wstring result;
    result.reserve(text.size());
    // In a row of adjacent quotes the first is dropped and the others are kept, so 'it''s' becomes
    // it's. Only the kind of quote that opens the text is treated this way.
    bool runStart = true;
    for (wchar_t c : text) {
        if (c == quote) {
            if (!runStart)
                result.push_back(c);
            runStart = false;
        } else {
            result.push_back(c);
            runStart = true;
        }
    }
    return result;
}

bool DescParserW::IsLiteral(const std::wstring& text)
{
    if (text.empty())
        return false;
    // Only the first character decides: "-x" counts as a literal, while ".5" does not and is
    // looked up as a define name.
    const wchar_t c = text[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

} // namespace Kiln
