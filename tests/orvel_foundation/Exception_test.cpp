/*
 * Checks how error text is built, cut and carried, and how text moves between wide and narrow
 * form. ErrorInfo objects format themselves and the object they are chained to into a caller's
 * buffer, and io::Failure takes the result as its message. The throw helpers are checked for the
 * type they throw and the location text they report. The conversion tests compare with fixed bytes
 * and with WideCharToMultiByte, and the last test turns any thrown value into a readable reason.
 */
#include "orvel/ErrorInfo.h"
#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/TextConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "windows.h"

namespace {

TEST(Exception, MessageIsCutTo2047Characters)
{
    std::string long_text(3000, 'x');
    // Index 2046 holds the last character that is kept and 2047 the first that is dropped, so a
    // message ending in y shows that the cut falls in the right place.
    long_text[2046] = 'y';
    long_text[2047] = 'z';
    // Construction from a C string and from a std::string must cut alike, and a copy must carry
    // the same text.
    for (const orvel::Exception& e : {orvel::Exception(long_text.c_str()), orvel::Exception(long_text)}) {
        std::string what = e.what();
        ASSERT_EQ(what.size(), 2047u);
        EXPECT_EQ(what.back(), 'y');
        orvel::Exception copy = e;
        EXPECT_STREQ(copy.what(), e.what());
    }
}

TEST(Exception, EmptyMessageReportsTypeName)
{
    EXPECT_STREQ(orvel::Exception().what(), "class orvel::Exception");
    EXPECT_STREQ(orvel::Exception("").what(), "class orvel::Exception");
    EXPECT_STREQ(orvel::Exception(static_cast<const char*>(nullptr)).what(), "class orvel::Exception");
    EXPECT_STREQ(orvel::io::IOVersionException(std::string()).what(), "class orvel::io::IOVersionException");
    // Failure differs from the types above: without a text it reports a fixed phrase, not its type
    // name.
    EXPECT_STREQ(orvel::io::Failure("").what(), "i/o error");
    EXPECT_STREQ(orvel::io::Failure().what(), "i/o error");
    EXPECT_STREQ(orvel::io::Failure("disk gone").what(), "disk gone");
}

TEST(ErrorInfo, ChainPutsNextTextBeforeContext)
{
    // Nothing may come between this line and the next, as another system call could change the
    // thread's last error.
    SetLastError(ERROR_FILE_NOT_FOUND);
    orvel::SystemErrorInfo system; // code 0: the thread's last error
    EXPECT_EQ(system.code, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    // The wrapper has a context but no text of its own, so the message starts with the system's
    // text.
    orvel::ErrorInfo wrapper("data/save.dat", &system);
    orvel::io::Failure failure(wrapper);
    EXPECT_STREQ(failure.what(), "The system cannot find the file specified. ('data/save.dat')");

    orvel::io::InvalidFactoryIdError id(7, 3);
    // The length is above 2147483647, so it would come out negative if it were formatted as a
    // signed 32-bit number.
    orvel::io::InvalidFactoryNameLengthError length(4000000000u, "game.sav");
    char buffer[256];
    id.format(buffer, sizeof buffer);
    EXPECT_STREQ(buffer,
                 "Invalid factory id (7) while loading object. There are 3 factories loaded at this time.");
    length.format(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Invalid factory name length (4000000000). ('game.sav')");

    // A code without a system text leaves only the context: a space, two brackets, two quotes and
    // the x make 6 characters.
    orvel::SystemErrorInfo unknown(0xDEADu, "x");
    EXPECT_EQ(unknown.format(buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, " ('x')");
}

TEST(ErrorInfo, FormatStaysWithinCapacity)
{
    orvel::TextualErrorInfo inner("inner");
    // The full text is 10 characters of its own, 5 from the inner object and 8 of context, 23 in
    // all. Capacity includes the terminator, so 14 leaves room for 13 characters, which end in
    // inn.
    orvel::TextualErrorInfo outer("0123456789", "ctx", &inner);
    struct Case
    {
        size_t capacity;
        const char* expected;
    } cases[] = {
        {1, ""},
        {5, "0123"},
        {11, "0123456789"},
        {14, "0123456789inn"},
        {63, "0123456789inner ('ctx')"},
        {20, "0123456789inner ('c"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The filler reveals a write beyond the given capacity: the byte just after it must still
        // be a hash sign.
        std::memset(buffer, '#', sizeof buffer);
        size_t n = outer.format(buffer, c.capacity);
        EXPECT_STREQ(buffer, c.expected) << c.capacity;
        EXPECT_EQ(n, std::strlen(c.expected));
        if (c.capacity < sizeof buffer) {
            EXPECT_EQ(buffer[c.capacity], '#');
        }
    }
    char untouched[4] = {'a', 'b', 'c', 0};
    // With no capacity there is no room even for a terminator, so the buffer stays as it was.
    EXPECT_EQ(outer.format(untouched, 0), 0u);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(outer.format(nullptr, 10), 0u);
}

TEST(ExceptionHook, LocationText)
{
    EXPECT_EQ(orvel::location_text({"..\\src\\orvel\\stream", 75, "orvel::io::Stream::throw_failure_"}),
              "..\\src\\orvel\\stream(75) : orvel::io::Stream::throw_failure_ : ");
    // An empty file name drops the line number with it, and a null function drops only its own
    // part. Each remaining part keeps its trailing separator.
    EXPECT_EQ(orvel::location_text({"", 75, "f"}), "f : ");
    EXPECT_EQ(orvel::location_text({"a.cpp", 3, nullptr}), "a.cpp(3) : ");
    EXPECT_EQ(orvel::location_text({}), "");
}

TEST(ExceptionHook, ThrowHelpersThrowTheirKind)
{
    EXPECT_THROW(orvel::throw_runtime_error(ORVEL_HERE, "r"), std::runtime_error);
    EXPECT_THROW(orvel::throw_logic_error(ORVEL_HERE, "l"), std::logic_error);
    EXPECT_THROW(orvel::throw_domain_error(ORVEL_HERE, "d"), std::domain_error);
    EXPECT_THROW(orvel::throw_overflow_error(ORVEL_HERE, "o"), std::overflow_error);
    try {
        orvel::raise(ORVEL_HERE, orvel::io::Failure("broken"));
    } catch (const orvel::io::Failure& e) {
        EXPECT_STREQ(e.what(), "broken");
    }
}

TEST(TextConvert, AnsiIsWindows1251)
{
    // Byte 0x88 tells the code pages apart: it is the euro sign in Windows-1251 but a circumflex
    // in Windows-1252.
    const char narrow[] = "A\xC0\xFF\xB8\x88";
    std::wstring wide;
    EXPECT_EQ(orvel::to_wide(narrow, wide), 5);
    EXPECT_EQ(wide, std::wstring(L"A\x0410\x044F\x0451\x20AC"));
    std::string back;
    EXPECT_EQ(orvel::to_narrow(wide.c_str(), back), 5);
    EXPECT_EQ(back, narrow);
    // A character that the code page cannot express becomes a question mark.
    EXPECT_EQ(orvel::to_narrow(std::wstring(L"\x4E2D!")), "?!");

    std::string unchanged = "keep";
    // Empty input returns -1 and leaves the output alone, so a caller has to look at the result
    // before using the string.
    EXPECT_EQ(orvel::to_narrow(L"", unchanged), -1);
    EXPECT_EQ(unchanged, "keep");
    // The count returned is in bytes: this single wide character takes two in UTF-8.
    EXPECT_EQ(orvel::to_narrow(L"\x0416", 1, unchanged, CP_UTF8), 2);
    EXPECT_EQ(unchanged, "\xD0\x96");
}

// Plain ASCII takes a short way; every text gives the system conversion's
// bytes and count, in the ANSI code page and in UTF-8.
TEST(TextConvert, AsciiGivesTheSystemConversion)
{
    // The text with a zero inside is built with its length of 10, because the plain constructor
    // would stop at the zero.
    const std::wstring texts[] = {L"a", L"skin/button_ok", std::wstring(L"nul\0inside", 10), L"\x7F~ ",
                                  L"ascii then \x0416", L"\x00E9t\x00E9", L"\x4E2D", std::wstring(200, L'x')};
    for (unsigned code_page : {unsigned(CP_ACP), unsigned(CP_UTF8)})
        for (const std::wstring& text : texts) {
            const int count = static_cast<int>(text.size());
            // Four bytes for each wide character are enough in both code pages; the string is then
            // cut to the size the system reports.
            std::string expected(static_cast<size_t>(count) * 4, '\0');
            expected.resize(static_cast<size_t>(WideCharToMultiByte(code_page, 0, text.data(), count,
                                                                    expected.data(),
                                                                    static_cast<int>(expected.size()), nullptr,
                                                                    nullptr)));
            // The old content shows whether the result replaces the string or is appended to it.
            std::string out = "old";
            EXPECT_EQ(orvel::to_narrow(text.data(), count, out, code_page), static_cast<int>(expected.size()))
                << code_page;
            EXPECT_EQ(out, expected) << code_page;
        }
}

} // namespace

// Thread bodies log what stopped a load through this; every kind of thrown
// value gives a readable reason.
TEST(CurrentExceptionReason, NamesWhatWasThrown)
{
    const auto reason_of = [](auto&& thrower) {
        try {
            thrower();
        } catch (...) {
            // The reason is taken from the exception being handled, so the call has to be made
            // inside the catch block.
            return orvel::current_exception_reason();
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(reason_of([] { throw std::runtime_error("disk gone"); }), "disk gone");
    EXPECT_EQ(reason_of([] { throw orvel::Exception("bad chunk"); }), "bad chunk");
    EXPECT_EQ(reason_of([] { throw std::string("text"); }), "text");
    EXPECT_EQ(reason_of([] { throw "literal"; }), "literal");
    // A null pointer is a legal thing to throw and gives an empty reason; building a string from
    // it directly would be undefined.
    EXPECT_EQ(reason_of([] { throw static_cast<const char*>(nullptr); }), "");
    EXPECT_EQ(reason_of([] { throw 42; }), "an unknown exception");
}
