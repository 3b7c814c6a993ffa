/*
 * Turns JSON text into a tree of FaceJson values, or into one error message that gives a line and
 * a column. FaceJson::parse runs a Reader over the text: document() calls readValue(), which picks
 * a reader by the next character and recurses through readObject() and readArray(). These share a
 * single cursor, `position`, and every failure goes through fail(), which reads the cursor to say
 * where, so the cursor has to be put on the culprit before fail() is called. The `of...` functions
 * build the values, and items(), members() and find() look into them without a check of the kind
 * first.
 */
#include "FaceJson.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace
{
// A single-use recursive descent parser. Each read function starts with the cursor on the first
// character of its construct and, on success, leaves it just past the last one. On false, the
// error is already set and the result may be half written.
class Reader
{
public:
    // Keeps only a view, so the characters must outlive the reader.
    explicit Reader (std::string_view textToRead)
        : text (textToRead)
    {
    }

    bool document (FaceJson& result)
    {
        // A byte order mark is not JSON text; a UTF-8 one is refused like any other stray byte.
        skipSpace();

        if (! readValue (result, 0))
            return false;

        // Only white space may follow the value: `1 2` reads the 1, then fails at the 2.
        skipSpace();

        if (position != text.size())
            return fail ("text after the value");

        return true;
    }

    std::string error;

private:
    // Always returns false, so callers can write `return fail (...)`. The first reason recorded
    // stays.
    bool fail (const char* reason)
    {
        if (! error.empty())
            return false;

        auto line = 1, column = 1;

        for (size_t i = 0; i < position && i < text.size(); ++i)
        {
            // UTF-8 continuation bytes (10xxxxxx) are not counted, so a character of several bytes
            // advances the column by one.
            if (text[i] == '\n')
            {
                ++line;
                column = 1;
            }
            else if ((static_cast<unsigned char> (text[i]) & 0xc0) != 0x80)
            {
                ++column;
            }
        }

        error = "line " + std::to_string (line) + ", column " + std::to_string (column) + ": " + reason;
        return false;
    }

    bool atEnd() const noexcept { return position >= text.size(); }
    // Gives '\0' at the end so that callers can compare without a bounds check. A NUL byte in the
    // text looks the same, so where the difference matters atEnd() is asked first.
    char peek() const noexcept { return atEnd() ? '\0' : text[position]; }

    void skipSpace() noexcept
    {
        while (! atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++position;
    }

    bool literal (std::string_view word)
    {
        // substr() shortens itself near the end of the text, so a cut-off word such as `tru`
        // compares unequal instead of reading past the end.
        if (text.substr (position, word.size()) != word)
            return fail ("not a JSON value");

        position += word.size();
        return true;
    }

    // `depth` is the number of arrays and objects already open around this value.
    bool readValue (FaceJson& result, int depth)
    {
        if (atEnd())
            return fail ("the text ends where a value should be");

        switch (peek())
        {
            case '{':
                return readObject (result, depth);
            case '[':
                return readArray (result, depth);
            case '"':
            {
                std::string s;

                if (! readString (s))
                    return false;

                result = FaceJson::ofString (std::move (s));
                return true;
            }
            case 't':
                result = FaceJson::ofBoolean (true);
                return literal ("true");
            case 'f':
                result = FaceJson::ofBoolean (false);
                return literal ("false");
            case 'n':
                result = FaceJson();
                return literal ("null");
            default:
                return readNumber (result);
        }
    }

    bool readObject (FaceJson& result, int depth)
    {
        // The outermost container has depth 0, so maxDepth nested containers pass and one more is
        // refused. This bounds the recursion, and with it the stack, whatever the text holds.
        if (depth >= FaceJson::maxDepth)
            return fail ("nested too deeply");

        ++position; // {
        std::vector<FaceJson::Member> members;
        skipSpace();

        if (peek() == '}')
        {
            ++position;
            result = FaceJson::ofObject (std::move (members));
            return true;
        }

        for (;;)
        {
            skipSpace();

            // The empty object has returned already, so a closing brace here can only come after a
            // comma.
            if (peek() != '"')
                return fail (peek() == '}' ? "a comma before the closing brace"
                                           : "an object's name must be a string");

            std::string name;
            const auto nameStart = position;

            if (! readString (name))
                return false;

            for (const auto& member : members)
                if (member.first == name)
                {
                    // Back to the opening quote of the second name, so that the error points there
                    // and not past it.
                    position = nameStart;
                    return fail ("a name given twice in one object");
                }

            skipSpace();

            if (peek() != ':')
                return fail ("a colon should follow the name");

            ++position;
            skipSpace();
            FaceJson item;

            if (! readValue (item, depth + 1))
                return false;

            members.emplace_back (std::move (name), std::move (item));
            skipSpace();

            if (peek() == ',')
            {
                ++position;
                continue;
            }

            if (peek() == '}')
            {
                ++position;
                result = FaceJson::ofObject (std::move (members));
                return true;
            }

            return fail ("a comma or a closing brace should follow the value");
        }
    }

    bool readArray (FaceJson& result, int depth)
    {
        if (depth >= FaceJson::maxDepth)
            return fail ("nested too deeply");

        ++position; // [
        std::vector<FaceJson> items;
        skipSpace();

        if (peek() == ']')
        {
            ++position;
            result = FaceJson::ofArray (std::move (items));
            return true;
        }

        for (;;)
        {
            skipSpace();

            // Checked before readValue(), which would call the bracket "not a JSON value" and hide
            // the stray comma.
            if (peek() == ']')
                return fail ("a comma before the closing bracket");

            FaceJson item;

            if (! readValue (item, depth + 1))
                return false;

            items.push_back (std::move (item));
            skipSpace();

            if (peek() == ',')
            {
                ++position;
                continue;
            }

            if (peek() == ']')
            {
                ++position;
                result = FaceJson::ofArray (std::move (items));
                return true;
            }

            return fail ("a comma or a closing bracket should follow the value");
        }
    }

    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // Walks the JSON number grammar first and converts afterwards, so forms such as `+1`, `.5` or
    // `1.` never reach the conversion.
    bool readNumber (FaceJson& result)
    {
        const auto start = position;

        if (peek() == '-')
            ++position;

        // A leading zero stands alone: for `01` only the 0 is taken, and the 1 left over makes the
        // caller fail.
        if (peek() == '0')
            ++position;
        else if (isDigit (peek()))
            while (isDigit (peek()))
                ++position;
        else
        {
            position = start;
            return fail ("not a JSON value");
        }

        if (peek() == '.')
        {
            ++position;

            if (! isDigit (peek()))
                return fail ("a digit should follow the decimal point");

            while (isDigit (peek()))
                ++position;
        }

        if (peek() == 'e' || peek() == 'E')
        {
            ++position;

            if (peek() == '+' || peek() == '-')
                ++position;

            if (! isDigit (peek()))
                return fail ("a digit should follow the exponent");

            while (isDigit (peek()))
                ++position;
        }

        // The grammar is checked above; the conversion itself ignores the locale.
        std::istringstream stream (std::string (text.substr (start, position - start)));
        stream.imbue (std::locale::classic());
        double number = 0.0;
        stream >> number;

        // A number like 1e999 matches the grammar but has no finite double. The cursor goes back
        // so that the error names the number's start.
        if (stream.fail() || ! std::isfinite (number))
        {
            position = start;
            return fail ("a number too large for a double");
        }

        result = FaceJson::ofNumber (number);
        return true;
    }

    bool hexDigits (unsigned& code)
    {
        code = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto c = peek();
            unsigned digit;

            if (c >= '0' && c <= '9')
                digit = (unsigned) (c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = (unsigned) (c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = (unsigned) (c - 'A' + 10);
            else
                return fail ("\\u should be followed by four hex digits");

            code = code * 16 + digit;
            ++position;
        }

        return true;
    }

    // The lead byte tells the length and each later byte carries six bits: 0xe9 becomes 0xc3 0xa9.
    // Surrogates must be ruled out or combined by the caller, as nothing is checked here.
    static void appendUtf8 (std::string& out, unsigned code)
    {
        if (code < 0x80)
        {
            out += (char) code;
        }
        else if (code < 0x800)
        {
            out += (char) (0xc0 | (code >> 6));
            out += (char) (0x80 | (code & 0x3f));
        }
        else if (code < 0x10000)
        {
            out += (char) (0xe0 | (code >> 12));
            out += (char) (0x80 | ((code >> 6) & 0x3f));
            out += (char) (0x80 | (code & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (code >> 18));
            out += (char) (0x80 | ((code >> 12) & 0x3f));
            out += (char) (0x80 | ((code >> 6) & 0x3f));
            out += (char) (0x80 | (code & 0x3f));
        }
    }

    // One UTF-8 sequence at `position`, well formed (shortest form, no surrogates, at most U+10FFFF).
    bool utf8Sequence (std::string& out)
    {
        const auto lead = static_cast<unsigned char> (peek());
        int extra;
        unsigned code, lowest;

        // 0xc0 and 0xc1 could only start overlong two-byte forms, and leads above 0xf4 only codes
        // past U+10FFFF, so both are refused at once. `lowest` is the smallest code that needs
        // this length.
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1, code = lead & 0x1fu, lowest = 0x80;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2, code = lead & 0x0fu, lowest = 0x800;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3, code = lead & 0x07u, lowest = 0x10000;
        else
            return fail ("text that is not UTF-8");

        if (position + (size_t) extra >= text.size())
            return fail ("text that is not UTF-8");

        for (int i = 1; i <= extra; ++i)
        {
            const auto next = static_cast<unsigned char> (text[position + (size_t) i]);

            if ((next & 0xc0) != 0x80)
                return fail ("text that is not UTF-8");

            code = (code << 6) | (next & 0x3fu);
        }

        // Catches what the lead byte alone can't: e0 80 80 decodes to 0, below 0x800; ed a0 80 is
        // the surrogate 0xd800; f4 90 80 80 is 0x110000.
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail ("text that is not UTF-8");

        out.append (text.substr (position, (size_t) extra + 1));
        position += (size_t) extra + 1;
        return true;
    }

    // Appends the decoded text to `out`, with the cursor starting on the opening quote.
    bool readString (std::string& out)
    {
        ++position; // "

        for (;;)
        {
            if (atEnd())
                return fail ("a string without its closing quote");

            const auto c = peek();

            if (c == '"')
            {
                ++position;
                return true;
            }

            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and pass for control characters.
            if (static_cast<unsigned char> (c) < 0x20)
                return fail ("a control character in a string");

            if (static_cast<unsigned char> (c) >= 0x80)
            {
                if (! utf8Sequence (out))
                    return false;

                continue;
            }

            ++position;

            if (c != '\\')
            {
                out += c;
                continue;
            }

            const auto escaped = peek();
            ++position;

            switch (escaped)
            {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                {
                    unsigned code;

                    if (! hexDigits (code))
                        return false;

                    if (code >= 0xdc00 && code <= 0xdfff)
                        return fail ("a lone low surrogate");

                    if (code >= 0xd800 && code <= 0xdbff)
                    {
                        unsigned low;

                        if (peek() != '\\' || position + 1 >= text.size() || text[position + 1] != 'u')
                            return fail ("a high surrogate without its low one");

                        position += 2;

                        if (! hexDigits (low))
                            return false;

                        if (low < 0xdc00 || low > 0xdfff)
                            return fail ("a high surrogate without its low one");

                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    }

                    appendUtf8 (out, code);
                    break;
                }
                default:
                    // Steps back onto the character after the backslash, so the error points at
                    // it.
                    --position;
                    return fail ("an unknown escape in a string");
            }
        }
    }

    std::string_view text;
    size_t position = 0;
};

// An empty list that lives as long as the program, so items() can return a reference even for
// values that hold no array.
const std::vector<FaceJson>& noItems()
{
    static const std::vector<FaceJson> none;
    return none;
}

const std::vector<FaceJson::Member>& noMembers()
{
    static const std::vector<FaceJson::Member> none;
    return none;
}
} // namespace

FaceJson FaceJson::parse (std::string_view text, std::string& error)
{
    Reader reader (text);
    FaceJson result;

    // A failed parse returns a default value, the same as the text `null` gives, so callers must
    // look at `error` to tell the two apart. Success leaves it empty.
    if (! reader.document (result))
    {
        error = reader.error;
        return {};
    }

    error.clear();
    return result;
}

FaceJson FaceJson::ofBoolean (bool value)
{
    FaceJson json;
    json.kind = Type::boolean;
    json.flag = value;
    return json;
}

FaceJson FaceJson::ofNumber (double number)
{
    FaceJson json;
    json.kind = Type::number;
    json.value = number;
    return json;
}

FaceJson FaceJson::ofString (std::string value)
{
    FaceJson json;
    json.kind = Type::string;
    json.text = std::move (value);
    return json;
}

FaceJson FaceJson::ofArray (std::vector<FaceJson> items)
{
    FaceJson json;
    json.kind = Type::array;
    // The list is const once built.
    json.array = std::make_shared<const std::vector<FaceJson>> (std::move (items));
    return json;
}

FaceJson FaceJson::ofObject (std::vector<Member> members)
{
    FaceJson json;
    json.kind = Type::object;
    json.object = std::make_shared<const std::vector<Member>> (std::move (members));
    return json;
}

// A value of another kind gives an empty list, just as an empty array does. The reference points
// into this value's storage, so don't keep it longer than the value.
const std::vector<FaceJson>& FaceJson::items() const noexcept
{
    return array != nullptr ? *array : noItems();
}

const std::vector<FaceJson::Member>& FaceJson::members() const noexcept
{
    return object != nullptr ? *object : noMembers();
}

// Null means that the name is absent or that this is no object; a member whose value is JSON null
// still gives a pointer. The search is linear and returns the first match.
const FaceJson* FaceJson::find (std::string_view name) const noexcept
{
    for (const auto& member : members())
        if (member.first == name)
            return &member.second;

    return nullptr;
}
