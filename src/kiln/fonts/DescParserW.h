#pragma once
// Kiln::DescParserW, the reader of the font descriptor language: it reads a
// descriptor file (bytes, or UTF-16 with a byte-order mark), cuts it into
// commands ended by ";" (quotes protect a ";", "#" at the start of a line
// begins a comment), splits each command into a tree of DataElements and
// hands it to ExecuteCommand. It knows no command itself; it keeps the
// defines that commands make and offers the conversions they need.
//
// Descriptors are outside input: every failure ends in one error text
// reported through ReportError, never in a crash. Lists nest at most
// kMaxListDepth deep and a define holds at most kMaxDefineElements values,
// so that a hostile file can neither exhaust the stack nor the memory.
// One object per thread.

#include "kiln/fonts/DataElement.h"

#include <map>
#include <string>
#include <vector>

namespace Kiln {

class DescParserW
{
public:
    static constexpr int kMaxListDepth = 64;
    static constexpr size_t kMaxDefineElements = 1u << 20;

    DescParserW() = default;
    DescParserW(const DescParserW&) = delete;
    DescParserW& operator=(const DescParserW&) = delete;

    // Stores the text as the error text; always false.
    virtual bool ReportError(const std::wstring& error);
    // The define of the name (any letter case), or null.
    virtual DataElement* FindDefine(const std::wstring& name);
    // The whole command, its first element the command word; success.
    virtual bool ExecuteCommand(ListDataElement* params) = 0;
    // Deletes the defines.
    virtual ~DescParserW();

    // Reads and executes a descriptor file through the pak files. False when
    // the file cannot be opened (no error text) or a command failed (its
    // error text); the commands before a failure keep their effects.
    bool ParseFile(const std::string& fileName);
    bool ParseCommandText(const std::wstring& text);
    // Splits text from position into elements appended to list; nested calls
    // read one parenthesised list and return after its ")".
    bool Tokenize(const std::wstring& text, ListDataElement* list, bool nested, size_t* position = nullptr);

    static std::wstring Unquote(const std::wstring& text);
    static bool IsLiteral(const std::wstring& text);

    bool ResolveList(ListDataElement* source, ListDataElement* result);
    bool ResolveString(DataElement* element, std::wstring* out);
    bool ResolveListElement(DataElement* element, ListDataElement* out);
    bool ResolveStrings(DataElement* element, std::vector<std::wstring>* out);
    bool ResolveInts(DataElement* element, std::vector<int>* out);
    bool ResolveDoubles(DataElement* element, std::vector<double>* out);
    static std::wstring FormatElement(DataElement* element);

    // Stores a define under the upper-cased name, replacing (deleting) an
    // old one; takes ownership of the value.
    void SetDefine(const std::wstring& name, DataElement* value);

    int mCmdSep = 1;
    std::wstring mError;
    int mCurrentLineNum = 0;
    std::wstring mCurrentLine;
    std::map<std::wstring, DataElement*> mDefineMap;

private:
    bool TokenizeAt(const std::wstring& text, ListDataElement* list, bool nested, size_t& position,
                    int depth);
    bool ResolveListAt(ListDataElement* source, ListDataElement* result, size_t& count);
};

} // namespace Kiln
