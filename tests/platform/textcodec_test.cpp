// The text codec: Windows-1252, UTF-16, the text-file rules and line ends;
// CString's formatting and ordering.
#include <gtest/gtest.h>

#include "platform/text/CString.h"
#include "platform/text/TextCodec.h"

using namespace textcodec;

namespace {

TEST(Windows1252, EveryByteComesBackUnchanged)
{
    // A std::string carries its length, so byte 0 takes part in the round trip too.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    auto back = Utf8ToWindows1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Windows1252, TableEntries)
{
    struct Case {
        uint8_t byte;
        const char* utf8;
    } cases[] = {
        { 0x80, "\u20AC" },
        { 0x8A, "\u0160" },
        { 0x8D, "\u008D" },
        { 0x92, "\u2019" },
        { 0x96, "\u2013" },
        { 0x9F, "\u0178" },
        { 0xA0, "\u00A0" },
        { 0xE9, "\u00E9" },
        { 0xFF, "\u00FF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(Windows1252ToUtf8(std::string(1, char(c.byte))), c.utf8);
    }
}

TEST(Windows1252, CharactersWithoutAPlaceAreRefused)
{
    // U+0080 and U+0099 are refused because bytes 0x80 and 0x99 already stand for other
    // characters. The last two are malformed UTF-8: a lead byte alone and an overlong zero.
    const char* texts[]
        = { "\u0142", "\u03A9", "\u6CD5", "\U0001F600", "\u0080", "\u0099", "\xC3", "\xC0\x80" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Utf8ToWindows1252(text).has_value());
    }
}

TEST(Utf8, Validity)
{
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        { "plain", true },
        { "\u00E9\u6CD5\U0001F600", true },
        { "\xC0\x80", false }, // overlong
        { "\xED\xA0\x80", false }, // surrogate
        { "\xF4\x90\x80\x80", false }, // beyond U+10FFFF
        { "\xE2\x82", false }, // cut short
        { "\x80", false },
        { "caf\xE9", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(Utf16, RoundTripAndReplacement)
{
    std::string text = "Za\u017C\u00F3\u0142\u0107 \u039A\u03B1 \u6CD5 \U0001F600";
    std::u16string wide = Utf8ToUtf16(text);
    // The last character lies beyond U+FFFF and takes two units: 0x1F600 - 0x10000 = 0xF600, which
    // splits into D83D and DE00.
    EXPECT_EQ(wide, u"Za\u017C\u00F3\u0142\u0107 \u039A\u03B1 \u6CD5 \U0001F600");
    EXPECT_EQ(Utf16ToUtf8(wide), text);

    // A high surrogate without its partner becomes one U+FFFD, and the b after it must not be
    // swallowed.
    EXPECT_EQ(Utf16ToUtf8(std::u16string { u'a', char16_t(0xD800), u'b' }), "a\uFFFDb");
    EXPECT_EQ(Utf16ToUtf8(std::u16string { char16_t(0xDC00) }), "\uFFFD");
    // The literal is split because a hex escape runs on over hex digits, and b is one.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
        u"a\uFFFDb");
}

TEST(TextFiles, DecodeAndEncode)
{
    EXPECT_EQ(DecodeTextFile("caf\xC3\xA9"), "caf\u00E9");
    // A space cannot follow E9 in UTF-8, so the whole text is read as Windows-1252.
    EXPECT_EQ(DecodeTextFile("caf\xE9 \x80"), "caf\u00E9 \u20AC");
    EXPECT_EQ(EncodeTextFile("caf\u00E9 \u20AC"), "caf\xE9 \x80");
    // One character beyond Windows-1252 keeps the whole text in UTF-8.
    EXPECT_EQ(EncodeTextFile("caf\u00E9 \u0142"), "caf\u00E9 \u0142");
    EXPECT_EQ(DecodeTextFile(EncodeTextFile("\u6CD5\u5EAD \u00E9")), "\u6CD5\u5EAD \u00E9");
}

TEST(TextFiles, LineEnds)
{
    // An LF that already has its CR gets no second one.
    EXPECT_EQ(ToCrLf("a\nb\r\nc\n\n"), "a\r\nb\r\nc\r\n\r\n");
    // A line end closes a line and does not open another, so "a\n" is one line, an empty text has
    // none and a lone CRLF gives one empty line.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        { "a\r\nb\nc", { "a", "b", "c" } },
        { "a\n", { "a" } },
        { "a\n\nb\r\n", { "a", "", "b" } },
        { "", {} },
        { "\r\n", { "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitTextLines(c.text), c.lines);
    }
}

TEST(CStringValue, FormatConcatenateCompare)
{
    CString s;
    s.Format("%d hours %d minutes", 3, 7);
    EXPECT_EQ(s, "3 hours 7 minutes");
    // Format replaces the 17 characters held before, and long output must not be cut.
    s.Format("%s", std::string(1000, 'x').c_str());
    EXPECT_EQ(s.GetLength(), 1000);

    CString path = CString("C:\\Tamberlyn") + "\\archive.af3";
    EXPECT_EQ(path, "C:\\Tamberlyn\\archive.af3");
    EXPECT_EQ("x" + CString("y"), "xy");

    // Version texts compare byte by byte.
    EXPECT_TRUE(CString("8.0.26") >= CString("7.0.34"));
    // The first byte decides: '1' is below '7', so 10 sorts before 7, unlike in number order.
    EXPECT_TRUE(CString("10.0.1") < CString("7.0.34"));
    EXPECT_TRUE(CString() < CString("a"));
    // A null pointer counts as empty text here, which a plain std::string would not allow.
    EXPECT_TRUE(CString(nullptr).IsEmpty());
}

} // namespace
