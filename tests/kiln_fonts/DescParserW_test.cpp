/*
 * Exercises Kiln::DescParserW from single tokens up to whole files. Text is first split into a
 * tree of words and lists, names in that tree are then looked up among the defines, and each
 * finished command goes to the virtual ExecuteCommand. A recording subclass stands at that last
 * step and keeps the commands and their line numbers for comparison. FormatElement turns trees
 * back into text, so most expectations are plain strings.
 */
#include "kiln/fonts/DescParserW.h"

#include "FontFixtures.h"

#include <gtest/gtest.h>

namespace {

using Kiln::DataElement;
using Kiln::DescParserW;
using Kiln::ListDataElement;
using Kiln::SingleDataElementW;

// Records every command it is given, formatted; fails on the word "FAIL".
class RecordingParser : public DescParserW
{
public:
    bool ExecuteCommand(ListDataElement* params) override
    {
        // Recorded before the FAIL check, so a failing command is still counted.
        commands.push_back(FormatElement(params));
        lines.push_back(mCurrentLineNum);
        // The cast is unchecked: scripts given to this parser must begin each command with a word,
        // not a list.
        auto* word = static_cast<SingleDataElementW*>(params->mElementVector[0]);
        if (word->mString == L"FAIL")
            return ReportError(L"failed here");
        // Stores a copy, because the element itself still sits in the command's own tree.
        if (word->mString == L"DEF" && params->mElementVector.size() == 3)
            SetDefine(static_cast<SingleDataElementW*>(params->mElementVector[1])->mString,
                      params->mElementVector[2]->Duplicate());
        return true;
    }
    std::vector<std::wstring> commands;
    std::vector<int> lines;
};

// Gives the formatted tree on success and the parser's error text on failure, so one table can
// hold both outcomes; ok tells them apart where that matters.
std::wstring Tokens(const std::wstring& text, bool* ok = nullptr)
{
    RecordingParser parser;
    ListDataElement list;
    const bool result = parser.Tokenize(text, &list, false);
    if (ok)
        *ok = result;
    return result ? DescParserW::FormatElement(&list) : parser.mError;
}

TEST(DescParserW, TokenizesIntoTreesAndReportsMalformedLists)
{
    // Quotes stay on the tokens, doubled ones included, because removing them is left to Unquote.
    // A backslash makes the comma part of the word, so a\,b is one token. x(1) fails because the
    // list opens directly after a word with no separator between them.
    const struct
    {
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {L"LayerSetImageMap Main ('a' 'b') ((0 0 5 9) (5 0 5 9))",
         L"(LayerSetImageMap, Main, ('a', 'b'), ((0, 0, 5, 9), (5, 0, 5, 9)))"},
        {L"a,b\tc\nd", L"(a, b, c, d)"},
        {L"'semi;colon' \"x y\"", L"('semi;colon', \"x y\")"},
        {L"a\\,b", L"(a,b)"},
        {L"'it''s'", L"('it''s')"},
        {L"x(1)", L"Unexpected List Start"},
        {L"a )", L"Unexpected List End"},
        {L"(1 2", L"Unterminated List"},
        {L"'open", L"Unterminated Single Quotes"},
        {L"\"open", L"Unterminated Double Quotes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(DescParserW, DeepNestingEndsInAnErrorNotAStackOverflow)
{
    bool ok = true;
    const std::wstring deep(200000, L'(');
    // The depth limit has to trip before the end of the text is reached, or the error would be
    // "Unterminated List".
    EXPECT_EQ(Tokens(L"x " + deep, &ok), L"Lists Nested Too Deeply");
    EXPECT_FALSE(ok);
    std::wstring fine = L"x ";
    // One level under the limit, properly closed, must still be accepted.
    fine += std::wstring(DescParserW::kMaxListDepth - 1, L'(') +
            std::wstring(DescParserW::kMaxListDepth - 1, L')');
    Tokens(fine, &ok);
    EXPECT_TRUE(ok);
}

TEST(DescParserW, UnquoteAndLiterals)
{
    EXPECT_EQ(DescParserW::Unquote(L"'abc'"), L"abc");
    // Four quotes give three, not the single one that 'it''s' might suggest; the ResolveList
    // expectation in the next test relies on the same result.
    EXPECT_EQ(DescParserW::Unquote(L"''''"), L"'''");
    EXPECT_EQ(DescParserW::Unquote(L"'it''s'"), L"it's");
    EXPECT_EQ(DescParserW::Unquote(L"\"a'b\""), L"a'b");
    EXPECT_EQ(DescParserW::Unquote(L"plain"), L"plain");
    // The first character separates these two groups: a digit, sign or quote marks a literal,
    // while a letter, underscore, parenthesis or empty text does not.
    for (const wchar_t* literal : {L"0", L"9x", L"-1", L"+2", L"'a'", L"\"b\""})
        EXPECT_TRUE(DescParserW::IsLiteral(literal)) << literal;
    for (const wchar_t* name : {L"", L"abc", L"_x", L"(a)"})
        EXPECT_FALSE(DescParserW::IsLiteral(name)) << name;
}

TEST(DescParserW, ResolvesDefinesCaseInsensitivelyAndConvertsValues)
{
    RecordingParser parser;
    ASSERT_TRUE(parser.ParseCommandText(L"DEF pair (1 2)"));
    ASSERT_TRUE(parser.ParseCommandText(L"DEF word 'w'"));
    ListDataElement command;
    ASSERT_TRUE(parser.Tokenize(L"(PAIR 'q''q' 5 ''''  Word)", &command, false));
    // The outer parentheses make the whole text one nested list, so the list to resolve is the
    // first element.
    auto* source = static_cast<ListDataElement*>(command.mElementVector[0]);
    ListDataElement resolved;
    ASSERT_TRUE(parser.ResolveList(source, &resolved));
    // Literals written in the list lose their quotes, but a define's value is put in as stored, so
    // 'w' keeps them. ResolveString below strips them and gives w.
    EXPECT_EQ(DescParserW::FormatElement(&resolved), L"((1, 2), q'q, 5, ''', 'w')");

    std::vector<int> ints;
    SingleDataElementW pairName(L"Pair");
    EXPECT_TRUE(parser.ResolveInts(&pairName, &ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));
    std::vector<double> doubles;
    ListDataElement numbers;
    parser.Tokenize(L"1 0.5 -2", &numbers, false);
    EXPECT_TRUE(parser.ResolveDoubles(&numbers, &doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1, 0.5, -2}));

    std::wstring text;
    SingleDataElementW undefined(L"'free'");
    EXPECT_TRUE(parser.ResolveString(&undefined, &text));
    EXPECT_EQ(text, L"free");
    SingleDataElementW word(L"WORD");
    EXPECT_TRUE(parser.ResolveString(&word, &text));
    EXPECT_EQ(text, L"w");
    // pair stands for a list, which cannot be read as one string.
    EXPECT_FALSE(parser.ResolveString(&pairName, &text));

    SingleDataElementW missing(L"nothing");
    std::vector<std::wstring> strings;
    EXPECT_FALSE(parser.ResolveStrings(&missing, &strings));
    EXPECT_EQ(parser.mError, L"Unable to Dereference \"nothing\"");
    ListDataElement list;
    EXPECT_FALSE(parser.ResolveListElement(&word, &list)); // a single value, not a list
    EXPECT_TRUE(parser.ResolveListElement(&pairName, &list));
    EXPECT_EQ(DescParserW::FormatElement(&list), L"(1, 2)");
}

TEST(DescParserW, ReadsFilesWithCommentsQuotesAndByteOrderMarks)
{
    const auto folder = font_test::TempFolder("parser");
    const auto path = (folder / "plain.txt").string();
    // A # starts a comment only at the beginning of a line, indented or not; after "first" it is
    // an ordinary word. The empty commands between semicolons are skipped, and the last command
    // runs although no semicolon ends it.
    test_files::write_file(path, "# a comment\r\n\n   # indented comment\n;;\nfirst 'a;b' # not a comment\n"
                                 "  two\n  lines;\n  ; last 1");
    RecordingParser parser;
    EXPECT_TRUE(parser.ParseFile(path));
    ASSERT_EQ(parser.commands.size(), 2u);
    EXPECT_EQ(parser.commands[0], L"(first, 'a;b', #, not, a, comment, two, lines)");
    EXPECT_EQ(parser.lines[0], 5);
    EXPECT_EQ(parser.commands[1], L"(last, 1)");
    EXPECT_EQ(parser.lines[1], 8);
    EXPECT_EQ(parser.mCurrentLineNum, 0);

    // Big-endian UTF-16 is byte-swapped; a Cyrillic letter survives.
    std::string utf16 = "\xFE\xFF";
    // Writes the high byte first, so U+0416 becomes 04 16; each character here fits in 16 bits.
    for (wchar_t c : std::wstring(L"cmd \x0416;"))
        utf16 += char(c >> 8), utf16 += char(c & 0xFF);
    test_files::write_file(folder / "be.txt", utf16);
    RecordingParser wide;
    EXPECT_TRUE(wide.ParseFile((folder / "be.txt").string()));
    ASSERT_EQ(wide.commands.size(), 1u);
    EXPECT_EQ(wide.commands[0], L"(cmd, \x0416)");

    test_files::write_file(folder / "fail.txt", "ok1;\nFAIL now;\nnever;");
    RecordingParser failing;
    EXPECT_FALSE(failing.ParseFile((folder / "fail.txt").string()));
    // ok1 and FAIL; the false result stops the file before the third command.
    EXPECT_EQ(failing.commands.size(), 2u);
    EXPECT_EQ(failing.mError, L"failed here");

    RecordingParser missing;
    EXPECT_FALSE(missing.ParseFile((folder / "absent.txt").string()));
    // A file that cannot be opened shows only in the return value, with no error text to go by.
    EXPECT_TRUE(missing.mError.empty());
    std::filesystem::remove_all(folder);
}

} // namespace
