#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** A JSON value, as the face's manifest holds them, read by a strict reader: RFC 8259 text in
    UTF-8 and nothing else (no comments, no trailing commas, no NaN, no duplicate names in an
    object, no nesting deeper than maxDepth). Anything else is refused with the place and the reason,
    so a hand-edited manifest says what is wrong with it instead of drawing a face from half of it. */
class FaceJson final
{
public:
    enum class Type
    {
        null,
        boolean,
        number,
        string,
        array,
        object
    };

    using Member = std::pair<std::string, FaceJson>;

    static constexpr int maxDepth = 64;

    /** The value the whole text holds; on failure a null value and `error` says why
        ("line 3, column 7: a comma before the closing brace"). */
    static FaceJson parse (std::string_view text, std::string& error);

    FaceJson() = default;
    FaceJson (const FaceJson&) = default;
    FaceJson (FaceJson&&) noexcept = default;
    ~FaceJson() = default;

    /** By copy and swap, so that a value may be given one of its own members. */
    FaceJson& operator= (FaceJson other) noexcept
    {
        std::swap (kind, other.kind);
        std::swap (flag, other.flag);
        std::swap (value, other.value);
        text.swap (other.text);
        array.swap (other.array);
        object.swap (other.object);
        return *this;
    }
    static FaceJson ofBoolean (bool value);
    static FaceJson ofNumber (double value);
    static FaceJson ofString (std::string value);
    static FaceJson ofArray (std::vector<FaceJson> items);
    static FaceJson ofObject (std::vector<Member> members);

    Type type() const noexcept { return kind; }
    bool isNull() const noexcept { return kind == Type::null; }
    bool isNumber() const noexcept { return kind == Type::number; }
    bool isObject() const noexcept { return kind == Type::object; }
    bool isArray() const noexcept { return kind == Type::array; }

    bool boolean() const noexcept { return flag; }
    double number() const noexcept { return value; }
    const std::string& string() const noexcept { return text; }
    const std::vector<FaceJson>& items() const noexcept;
    const std::vector<Member>& members() const noexcept;

    /** The member called `name` of an object, or nullptr (also for anything but an object). */
    const FaceJson* find (std::string_view name) const noexcept;

private:
    Type kind = Type::null;
    bool flag = false;
    double value = 0.0;
    std::string text;
    // Shared: a copy of a parsed manifest costs nothing, and nothing changes a value once read.
    std::shared_ptr<const std::vector<FaceJson>> array;
    std::shared_ptr<const std::vector<Member>> object;
};
