// The sound-quality record: its stored form in formats 1 to 3, checked
// against bytes written out here, and copying.
#include <gtest/gtest.h>

#include "engine/records/CSoundQualities.h"
#include "ArchiveFixture.h"

using testsupport::PutLE16;
using testsupport::PutLE32;

namespace {

using IntField = int CSoundQualities::*;

// The nineteen values in stored order.
const IntField kFields[] = {
    &CSoundQualities::m_rateIn,
    &CSoundQualities::m_widthIn,
    &CSoundQualities::m_channelsIn,
    &CSoundQualities::m_rateOut,
    &CSoundQualities::m_widthOut,
    &CSoundQualities::m_channelsOut,
    &CSoundQualities::m_formatIndex,
    &CSoundQualities::m_recordVoiceBoost,
    &CSoundQualities::m_bitrateClass,
    &CSoundQualities::m_qualityType,
    &CSoundQualities::m_micPlacement,
    &CSoundQualities::m_confirmStop,
    &CSoundQualities::m_enableUndo,
    &CSoundQualities::m_notesEnabled,
    &CSoundQualities::m_appendToFile,
    &CSoundQualities::m_noteDetails,
    &CSoundQualities::m_customType,
    &CSoundQualities::m_agcLink,
    &CSoundQualities::m_mp3Bitrate,
};

// A different value in every field, so that two fields read or written in each
// other's place show.
const int kValues[] = { 44100, 4, 2, 22050, 3, 1, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 128000 };

// Puts the two-byte format number first, then the leading valueCount entries of kValues at four
// bytes each, so format 1 with 17 values comes to 2 + 17 * 4 = 70 bytes. The caller has to pair
// format and count correctly, and the count may not exceed the nineteen entries of kValues.
std::vector<uint8_t> StreamOfFormat(int format, int valueCount)
{
    std::vector<uint8_t> b;
    PutLE16(b, format);
    for (int i = 0; i < valueCount; ++i)
        PutLE32(b, static_cast<uint32_t>(kValues[i]));
    return b;
}

// Takes the record by non-const reference because Serialize also updates m_schema when it stores.
std::vector<uint8_t> Store(CSoundQualities& q)
{
    ArchiveFile f;
    return f.Store([&](CArchive& ar) { q.Serialize(ar); });
}

TEST(SoundQualitiesRecord, ConstructedRecordByteForByte)
{
    std::vector<uint8_t> expected = Bytes({ 0x03, 0x00 });
    // The runs follow kFields: seven ones up to m_formatIndex, the VoiceBoost zero, ten ones from
    // m_bitrateClass to m_agcLink, then the MP3 bit rate, which makes 7 + 1 + 10 + 1 = 19 values.
    for (int i = 0; i < 7; ++i)
        PutLE32(expected, 1);
    PutLE32(expected, 0); // recording VoiceBoost
    for (int i = 0; i < 10; ++i)
        PutLE32(expected, 1);
    PutLE32(expected, 80000);
    ASSERT_EQ(expected.size(), CSoundQualities::kStoredBytes);

    CSoundQualities q;
    EXPECT_EQ(Store(q), expected);
}

TEST(SoundQualitiesRecord, EveryFormatReadsAndWritesBackCurrent)
{
    struct Case {
        int format;
        int valuesInStream;
        size_t streamBytes;
        int agcLink;
        int mp3Bitrate;
    } cases[] = {
        { 1, 17, 70, 0, 48000 },
        { 2, 18, 74, 15, 48000 },
        { 3, 19, 78, 15, 128000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        auto stream = StreamOfFormat(c.format, c.valuesInStream);
        ASSERT_EQ(stream.size(), c.streamBytes);

        CSoundQualities q;
        // Neither preset equals a result expected below, so a load that merely left these two
        // fields alone would fail. Format 1 has to set them to 0 and 48000 itself, and format 2
        // has to set the bit rate.
        q.m_agcLink = 7;
        q.m_mp3Bitrate = 96000;
        ArchiveFile f;
        f.Load(stream, [&](CArchive& ar) { q.Serialize(ar); });
        // This must be checked before Store is called below, which moves m_schema on to 3.
        EXPECT_EQ(q.m_schema, c.format);
        // The first 17 values are in every format; the last two depend on the format and are
        // compared separately.
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(q.*kFields[i], kValues[i]) << "field " << i + 1;
        EXPECT_EQ(q.m_agcLink, c.agcLink);
        EXPECT_EQ(q.m_mp3Bitrate, c.mp3Bitrate);

        std::vector<uint8_t> current = Bytes({ 0x03, 0x00 });
        for (int i = 0; i < 17; ++i)
            PutLE32(current, static_cast<uint32_t>(kValues[i]));
        PutLE32(current, static_cast<uint32_t>(c.agcLink));
        PutLE32(current, static_cast<uint32_t>(c.mp3Bitrate));
        EXPECT_EQ(Store(q), current);
        EXPECT_EQ(q.m_schema, 3);
    }
}

TEST(SoundQualitiesRecord, CutShortRaisesEndOfFileAtEveryPosition)
{
    auto whole = StreamOfFormat(3, 19);
    // The cuts run from 0 to 77 bytes, so the first two fall before or inside the format number
    // and the complete record is never tried.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        CSoundQualities q;
        ArchiveFile f;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        EXPECT_EQ(f.LoadFailure(part, [&](CArchive& ar) { q.Serialize(ar); }), CArchiveException::endOfFile)
            << "cut at " << cut;
    }
}

TEST(SoundQualitiesRecord, CopyValuesTakesTheNineteenValues)
{
    CSoundQualities source;
    for (size_t i = 0; i < std::size(kFields); ++i)
        source.*kFields[i] = kValues[i];
    // Differs from the 3 of a new record, so the last check shows that CopyValues leaves the
    // target's m_schema alone.
    source.m_schema = 1;
    CSoundQualities copy;
    copy.CopyValues(source);
    for (size_t i = 0; i < std::size(kFields); ++i)
        EXPECT_EQ(copy.*kFields[i], kValues[i]) << "field " << i + 1;
    EXPECT_EQ(copy.m_schema, 3);
}

} // namespace
