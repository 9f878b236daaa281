// Conversions between UTF-8, Windows-1252 and UTF-16, and line-end handling.
#include "platform/text/TextCodec.h"

#include <array>
#include <cstdint>

namespace textcodec {
namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Stands in for undecodable input in the UTF-16 conversions; the Windows-1252 one gives up
// instead.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at bytes[pos]; moves pos past it. Returns nothing
// for an invalid sequence (pos then moves by one byte).
std::optional<char32_t> NextCodePoint(std::string_view bytes, size_t& pos)
{
    // The cast keeps bytes from 0x80 up positive where char is signed, so the masks and ranges
    // below hold.
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t extra;
    char32_t cp;
    // The smallest code point that needs this length; a lower result is an overlong form, such as
    // C0 80 for zero, and is refused below.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // The last continuation byte sits at pos + extra and must exist: E2 82 at the end of the text
    // fails here. pos moves by one only, so 82 is then tried as a lead byte and fails too.
    if (pos + extra >= bytes.size()) {
        ++pos;
        return std::nullopt;
    }
    for (size_t i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return cp;
}

// Does not check for surrogates or values above 0x10FFFF; its callers pass neither.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points 0x80 to 0x9F go through the table as well: U+0081 finds its own entry and gives
// 0x81, while U+0080 has none and gives nothing. U+20AC is entry 0 and gives 0x80.
std::optional<uint8_t> Windows1252Byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        // NextCodePoint moves pos by at least one byte even on failure, so loops over it end.
        if (!NextCodePoint(bytes, pos))
            return false;
    }
    return true;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    // Enough for the whole result, since every code point becomes one byte.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = NextCodePoint(utf8, pos);
        if (!cp)
            return std::nullopt;
        auto b = Windows1252Byte(*cp);
        if (!b)
            return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        // 0x80 maps to U+20AC and becomes E2 82 AC; 0xE9 keeps its number and becomes C3 A9.
        AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char32_t(b));
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, pos).value_or(kReplacement);
        if (cp >= 0x10000) {
            // Leaves 20 bits, ten for each surrogate: U+1F600 gives 0xF600, then D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // A high surrogate counts only with a low one right after it. Without one it is replaced
        // alone, and the next unit is looked at in its own right on the next pass.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string DecodeTextFile(std::string_view bytes)
{
    // A single invalid sequence turns the whole text to Windows-1252; the two encodings are not
    // mixed within a file.
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string EncodeTextFile(std::string_view utf8)
{
    // Invalid UTF-8 also yields nothing here, and its bytes are then returned unchanged.
    auto narrow = Utf8ToWindows1252(utf8);
    return narrow ? *narrow : std::string(utf8);
}

std::string ToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output, so "a\n\n" becomes "a\r\n\r\n" and an existing
        // "\r\n" stays.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text gives no lines, and a final line feed adds no empty one: "a\r\n\nb\n" gives "a",
    // "" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        size_t stop = end;
        // An empty line has stop equal to start; the test then avoids reading before the line, or
        // before the text when start is 0.
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

} // namespace textcodec
