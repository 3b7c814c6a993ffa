// The face part's strict JSON reader and its layout, with no framework: whatever the text, it is
// either refused with a place and a reason and nothing read, or read into values that, written
// out again as JSON, read back as the same values; the layout read from it never fails.

#include "FaceLayout.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Parses the fuzzer's bytes as JSON and checks the result for consistency with itself. A refused
// text ends the run once its error is checked. An accepted value is written out, parsed again and
// written once more, and the two written texts must match. The same value then fills a manifest,
// and the layout built from it is checked against that manifest.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
void writeString (const std::string& text, std::string& out)
{
    out += '"';

    // Where char is signed, bytes from 0x80 up are negative; the cast below keeps them out of the
    // control-character branch, so UTF-8 passes through unchanged.
    for (const auto c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if ((unsigned char) c < 0x20)
        {
            char escape[8];
            std::snprintf (escape, sizeof escape, "\\u%04x", (unsigned) (unsigned char) c);
            out += escape;
        }
        else
        {
            out += c;
        }
    }

    out += '"';
}

void write (const FaceJson& value, std::string& out)
{
    switch (value.type())
    {
        case FaceJson::Type::null:
            out += "null";
            return;
        case FaceJson::Type::boolean:
            out += value.boolean() ? "true" : "false";
            return;
        case FaceJson::Type::number:
        {
            char number[32];
            // Seventeen significant digits bring a double back exactly: 0.1 goes out as
            // 0.10000000000000001. The longest such text has 24 characters, so the buffer holds
            // it.
            std::snprintf (number, sizeof number, "%.17g", value.number());
            out += number;
            return;
        }
        case FaceJson::Type::string:
            writeString (value.string(), out);
            return;
        case FaceJson::Type::array:
        {
            out += '[';
            auto first = true;
            for (const auto& item : value.items())
            {
                out += first ? "" : ",";
                first = false;
                write (item, out);
            }
            out += ']';
            return;
        }
        case FaceJson::Type::object:
        {
            out += '{';
            auto first = true;
            for (const auto& [name, item] : value.members())
            {
                out += first ? "" : ",";
                first = false;
                writeString (name, out);
                out += ':';
                write (item, out);
            }
            out += '}';
            return;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string text (reinterpret_cast<const char*> (data), size);
    std::string error;
    const auto value = FaceJson::parse (text, error);

    // The error tells failure from success, not the value: the text null also parses to a null
    // value, with no error.
    if (! error.empty())
    {
        FUZZ_CHECK (value.isNull());
        FUZZ_CHECK (error.rfind ("line ", 0) == 0);
        return 0;
    }

    std::string written;
    write (value, written);
    std::string again;
    const auto reread = FaceJson::parse (written, again);
    FUZZ_CHECK (again.empty());
    std::string rewritten;
    write (reread, rewritten);
    // The input itself is not compared, as its spacing and number forms may differ: 1.0 is written
    // as 1 both times.
    FUZZ_CHECK (rewritten == written);

    FaceManifest manifest;
    // The value need not be an object here: a bare 3 gets this far too.
    manifest.add (value);
    const auto layout = FaceLayout::from (manifest);
    FUZZ_CHECK (layout.designWidth >= 0 && layout.designHeight >= 0);
    FUZZ_CHECK (layout.hasLeverPivot == manifest.rect ("leverPivot").has_value());
    return 0;
}
