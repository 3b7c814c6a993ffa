// The face's JSON reader: what it reads, and every kind of malformed text refused with where and
// why, including the ones a lenient reader lets through.

#include "FaceJson.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// For text that must parse: success is recognised by an empty error. The check is a non-fatal
// EXPECT because gtest's ASSERT macros need a function returning void, so the caller still gets a
// value after a failure.
FaceJson parsed (const std::string& text)
{
    std::string error;
    auto value = FaceJson::parse (text, error);
    EXPECT_EQ (error, "") << text;
    return value;
}
} // namespace

TEST (FaceJson, ReadsEveryKindOfValue)
{
    const auto value = parsed (
        " {\"n\": -12.5e1, \"z\": 0, \"t\": true, \"f\": false, \"null\": null,\n"
        "   \"s\": \"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\u00fc\", \"a\": [1, [], {}]}\r\n");
    // These two are fatal because the lines below index the members and dereference what find
    // returns.
    ASSERT_TRUE (value.isObject());
    ASSERT_EQ (value.members().size(), 7u);
    EXPECT_EQ (value.members()[0].first, "n"); // in the order written
    EXPECT_EQ (value.find ("n")->number(), -125.0);
    EXPECT_EQ (value.find ("z")->number(), 0.0);
    EXPECT_TRUE (value.find ("t")->boolean());
    EXPECT_EQ (value.find ("f")->type(), FaceJson::Type::boolean);
    EXPECT_FALSE (value.find ("f")->boolean());
    EXPECT_TRUE (value.find ("null")->isNull());
    // The surrogate pair must join into one code point: 0x10000 + (0x3d << 10) + 0x200 = 0x1F600,
    // four bytes in UTF-8, not two three-byte halves.
    EXPECT_EQ (value.find ("s")->string(), "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80\xc3\xbc");
    const auto& items = value.find ("a")->items();
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].number(), 1.0);
    EXPECT_TRUE (items[1].isArray() && items[1].items().empty());
    EXPECT_TRUE (items[2].isObject() && items[2].members().empty());
    // An absent name gives a null pointer, which differs from a name whose value is JSON null:
    // that one gives a value for which isNull holds.
    EXPECT_EQ (value.find ("missing"), nullptr);
    EXPECT_EQ (items[0].find ("n"), nullptr); // not an object
}

TEST (FaceJson, NumbersAreReadToTheNearestDouble)
{
    // The compiler's own literals are the reference, and the comparison is exact, so a result one
    // bit off fails. The thirty-digit row is too big for a 64-bit integer, and the E-308 row is
    // the smallest normal double.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        { "0.1", 0.1 },
        { "253.0", 253.0 },
        { "-0", -0.0 },
        { "1e308", 1e308 },
        { "2.2250738585072014E-308", 2.2250738585072014e-308 },
        { "123456789012345678901234567890", 123456789012345678901234567890.0 },
        { "1E+2", 100.0 },
        { "1e-2", 0.01 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parsed (c.text).number(), c.value) << c.text;
}

// Lines and columns count from 1. A bad value or number out of range is reported where it starts,
// but a missing piece where it was expected: "[1.]" gives column 4, the bracket standing in the
// digit's place. In "[01]" the zero is already a whole number, so the 1 at column 3 is what gets
// refused.
TEST (FaceJson, RefusesMalformedTextSayingWhereAndWhy)
{
    // The text is a std::string so that a row can hold a NUL byte; that row passes its length of
    // 4, since a bare literal would end at the NUL. The last row opens one array more than
    // allowed, and the error points at that extra bracket.
    const struct
    {
        std::string text, error;
    } cases[] = {
        { "", "line 1, column 1: the text ends where a value should be" },
        { "   ", "line 1, column 4: the text ends where a value should be" },
        { "{\"a\": 1,}", "line 1, column 9: a comma before the closing brace" },
        { "[1, 2,]", "line 1, column 7: a comma before the closing bracket" },
        { "[1 2]", "line 1, column 4: a comma or a closing bracket should follow the value" },
        { "{\"a\" 1}", "line 1, column 6: a colon should follow the name" },
        { "{a: 1}", "line 1, column 2: an object's name must be a string" },
        { "{\"a\": 1 \"b\": 2}", "line 1, column 9: a comma or a closing brace should follow the value" },
        { "{\"a\": 1, \"a\": 2}", "line 1, column 10: a name given twice in one object" },
        { "{\"a\": 1} x", "line 1, column 10: text after the value" },
        { "{\"a\": 1}{}", "line 1, column 9: text after the value" },
        { "// note\n{}", "line 1, column 1: not a JSON value" },
        { "{\n  \"a\": /* note */ 1}", "line 2, column 8: not a JSON value" },
        { "[NaN]", "line 1, column 2: not a JSON value" },
        { "[Infinity]", "line 1, column 2: not a JSON value" },
        { "[-Infinity]", "line 1, column 2: not a JSON value" },
        { "[tru]", "line 1, column 2: not a JSON value" },
        { "[nul]", "line 1, column 2: not a JSON value" },
        { "['a']", "line 1, column 2: not a JSON value" },
        { "[+1]", "line 1, column 2: not a JSON value" },
        { "[01]", "line 1, column 3: a comma or a closing bracket should follow the value" },
        { "[.5]", "line 1, column 2: not a JSON value" },
        { "[1.]", "line 1, column 4: a digit should follow the decimal point" },
        { "[1e]", "line 1, column 4: a digit should follow the exponent" },
        { "[0x10]", "line 1, column 3: a comma or a closing bracket should follow the value" },
        { "[1e400]", "line 1, column 2: a number too large for a double" },
        { "[-1e400]", "line 1, column 2: a number too large for a double" },
        { "\"abc", "line 1, column 5: a string without its closing quote" },
        { "\"a\tb\"", "line 1, column 3: a control character in a string" },
        { "\"a\nb\"", "line 1, column 3: a control character in a string" },
        { "\"\\x41\"", "line 1, column 3: an unknown escape in a string" },
        { "\"\\u12\"", "line 1, column 6: \\u should be followed by four hex digits" },
        { "\"\\udc00\"", "line 1, column 8: a lone low surrogate" },
        { "\"\\ud800\"", "line 1, column 8: a high surrogate without its low one" },
        { "\"\\ud800\\u0041\"", "line 1, column 14: a high surrogate without its low one" },
        { "\"\xff\"", "line 1, column 2: text that is not UTF-8" },
        { "\"\xc3\"", "line 1, column 2: text that is not UTF-8" },
        { "\"\xc0\xaf\"", "line 1, column 2: text that is not UTF-8" },         // overlong
        { "\"\xed\xa0\x80\"", "line 1, column 2: text that is not UTF-8" },     // a surrogate
        { "\"\xf4\x90\x80\x80\"", "line 1, column 2: text that is not UTF-8" }, // past U+10FFFF
        { "\xef\xbb\xbf{}", "line 1, column 1: not a JSON value" },             // a byte order mark
        { std::string ("[1\0]", 4),
          "line 1, column 3: a comma or a closing bracket should follow the value" },
        { std::string (FaceJson::maxDepth + 1, '[') + std::string (FaceJson::maxDepth + 1, ']'),
          "line 1, column 65: nested too deeply" },
    };

    for (const auto& c : cases)
    {
        // Starting from a non-empty text shows that parse really writes the error.
        std::string error = "unset";
        const auto value = FaceJson::parse (c.text, error);
        EXPECT_EQ (error, c.error) << c.text;
        // A refused text yields null, never the part read so far. Since the text "null" also gives
        // a null value, only the error tells the two apart.
        EXPECT_TRUE (value.isNull()) << c.text;
    }
}

TEST (FaceJson, NestsToItsDepthLimit)
{
    // The deepest text still accepted, one level short of the last row in the malformed cases.
    const auto deepest = std::string (FaceJson::maxDepth, '[') + std::string (FaceJson::maxDepth, ']');
    auto value = parsed (deepest);

    // Counting starts at 1 because the parsed value is itself the first level; maxDepth - 1
    // descents therefore end at the innermost array, which is empty.
    for (int depth = 1; depth < FaceJson::maxDepth; ++depth)
    {
        ASSERT_EQ (value.items().size(), 1u) << depth;
        // The source lives inside the value being overwritten, so assignment must not release the
        // old contents before it has taken the child.
        value = value.items()[0]; // a value given its own member keeps it
    }

    EXPECT_TRUE (value.isArray() && value.items().empty());
}
