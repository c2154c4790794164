/*
 * Reads the level file and turns it into filter changes. Tokenizer cuts the text into tokens, and
 * apply_log_levels keeps the current section and the token before, which together tell which
 * filter and severities a value applies to. value_of and apply_value then turn the value's text
 * into threshold changes. Order matters: values take effect one by one as they are read, so those
 * before an exception stay applied.
 */
#include "orvel/LogLevels.h"

#include <cctype>
#include <climits>
#include <string>
#include <utility>

#include "orvel/Exception.h"
#include "orvel/FileBuf.h"
#include "orvel/LogChannel.h"
#include "orvel/LogFile.h"

namespace orvel {
namespace {

// For a section, text is the channel name; for a value, it is an optional sign followed by digits
// or "*".
struct Token
{
    enum Kind
    {
        end,
        comment,
        directive,
        section,
        word,
        value,
        unknown
    };
    explicit Token(Kind kind = end, std::string text = {}) : kind(kind), text(std::move(text)) {}
    Kind kind = end;
    std::string text;
    int kinds = 0; // of a word: the severity bit it selects
};

class Tokenizer
{
public:
    explicit Tokenizer(std::istream& in) : in_(in) {}

    Token next()
    {
        skip_space();
        int c = in_.get();
        if (c == EOF)
            return Token();
        switch (c) {
        case ';':
            return Token(Token::comment, rest_of_line());
        case '/':
            if (in_.get() == '/')
                return Token(Token::comment, rest_of_line());
            return Token(Token::unknown);
        case '#':
            while (std::isalpha(in_.peek()))
                in_.get();
            // The directive's name and the blanks after it are dropped; only the rest of the line
            // becomes the token's text.
            while (in_.peek() == ' ' || in_.peek() == '\t')
                in_.get();
            return Token(Token::directive, rest_of_line());
        case '[':
            return section();
        case 'e':
            return word(log_errors);
        case 'w':
            return word(log_warnings);
        case 'i':
            return word(log_infos);
        case '*':
            // A star without a sign means the same as "+*".
            return Token(Token::value, "+*");
        case '=':
            return value_after_equals();
        case '+':
        case '-': {
            // Blanks may stand between sign and number, so "- 4" reads as "-4"; for the same
            // reason "+ =" throws just as "+=" does.
            skip_space();
            if (in_.peek() == '=')
                throw Exception("NOT IMPLEMENTED");
            // A lone sign at the end of the text ends the tokens instead of counting as a value.
            if (in_.peek() == EOF)
                return Token();
            return signed_value(static_cast<char>(c));
        }
        default:
            return Token(Token::unknown);
        }
    }

private:
    void skip_space()
    {
        while (in_.peek() != EOF && std::isspace(in_.peek()))
            in_.get();
    }

    std::string rest_of_line()
    {
        std::string line;
        // The line end itself is left in the stream, where the next skip_space takes it.
        for (int c = in_.peek(); c != EOF && c != '\n'; c = in_.peek())
            line += static_cast<char>(in_.get());
        return line;
    }

    Token word(int kinds)
    {
        // The first letter has already chosen the severity, so the others are swallowed unchecked:
        // "e" and "error" give the same token.
        while (std::isalpha(in_.peek()))
            in_.get();
        Token t{Token::word};
        t.kinds = kinds;
        return t;
    }

    char escaped(int c)
    {
        switch (c) {
        case 'a':
            return 7;
        case 'b':
            return 8;
        case 'f':
            return 12;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'v':
            return 11;
        default:
            return static_cast<char>(c);
        }
    }

    // Appends c, or the character an escape stands for; false at the end of input.
    bool append(std::string& name, int c)
    {
        if (c == '\\') {
            c = in_.get();
            if (c == EOF)
                return false;
            name += escaped(c);
        } else {
            name += static_cast<char>(c);
        }
        return true;
    }

    // Blanks before the name are skipped, but in an unquoted name those before the bracket belong
    // to it: "[ io ]" names "io ". An escape keeps a closing character in the name, so "[a\]b]"
    // names "a]b".
    Token section()
    {
        skip_space();
        Token t{Token::section};
        int first = in_.get();
        if (first == EOF)
            return t;
        if (first == '"' || first == '\'') {
            for (int c = in_.get(); c != EOF && c != first && c != ']'; c = in_.get())
                if (!append(t.text, c))
                    break;
            // After the closing quote, blanks and then the closing bracket are taken.
            skip_space();
            in_.get();
            return t;
        }
        if (!append(t.text, first))
            return t;
        for (int c = in_.get(); c != EOF && c != ']'; c = in_.get())
            if (!append(t.text, c))
                break;
        return t;
    }

    Token value_after_equals()
    {
        skip_space();
        char sign = 0;
        if (in_.peek() == '+' || in_.peek() == '-') {
            sign = static_cast<char>(in_.get());
            skip_space();
        }
        return signed_value(sign);
    }

    // The rest of a value once its sign (0 for none) is known.
    Token signed_value(char sign)
    {
        Token t{Token::value};
        if (sign)
            t.text = sign;
        if (in_.peek() == '*') {
            in_.get();
            t.text = std::string(1, sign == '-' ? '-' : '+') + "*";
        } else if (std::isdigit(in_.peek())) {
            while (std::isdigit(in_.peek()))
                t.text += static_cast<char>(in_.get());
        } else {
            // A sign with neither a digit nor a star behind it counts as the star form, so "-"
            // before a word becomes "-*".
            t.text += "*";
        }
        return t;
    }

    std::istream& in_;
};

int32_t value_of(const std::string& text)
{
    if (text.size() == 2 && text[1] == '*')
        return text[0] == '-' ? -2147483647 : 2147483647;
    int64_t v = 0;
    bool negative = !text.empty() && text[0] == '-';
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            continue;
        v = v * 10 + (c - '0');
        // Clamping after each digit keeps the next multiplication within 64 bits, however long the
        // number is. The result stays between -2147483647 and 2147483647, so negating it cannot
        // overflow.
        if (v > INT32_MAX)
            v = INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

// A positive value only raises thresholds and a negative one only lowers them. On a fully open
// filter "=3" therefore changes nothing, while after "-*" it lifts the threshold from -1 to 3.
// "-6" leaves at most 5.
void apply_value(LogFilter& filter, int kinds, int32_t v)
{
    if (v > 0) {
        filter.enable_up_to(kinds, v);
    } else if (v == 0) {
        // Zero sets the threshold exactly: the first call brings it to -1 or below, and the second
        // raises it to 0.
        filter.disable_from(kinds, 0);
        filter.enable_up_to(kinds, 0);
    } else if (v == -2147483647) {
        // The star form caps the threshold at -1, which stops messages of level 0 and above;
        // negative levels can still pass.
        filter.disable_from(kinds, 0);
    } else {
        filter.disable_from(kinds, -v);
    }
}

} // namespace

void apply_log_levels(std::istream& text)
{
    Tokenizer tokens(text);
    std::string current;
    Token previous;
    for (Token t = tokens.next(); t.kind != Token::end; t = tokens.next()) {
        if (t.kind == Token::section) {
            current = t.text;
            if (current != "*" && current != "!")
                log_filter(current);
        } else if (t.kind == Token::value) {
            // Held over the lookup, the change and the reset, so no other thread changes the
            // registry in between. The calls inside take the same lock again, which works because
            // it is re-entrant.
            LogLockGuard guard;
            // A word governs just the value right after it: in "error =3 -5" the 3 is for errors,
            // and the -5 applies to all three severities.
            int kinds = previous.kind == Token::word ? previous.kinds : log_all_kinds;
            apply_value(*log_filter(current), kinds, value_of(t.text));
            // Each value under "*" is copied over all entries, so named sections earlier in the
            // file lose their settings and later ones start from the new default.
            if (current == "*")
                reset_log_filters_to_default();
        }
        if (t.kind != Token::comment)
            previous = t;
    }
}

void LogChannel::load_levels()
{
    LogSuspension quiet;
    PathBuffer name;
    module_file_name(name, ".log.ini");
    File file;
    // Without a level file the filters stay as they are.
    if (!File::open_placed(file, name.c_str(), AbstractFile::in))
        return;
    // The buffer works on the handle of file, which is declared earlier and so is destroyed after
    // it.
    io::FileBuf buffer(file.handle(), AbstractFile::in);
    std::istream in(&buffer);
    apply_log_levels(in);
}

} // namespace orvel
