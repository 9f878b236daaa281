// The archive's byte encoding: every primitive, the string length forms, the
// count forms and arrays, cut-short and hostile files, text lines, buffering.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "ArchiveFixture.h"
#include "platform/archive/Arrays.h"

using testsupport::Concat;
using testsupport::PutLE16;
using testsupport::PutLE32;
using testsupport::PutText;

// Every allocation of this test program passes here (the replacement pair
// below is malloc and free, which the compiler cannot see as a pair), so a test can check the
// largest block a load asked for.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Holds the largest size asked for since a test last set it to 0. The size is noted before malloc
// is called, so a huge request counts even when the system refuses it. It is atomic because
// operator new may run on any thread.
std::atomic<size_t> g_largestAllocation { 0 };
}

void* operator new(size_t size)
{
    size_t seen = g_largestAllocation.load();
    // Raises the maximum without a lock. When the exchange fails, seen is reloaded with the
    // current value, so the loop ends either when size is stored or when a value at least as large
    // is already there. With 100 stored and a request of 300, 300 goes in; a later request of 200
    // skips the loop.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) { }
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // must give a real pointer even for size 0. Hence the one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
// C++14 and later may call this sized form instead of the plain one. Both have to be replaced, so
// that a block from malloc goes back through free whichever the compiler picks.
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(ArchiveEncoding, NumbersAreLittleEndianWithoutPadding)
{
    ArchiveFile f;
    auto bytes = f.Store([](CArchive& ar) {
        // The values take 2, 4, 4, 4, 4, 8 and 1 bytes, 27 in all. The odd-sized mix would reveal
        // any alignment gap. 1.5f is 0x3FC00000, so its bytes are 00 00 C0 3F.
        ar << WORD(0x1234) << DWORD(0x89ABCDEF) << int(-2) << LONG(0x01020304) << 1.5f << 1.0 << BYTE(0x7F);
    });
    EXPECT_EQ(bytes,
        Bytes({ 0x34, 0x12, // WORD
            0xEF, 0xCD, 0xAB, 0x89, // DWORD
            0xFE, 0xFF, 0xFF, 0xFF, // int -2
            0x04, 0x03, 0x02, 0x01, // LONG
            0x00, 0x00, 0xC0, 0x3F, // float 1.5
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // double 1.0
            0x7F }));

    f.Load(bytes, [](CArchive& ar) {
        WORD w;
        DWORD d;
        int i;
        LONG l;
        float fl;
        double db;
        BYTE b;
        // The stream holds no type marks, so the reads must name the same types in the same order
        // as the writes.
        ar >> w >> d >> i >> l >> fl >> db >> b;
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(d, 0x89ABCDEFu);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(l, 0x01020304);
        EXPECT_EQ(fl, 1.5f);
        EXPECT_EQ(db, 1.0);
        EXPECT_EQ(b, 0x7F);
    });
}

TEST(ArchiveEncoding, FloatsKeepEveryBit)
{
    ArchiveFile f;
    // Values that a conversion or a comparison could spoil: one with no exact binary form,
    // negative zero, the smallest subnormal, the largest finite float and a NaN.
    const float values[] = { 0.95f, -0.0f, 1e-45f, 3.4028235e38f, std::nanf("") };
    auto bytes = f.Store([&](CArchive& ar) {
        for (float v : values)
            ar << v;
    });
    f.Load(bytes, [&](CArchive& ar) {
        for (float v : values) {
            float back;
            ar >> back;
            // The bits are compared because == would fail for the NaN, which is unequal to itself,
            // and would accept 0.0 in place of -0.0.
            EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v));
        }
    });
}

// The length prefix of each form, at and around every boundary.
TEST(ArchiveEncoding, StringLengthPrefixForms)
{
    // Lengths up to 254 take one byte. From 255 on, 0xFF is followed by a 16-bit length, and from
    // 65534 on by 0xFFFF and a 32-bit length. 65534 cannot use the 16-bit form, because 0xFFFE
    // after 0xFF marks wide text. 70000 is 0x00011170, stored as 70 11 01 00.
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    } cases[] = {
        { 0, Bytes({ 0x00 }) },
        { 1, Bytes({ 0x01 }) },
        { 254, Bytes({ 0xFE }) },
        { 255, Bytes({ 0xFF, 0xFF, 0x00 }) },
        { 256, Bytes({ 0xFF, 0x00, 0x01 }) },
        { 65533, Bytes({ 0xFF, 0xFD, 0xFF }) },
        { 65534, Bytes({ 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 }) },
        { 70000, Bytes({ 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // A repeating alphabet shows a lost or shifted byte, which a run of one letter would hide.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        ArchiveFile f;
        auto bytes = f.Store([&](CArchive& ar) { ar << CString(text); });
        std::vector<uint8_t> expected = c.prefix;
        PutText(expected, text);
        EXPECT_EQ(bytes, expected);

        CString back;
        f.Load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.str(), text);
    }
}

TEST(ArchiveEncoding, Windows1252TextIsWrittenInEightBits)
{
    ArchiveFile f;
    auto bytes = f.Store([](CArchive& ar) { ar << CString("\u20AC5 caf\u00E9 \u2013 \u0160"); });
    EXPECT_EQ(bytes, Bytes({ 0x0B, 0x80, '5', ' ', 'c', 'a', 'f', 0xE9, ' ', 0x96, ' ', 0x8A }));
}

TEST(ArchiveEncoding, EightBitStringsAreReadAsWindows1252)
{
    ArchiveFile f;
    CString back;
    // 0x81 has no character in Windows-1252. It is expected back as U+0081, so such a byte is
    // neither dropped nor replaced.
    f.Load(Bytes({ 0x04, 0x80, 0xE9, 0x9F, 0x81 }), [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, CString("\u20AC\u00E9\u0178\u0081"));
}

// Needed because std::string's fill constructor repeats a single char, while a letter such as
// U+0142 takes two bytes in UTF-8.
std::string Repeat(const std::string& text, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(ArchiveEncoding, WideFormIsReadAsTheSameText)
{
    // FF FE FF marks wide text, and a new length follows, starting again at its one-byte form. It
    // counts UTF-16 units, not bytes: 04 stands for four units, which are eight bytes. After the
    // marker 0xFFFE has no special meaning, so there it is simply the length 65534.
    struct Case {
        const char* name;
        std::vector<uint8_t> prefix; // marker and length
        std::u16string units;
        std::string text;
    } cases[] = {
        { "short", Bytes({ 0xFF, 0xFE, 0xFF, 0x04 }), u"Zo\u00EB!", "Zo\u00EB!" },
        { "word length", Bytes({ 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00 }), std::u16string(255, u'\u0142'),
            Repeat("\u0142", 255) },
        { "dword length", Bytes({ 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00 }), u"abc",
            "abc" },
        { "0xFFFE after the marker is a length", Bytes({ 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF }),
            std::u16string(65534, u'a'), std::string(65534, 'a') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = c.prefix;
        for (char16_t u : c.units)
            PutLE16(bytes, u);
        ArchiveFile f;
        CString back;
        f.Load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.str(), c.text);
    }
}

// Text that Windows-1252 cannot hold is stored in the wide form, so nothing
// typed is lost.
TEST(ArchiveEncoding, TextOutsideWindows1252SurvivesWriteAndRead)
{
    const char* texts[] = {
        "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144", // Polish
        "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", // Greek
        "\u6CD5\u5EAD\u8BB0\u5F55", // Chinese
        "witness \U0001F600 smiled", // outside the BMP
        "caf\u00E9 \u0142", // mixed
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ArchiveFile f;
        // The WORD behind the string checks where reading stopped: if the string took a byte too
        // many or too few, 0xBEEF would not come back.
        auto bytes = f.Store([&](CArchive& ar) { ar << CString(text) << WORD(0xBEEF); });
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xFE);
        EXPECT_EQ(bytes[2], 0xFF);
        CString back;
        WORD after = 0;
        f.Load(bytes, [&](CArchive& ar) { ar >> back >> after; });
        EXPECT_EQ(back.str(), text);
        EXPECT_EQ(after, 0xBEEF);
    }
}

TEST(ArchiveEncoding, WideFormBytes)
{
    ArchiveFile f;
    auto bytes = f.Store([](CArchive& ar) { ar << CString("\u0142\U0001F600"); });
    // U+1F600 lies outside the BMP and becomes the surrogate pair D83D DE00. Two characters
    // therefore give three units, and the length is 03. Each unit is stored low byte first.
    EXPECT_EQ(bytes, Bytes({ 0xFF, 0xFE, 0xFF, 0x03, 0x42, 0x01, 0x3D, 0xD8, 0x00, 0xDE }));
}

TEST(ArchiveEncoding, LongestLengthFormAcceptsOnlySmallValues)
{
    // Each part of this prefix is the escape to the next longer form: FF, then FFFF, then
    // FFFFFFFF. The eight bytes after it are the length.
    auto prefix = Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF });
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // The exception cause the load must end with, or -1 when it must succeed. The first case
        // is length 0x100000003: a reader that kept just the low half would take it for 3. The
        // third fits in 32 bits but promises far more than the single byte left, so it counts as a
        // short file rather than a bad format.
        int cause;
    } cases[] = {
        { "high half set", Concat(prefix, Bytes({ 0x03, 0, 0, 0, 0x01, 0, 0, 0 })),
            CArchiveException::genericException },
        { "negative", Concat(prefix, Bytes({ 0, 0, 0, 0, 0, 0, 0, 0x80 })),
            CArchiveException::genericException },
        { "more than the file", Concat(prefix, Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 'a' })),
            CArchiveException::endOfFile },
        { "small", Concat(prefix, Bytes({ 0x02, 0, 0, 0, 0, 0, 0, 0, 'o', 'k' })), -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveFile f;
        CString back;
        EXPECT_EQ(f.LoadFailure(c.bytes, [&](CArchive& ar) { ar >> back; }), c.cause);
        if (c.cause == -1) {
            EXPECT_EQ(back, CString("ok"));
        }
    }
}

TEST(ArchiveEncoding, CountForms)
{
    // A count up to 65534 takes two bytes. 0xFFFF announces a 32-bit count, so 65535 itself has to
    // use the long form. Unlike in string lengths, 0xFFFE is an ordinary value here.
    struct Case {
        uint64_t count;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { 0, Bytes({ 0x00, 0x00 }) },
        { 3, Bytes({ 0x03, 0x00 }) },
        { 65534, Bytes({ 0xFE, 0xFF }) },
        { 65535, Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00 }) },
        { 70000, Bytes({ 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ArchiveFile f;
        auto bytes = f.Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes);
        f.Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(ArchiveArrays, SmallArraysByteForByte)
{
    CWordArray words;
    for (WORD w : { 1, 2, 3 })
        words.Add(w);
    CStringArray strings;
    strings.Add("a");
    strings.Add("");
    // Windows-1252 has no omega, so this one element is stored in the wide form between narrow
    // ones: each string in an array picks its own form.
    strings.Add("\u03A9");
    CDWordArray emptyDwords;
    CStringArray emptyStrings;

    ArchiveFile f;
    auto bytes = f.Store([&](CArchive& ar) {
        words.Serialize(ar);
        strings.Serialize(ar);
        emptyDwords.Serialize(ar);
        emptyStrings.Serialize(ar);
    });
    EXPECT_EQ(bytes,
        Bytes({ 0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, // words
            0x03, 0x00, 0x01, 'a', 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0xA9, 0x03, // strings
            0x00, 0x00, 0x00, 0x00 }));

    // Loading replaces whatever the arrays held before.
    CWordArray words2;
    // Four elements against the three that are loaded: a load that overwrote in place without
    // shrinking would leave the fourth behind. The arrays loaded with a count of 0 also start out
    // filled, for the same reason.
    words2.Add(9);
    words2.Add(9);
    words2.Add(9);
    words2.Add(9);
    CStringArray strings2;
    strings2.Add("old");
    CDWordArray dwords2;
    dwords2.Add(5);
    CStringArray strings3;
    strings3.Add("old");
    f.Load(bytes, [&](CArchive& ar) {
        words2.Serialize(ar);
        strings2.Serialize(ar);
        dwords2.Serialize(ar);
        strings3.Serialize(ar);
    });
    EXPECT_EQ(words2, words);
    EXPECT_EQ(strings2, strings);
    EXPECT_TRUE(dwords2.IsEmpty());
    EXPECT_TRUE(strings3.IsEmpty());
}

TEST(ArchiveArrays, SeventyThousandDwords)
{
    CDWordArray values;
    for (DWORD i = 0; i < 70000; ++i)
        values.Add(i * 2654435761u);
    ArchiveFile f;
    auto bytes = f.Store([&](CArchive& ar) { values.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 6u + 4u * 70000u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
        Bytes({ 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(
        std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 14), Bytes({ 0xB1, 0x79, 0x37, 0x9E }));

    CDWordArray back;
    f.Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back, values);
}

TEST(ArchiveArrays, IndexesOutsideTheArrayThrow)
{
    CWordArray a;
    a.Add(1);
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    // The index is valid here, but the count reaches past the single element, so the whole range
    // must be checked and not just its start.
    EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
    EXPECT_THROW(a.InsertAt(2, 5), std::out_of_range);
    // Gives 7, 7, 1, and removing index 1 leaves 7, 1. That result also shows that the refused
    // calls above changed nothing.
    a.InsertAt(0, 7, 2);
    a.RemoveAt(1);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 1);
}

// One record holding every kind of field, for the cut-short test.
void StoreEveryKind(CArchive& ar)
{
    CStringArray strings;
    strings.Add("one");
    strings.Add("\u0142\u00F3d\u017A");
    CWordArray words;
    words.Add(7);
    words.Add(8);
    CDWordArray dwords;
    dwords.Add(0xDEADBEEF);
    // The three strings use the one-byte length, the 16-bit length and the wide form, so that cuts
    // also fall inside each kind of prefix.
    ar << WORD(13) << DWORD(99) << int(-5) << 0.25f << 2.5 << CString("title")
       << CString(std::string(300, 'z')) << CString("\u6CD5\u5EAD");
    strings.Serialize(ar);
    words.Serialize(ar);
    dwords.Serialize(ar);
}

// Must read in the same order as StoreEveryKind writes. The values are not checked, as the test
// asks just how the load ends.
void LoadEveryKind(CArchive& ar)
{
    WORD w;
    DWORD d;
    int i;
    float fl;
    double db;
    CString a, b, c;
    CStringArray strings;
    CWordArray words;
    CDWordArray dwords;
    ar >> w >> d >> i >> fl >> db >> a >> b >> c;
    strings.Serialize(ar);
    words.Serialize(ar);
    dwords.Serialize(ar);
}

TEST(ArchiveFailures, CutShortAtEveryPositionRaisesEndOfFile)
{
    ArchiveFile f;
    auto whole = f.Store(StoreEveryKind);
    // The uncut record has to load first: without this, a reader that failed on everything would
    // pass the loop below.
    EXPECT_EQ(f.LoadFailure(whole, LoadEveryKind), -1);
    // cut is the number of bytes kept, from none to all but the last one.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        EXPECT_EQ(f.LoadFailure(part, LoadEveryKind), CArchiveException::endOfFile) << "cut at " << cut;
    }
}

TEST(ArchiveFailures, HostileLengthsEndTheReadWithoutALargeAllocation)
{
    // Each case announces more data than follows. The string length 0xFFFFFFFF needs the
    // eight-byte form, since the 32-bit form uses that value as its escape. In the last case two
    // DWORDs need 8 bytes and 7 are there, so being short by one byte must be noticed as well.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(CArchive&)> read;
    } cases[] = {
        { "string 0x7FFFFFFF", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b' }),
            [](CArchive& ar) {
                CString s;
                ar >> s;
            } },
        { "string 0xFFFFFFFF",
            Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 }),
            [](CArchive& ar) {
                CString s;
                ar >> s;
            } },
        { "wide string 0x7FFFFFFF",
            Bytes({ 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0 }),
            [](CArchive& ar) {
                CString s;
                ar >> s;
            } },
        { "string array 0xFFFFFFFF", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 }),
            [](CArchive& ar) {
                CStringArray a;
                a.Serialize(ar);
            } },
        { "word array 0x7FFFFFFF", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0 }),
            [](CArchive& ar) {
                CWordArray a;
                a.Serialize(ar);
            } },
        { "dword array 0xFFFFFFFF", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0 }),
            [](CArchive& ar) {
                CDWordArray a;
                a.Serialize(ar);
            } },
        { "dword array one short", Bytes({ 0x02, 0x00, 1, 0, 0, 0, 2, 0, 0 }),
            [](CArchive& ar) {
                CDWordArray a;
                a.Serialize(ar);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveFile f;
        g_largestAllocation = 0;
        EXPECT_EQ(f.LoadFailure(c.bytes, c.read), CArchiveException::endOfFile);
        // Believing the announced 0x7FFFFFFF would mean a block of about 2 GiB. The limit leaves
        // room for ordinary small buffers and is far below that.
        EXPECT_LT(g_largestAllocation.load(), 64u * 1024u);
    }

    // The guard does see the allocations of a load: a 70000-element array that
    // is all there is allocated whole.
    {
        auto whole = Bytes({ 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 });
        whole.resize(whole.size() + 4 * 70000);
        ArchiveFile f;
        // Reset after whole has been built, because its own block of 280006 bytes would already
        // satisfy the lower bound checked below.
        g_largestAllocation = 0;
        CDWordArray a;
        EXPECT_EQ(f.LoadFailure(whole, [&](CArchive& ar) { a.Serialize(ar); }), -1);
        EXPECT_EQ(a.GetSize(), 70000);
        EXPECT_GE(g_largestAllocation.load(), 4u * 70000u);
    }

    // The array's previous contents are gone even when its count is refused.
    CWordArray held;
    held.Add(1);
    ArchiveFile f;
    // The count says nine words, 18 bytes, and two bytes follow.
    EXPECT_EQ(f.LoadFailure(Bytes({ 0x09, 0x00, 1, 0 }), [&](CArchive& ar) { held.Serialize(ar); }),
        CArchiveException::endOfFile);
    EXPECT_TRUE(held.IsEmpty());
}

TEST(ArchiveFailures, WrongDirectionThrows)
{
    ArchiveFile f;
    f.Load(Bytes({ 1, 0 }), [](CArchive& ar) {
        try {
            ar << WORD(1);
            // Reached just when the operator did not throw. The exception is caught inside the
            // callback, so the cause can be checked there and the callback still returns normally.
            ADD_FAILURE() << "stored into a loading archive";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
        }
    });
    f.Store([](CArchive& ar) {
        WORD w;
        try {
            ar >> w;
            ADD_FAILURE() << "loaded from a storing archive";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
        }
    });
}

TEST(ArchiveFailures, FullDiskSurfacesAsTheFilesException)
{
    CFile file;
    // On Linux this device opens normally and fails each write with "no space left", so the error
    // can first appear when buffered bytes are written out.
    ASSERT_TRUE(file.Open("/dev/full", CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    ar << DWORD(1) << CString("text"); // still in the buffer
    try {
        // The nine buffered bytes go to the file here. The file's own exception has to come
        // through with its type, since the cause codes of CArchiveException are a different set.
        ar.Close();
        FAIL() << "a full disk was reported as success";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
}

TEST(ArchiveTextLines, WriteAddsOneLineFeed)
{
    ArchiveFile f;
    auto bytes = f.Store([](CArchive& ar) {
        ar.WriteString("C:\\Rec");
        // Text lines carry no length, so an empty string leaves just its line feed.
        ar.WriteString("");
        ar.WriteString("caf\u00E9");
    });
    EXPECT_EQ(bytes, Bytes({ 'C', ':', '\\', 'R', 'e', 'c', 0x0A, 0x0A, 'c', 'a', 'f', 0xE9, 0x0A }));
}

TEST(ArchiveTextLines, ReadStopsAtLineFeedOrCarriageReturnPairOnly)
{
    // A carriage return is dropped before a line feed or at the end of the data, and kept
    // elsewhere. In "a\r\r\nb\n" the first one is followed by another carriage return and stays,
    // while the second belongs to the line end. The bytes C5 82 are valid UTF-8 and give one
    // letter; E9 before a line feed is not, and is read as Windows-1252.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        { "line feeds", "a\nbc\n", { "a", "bc" } },
        { "pairs", "a\r\nbc\r\n", { "a", "bc" } },
        { "empty line", "\n\nx\n", { "", "", "x" } },
        { "last line unended", "a\nlast", { "a", "last" } },
        { "carriage return at end", "a\r", { "a" } },
        { "a lone carriage return stays in its line", "a\rb\nc\n", { "a\rb", "c" } },
        { "the byte after a lone carriage return is kept", "a\r\r\nb\n", { "a\r", "b" } },
        { "nothing", "", {} },
        { "windows-1252", "caf\xE9\n", { "caf\u00E9" } },
        { "utf-8", "\xC5\x82\n", { "\u0142" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        ArchiveFile f;
        std::vector<std::string> lines;
        f.Load(bytes, [&](CArchive& ar) {
            CString line;
            // The return value alone tells the end: an empty line also gives an empty string, but
            // with true. line is declared outside the loop so that its state after the failed call
            // can be checked, which must be empty and not the previous line.
            while (ar.ReadString(line))
                lines.push_back(line.str());
            EXPECT_TRUE(line.IsEmpty());
        });
        EXPECT_EQ(lines, c.lines);
    }
}

// Writes reach the file a whole buffer at a time, and on Close.
TEST(ArchiveBuffering, WritesReachTheFileInWholeBuffers)
{
    ArchiveFile f;
    CFile file;
    ASSERT_TRUE(file.Open(f.path().c_str(), CFile::modeCreate | CFile::modeReadWrite));
    CArchive ar(&file, CArchive::store);
    // One byte less than the 4096-byte buffer, so nothing is written yet. The WORD then straddles
    // the edge: its low byte 02 fills the buffer, which goes out, and 01 waits for Close, giving
    // 4097.
    std::vector<uint8_t> block(4095, 0xAB);
    ar.Write(block.data(), 4095);
    EXPECT_EQ(file.GetLength(), 0u);
    ar << WORD(0x0102);
    EXPECT_EQ(file.GetLength(), 4096u);
    ar.Close();
    EXPECT_EQ(file.GetLength(), 4097u);
}

TEST(ArchiveBuffering, ArchiveDroppedWithoutCloseWritesNothing)
{
    ArchiveFile f;
    CFile file;
    ASSERT_TRUE(file.Open(f.path().c_str(), CFile::modeCreate | CFile::modeWrite));
    {
        // The inner block destroys the archive while the file stays open, so its length can still
        // be asked. Storing code therefore has to call Close, or what is still buffered is lost.
        CArchive ar(&file, CArchive::store);
        ar << DWORD(5);
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

// A closed loading archive leaves the file just after what it took, so a
// second record can be read from there.
TEST(ArchiveBuffering, ClosingALoadingArchiveReturnsUnreadBytes)
{
    ArchiveFile f;
    auto bytes = f.Store([](CArchive& ar) { ar << WORD(1) << CString("rest") << DWORD(7); });
    testsupport::WriteFileBytes(f.path(), bytes);
    CFile file;
    ASSERT_TRUE(file.Open(f.path().c_str(), CFile::modeRead));
    {
        CArchive ar(&file, CArchive::load);
        WORD w;
        ar >> w;
        ar.Close();
    }
    // The record is 2 + 5 + 4 = 11 bytes. Close has to set the position back to 2, whatever the
    // archive had read ahead, or the next archive would start past the string's length byte.
    EXPECT_EQ(file.GetPosition(), 2u);
    CArchive ar2(&file, CArchive::load);
    CString s;
    DWORD d;
    ar2 >> s >> d;
    EXPECT_EQ(s, CString("rest"));
    EXPECT_EQ(d, 7u);
}

TEST(ArchiveFile, OpenFailuresGiveTheirCause)
{
    testsupport::TempDir dir;
    // Linux itself lets a folder be opened for reading, yet accessDenied is expected for one.
    // modeCreate makes a file but not the folders above it, so a missing folder counts as
    // fileNotFound.
    struct Case {
        std::string path;
        UINT flags;
        int cause;
    } cases[] = {
        { dir.file("missing.bkm"), CFile::modeRead, CFileException::fileNotFound },
        { dir.path().string(), CFile::modeRead, CFileException::accessDenied },
        { dir.file("no/such/folder.bkm"), CFile::modeCreate | CFile::modeWrite,
            CFileException::fileNotFound },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CFile file;
        // With this argument a failed Open reports through its return value and fills in the cause
        // and the path, and the file object stays closed.
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_strFileName, CString(c.path));
        EXPECT_FALSE(file.IsOpen());
    }
}

} // namespace
