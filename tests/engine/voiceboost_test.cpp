// The VoiceBoost record: factory values, clamps, copies, the pushed set, and
// its stored form in formats 1 to 7, checked against bytes written out here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/records/CVoiceBoost.h"
#include "ArchiveFixture.h"

using testsupport::PutLE16;
using testsupport::PutLE32;

namespace {

using FloatField = std::atomic<float> CVoiceBoost::*;
using IntField = std::atomic<int> CVoiceBoost::*;

// Writes the bit pattern of the float unchanged, so comparing streams compares the values exactly,
// with no rounding tolerance.
void PutFloat(std::vector<uint8_t>& b, float v)
{
    PutLE32(b, std::bit_cast<uint32_t>(v));
}

// Every field of the record: the stored ones in their stored order with the
// format that brings them, then those never stored. `a` and `b` are two sets
// of values inside every clamp range; the stored `a` values all differ, so two
// fields read or written in each other's place show.
struct Field {
    const char* name;
    // Exactly one of f and i is set in an entry; Get, Set and PutField test f and otherwise use i.
    FloatField f;
    IntField i;
    int since; // 0: never stored
    // The two flags say whether CopyFrom and CopyParamsFrom are expected to take the field;
    // CopiesTakeTheirOwnFields checks both the copied and the untouched ones.
    bool byCopyFrom;
    bool byCopyParams;
    // Double holds the values of both kinds of field. Those of float fields are narrowed when
    // stored, so 0.7 comes back as the nearest float and a comparison has to narrow the expected
    // value too.
    double a;
    double b;
};

// Takes the field's name for the failure messages from the member itself and leaves the int
// pointer null, which is how the helpers recognise a float field.
#define FLOAT_FIELD(name, since, copyFrom, params, a, b)                                                     \
    {                                                                                                        \
#name, &CVoiceBoost::name, nullptr, since, copyFrom, params, a, b                                    \
    }
#define INT_FIELD(name, since, copyFrom, params, a, b)                                                       \
    {                                                                                                        \
#name, nullptr, &CVoiceBoost::name, since, copyFrom, params, a, b                                    \
    }

// The order of the stored entries is the byte order of the expected streams, so a new stored field
// belongs at its stored position with the format that introduced it. The 19 entries of format 1
// grow to 27 in format 7, and the entries with 0 at the end never reach a stream.
const Field kFields[] = {
    FLOAT_FIELD(m_dcTimeConst, 1, true, true, 0.02, 0.03),
    FLOAT_FIELD(m_deEsser, 1, true, true, 0.7, 0.4),
    FLOAT_FIELD(m_noiseSuppression, 1, true, true, 0.25, 0.45),
    FLOAT_FIELD(m_agc2Gain, 1, true, true, 0.2, 0.3),
    FLOAT_FIELD(m_agcTimeConst, 1, true, true, 0.12, 0.2),
    FLOAT_FIELD(m_agcThreshold, 1, true, true, 0.35, 0.4),
    FLOAT_FIELD(m_bassFreq, 1, true, true, 180, 220),
    FLOAT_FIELD(m_midFreq, 1, true, true, 1200, 1400),
    FLOAT_FIELD(m_hiFreq, 1, true, true, 2400, 2600),
    FLOAT_FIELD(m_agc1Gain, 1, true, true, 0.22, 0.3),
    FLOAT_FIELD(m_midGain, 1, true, true, 0.75, 1.5),
    FLOAT_FIELD(m_hiGainHigh, 1, true, true, 0.125, 0.5),
    FLOAT_FIELD(m_hiGainLow, 1, true, true, 1.25, 0.75),
    FLOAT_FIELD(m_hiGainMedium, 1, true, true, 0.5, 0.25),
    FLOAT_FIELD(m_lowPassHigh, 1, true, true, 20000, 21000),
    FLOAT_FIELD(m_lowPassLow, 1, true, true, 3500, 3600),
    FLOAT_FIELD(m_lowPassMedium, 1, true, true, 6500, 6600),
    FLOAT_FIELD(m_limiterDown, 1, true, true, 0.72, 0.75),
    FLOAT_FIELD(m_limiterUp, 1, true, true, 0.85, 0.95),
    FLOAT_FIELD(m_rumbleFreq, 2, true, true, 120, 300),
    INT_FIELD(m_farMic, 2, true, true, 0, 1),
    FLOAT_FIELD(m_speedUp, 3, true, false, 0.78, 0.6),
    FLOAT_FIELD(m_slowDown, 3, true, false, 1.5, 1.8),
    FLOAT_FIELD(m_spareFloat, 4, true, false, 7.5, 9),
    INT_FIELD(m_customSettings, 5, true, false, 1, 2),
    INT_FIELD(m_enabled, 6, true, false, 4, 3),
    INT_FIELD(m_spareInt, 7, true, true, 42, 17),
    INT_FIELD(m_speedMode, 0, true, false, 2, 1),
    INT_FIELD(m_processingOn, 0, false, false, 1, 0),
    INT_FIELD(m_hiddenOption1, 0, true, true, 1, 0),
    INT_FIELD(m_hiddenOption2, 0, true, true, 1, 0),
    INT_FIELD(m_halfSpeed, 0, true, true, 1, 0),
};

#undef FLOAT_FIELD
#undef INT_FIELD

// Widening a float or an int to double loses nothing, so results can be compared with EXPECT_EQ.
double Get(const CVoiceBoost& vb, const Field& field)
{
    return field.f ? double((vb.*field.f).load()) : double((vb.*field.i).load());
}

// Writes the atomic directly, without ClampValues, so the caller decides whether the value lies in
// range.
void Set(CVoiceBoost& vb, const Field& field, double value)
{
    if (field.f)
        (vb.*field.f).store(static_cast<float>(value));
    else
        (vb.*field.i).store(static_cast<int>(value));
}

// The member pointer selects the column: &Field::a or &Field::b.
void SetAll(CVoiceBoost& vb, double Field::*which)
{
    for (const auto& field : kFields)
        Set(vb, field, field.*which);
}

void PutField(std::vector<uint8_t>& b, const Field& field, double value)
{
    // An int field goes through int before uint32_t, because converting a negative double straight
    // to an unsigned type is undefined.
    if (field.f)
        PutFloat(b, static_cast<float>(value));
    else
        PutLE32(b, static_cast<uint32_t>(static_cast<int>(value)));
}

// A stream of the given format holding the `a` values.
std::vector<uint8_t> StreamOfFormat(int format)
{
    std::vector<uint8_t> b;
    PutLE16(b, format);
    for (const auto& field : kFields) {
        // Without the test for 0, the never-stored fields would pass the second comparison and be
        // written too. Format 2 adds m_rumbleFreq and m_farMic to format 1, giving 78 + 8 = 86
        // bytes.
        if (field.since != 0 && field.since <= format)
            PutField(b, field, field.a);
    }
    return b;
}

// The current format holding whatever values the record has.
std::vector<uint8_t> CurrentStreamOf(const CVoiceBoost& vb)
{
    std::vector<uint8_t> b;
    PutLE16(b, 7);
    // Values come from the record rather than from column a, so this also gives the expected bytes
    // for a record that mixes loaded and kept fields.
    for (const auto& field : kFields) {
        if (field.since != 0)
            PutField(b, field, Get(vb, field));
    }
    return b;
}

// Not const, since storing sets m_schema to 7 even in a record loaded from an older format.
std::vector<uint8_t> Store(CVoiceBoost& vb)
{
    ArchiveFile f;
    return f.Store([&](CArchive& ar) { vb.Serialize(ar); });
}

TEST(VoiceBoostRecord, FactoryRecordByteForByte)
{
    std::vector<uint8_t> expected;
    PutLE16(expected, 7);
    // Written out as literals instead of taken from kFields, so the factory values are checked
    // independently of the table. These twenty floats run from m_dcTimeConst to m_rumbleFreq.
    for (float v : { 0.01f, 0.6f, 0.3f, 0.18f, 0.15f, 0.3f, 200.0f, 1300.0f, 2500.0f, 0.2f, 0.5f, 0.0f, 1.0f,
             0.0f, 22000.0f, 3800.0f, 6700.0f, 0.8f, 0.9f, 100.0f })
        PutFloat(expected, v);
    PutLE32(expected, 1); // far microphone
    PutFloat(expected, 0.55f);
    PutFloat(expected, 1.95f);
    PutFloat(expected, 0.0f);
    PutLE32(expected, 0); // custom settings
    PutLE32(expected, 0); // enabled
    PutLE32(expected, 0); // spare int
    // Two bytes of format number and 27 values of four bytes: 110 bytes.
    ASSERT_EQ(expected.size(), CVoiceBoost::kStoredBytes);

    CVoiceBoost factory;
    EXPECT_EQ(Store(factory), expected);
    // The five global records must still be untouched here, so a test run earlier in the same
    // process must not leave changed values in them.
    for (CVoiceBoost* global :
        { &LiveVoiceBoost, &PlaybackVoiceBoost, &RecordVoiceBoost, &ExportVoiceBoost, &InlineVoiceBoost })
        EXPECT_EQ(Store(*global), expected);
    // These members are not in the stored bytes, so the comparison above could not show a wrong
    // start value.
    EXPECT_EQ(factory.m_speedMode.load(), VB_SPEED_NORMAL);
    EXPECT_EQ(factory.m_processingOn.load(), 0);
    EXPECT_EQ(factory.m_pushed, 0);
    EXPECT_EQ(factory.m_backup, nullptr);
}

TEST(VoiceBoostRecord, CurrentFormatRoundTripsByteForByte)
{
    CVoiceBoost source;
    SetAll(source, &Field::a);
    auto bytes = Store(source);
    EXPECT_EQ(bytes, CurrentStreamOf(source));

    CVoiceBoost back;
    ArchiveFile f;
    f.Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    for (const auto& field : kFields) {
        // Never-stored fields are left out because they do not travel: source has m_speedMode 2
        // while back keeps its factory value.
        if (field.since != 0) {
            EXPECT_EQ(Get(back, field), Get(source, field)) << field.name;
        }
    }
    EXPECT_EQ(Store(back), bytes);
}

// Each older format reads the fields it has and leaves the others as the
// record held them; writing it back gives the current format.
TEST(VoiceBoostRecord, OlderFormatsReadAndWriteBackCurrent)
{
    for (int format = 1; format <= 7; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        auto stream = StreamOfFormat(format);
        if (format == 1) {
            EXPECT_EQ(stream.size(), 2u + 76u);
        }

        CVoiceBoost vb;
        // Filling in the b values first makes untouched fields recognisable. After format 4, for
        // example, m_customSettings must still be 2, whereas m_spareFloat must have become 7.5.
        SetAll(vb, &Field::b);
        ArchiveFile f;
        f.Load(stream, [&](CArchive& ar) { vb.Serialize(ar); });
        EXPECT_EQ(vb.m_schema, format);
        for (const auto& field : kFields) {
            bool read = field.since != 0 && field.since <= format;
            // The table's double is narrowed to float first, because 0.02 as a double differs from
            // the float the record holds. The int values are small enough to survive this exactly.
            EXPECT_EQ(Get(vb, field), static_cast<double>(static_cast<float>(read ? field.a : field.b)))
                << field.name;
        }

        // Storing changes m_schema, so the loaded format has to be checked before this call.
        auto written = Store(vb);
        EXPECT_EQ(vb.m_schema, 7);
        EXPECT_EQ(written, CurrentStreamOf(vb));
    }
}

// Values read from a file are clamped; a value that is not a finite number
// takes the factory value.
TEST(VoiceBoostRecord, ReadValuesAreClampedAndNonNumbersTakeFactoryValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities count as non-numbers here: m_hiFreq goes to 2500 and m_limiterUp to 0.9, not to
    // the end of a range. The last case shows that 96000 for m_lowPassHigh passes unchanged.
    struct Case {
        FloatField field;
        float stored;
        float expected;
    } cases[] = {
        { &CVoiceBoost::m_noiseSuppression, 2.0f, 0.95f },
        { &CVoiceBoost::m_agc2Gain, 0.01f, 0.05f },
        { &CVoiceBoost::m_midGain, 9.0f, 5.0f },
        { &CVoiceBoost::m_rumbleFreq, 10.0f, 50.0f },
        { &CVoiceBoost::m_speedUp, 0.3f, 0.5f },
        { &CVoiceBoost::m_slowDown, 2.5f, 2.0f },
        { &CVoiceBoost::m_dcTimeConst, nan, 0.01f },
        { &CVoiceBoost::m_hiFreq, inf, 2500.0f },
        { &CVoiceBoost::m_limiterUp, -inf, 0.9f },
        { &CVoiceBoost::m_noiseSuppression, nan, 0.3f },
        { &CVoiceBoost::m_slowDown, nan, 1.95f },
        { &CVoiceBoost::m_lowPassHigh, 96000.0f, 96000.0f },
    };
    for (const auto& c : cases) {
        CVoiceBoost source;
        SetAll(source, &Field::a);
        (source.*c.field).store(c.stored);
        // The bytes are built by hand instead of with Store, so the out-of-range value surely
        // reaches the stream and the load alone is tested.
        auto bytes = CurrentStreamOf(source);

        CVoiceBoost vb;
        // The b values differ from the factory values expected for non-numbers, for example 0.03
        // against 0.01 in m_dcTimeConst, so keeping the old value would fail.
        SetAll(vb, &Field::b);
        ArchiveFile f;
        f.Load(bytes, [&](CArchive& ar) { vb.Serialize(ar); });
        EXPECT_EQ((vb.*c.field).load(), c.expected) << c.stored;
    }
}

TEST(VoiceBoostRecord, ClampValues)
{
    struct Case {
        FloatField field;
        float value;
        float expected;
    } cases[] = {
        { &CVoiceBoost::m_slowDown, 2.5f, 2.0f }, { &CVoiceBoost::m_slowDown, 0.5f, 1.0f },
        { &CVoiceBoost::m_speedUp, 0.3f, 0.5f }, { &CVoiceBoost::m_speedUp, 1.2f, 1.0f },
        { &CVoiceBoost::m_noiseSuppression, -1.0f, 0.0f },
        { &CVoiceBoost::m_noiseSuppression, 0.95f, 0.95f }, // the float just below 0.95 passes unchanged
        { &CVoiceBoost::m_noiseSuppression, 0.96f, 0.95f }, { &CVoiceBoost::m_agc2Gain, 0.7f, 0.66f },
        { &CVoiceBoost::m_rumbleFreq, 500.0f, 400.0f }, { &CVoiceBoost::m_midGain, 0.05f, 0.1f },
        { &CVoiceBoost::m_deEsser, 50.0f, 50.0f }, // not clamped
    };
    for (const auto& c : cases) {
        // Storing into the atomic does not clamp by itself; the value stays out of range until
        // ClampValues runs.
        CVoiceBoost vb;
        (vb.*c.field).store(c.value);
        vb.ClampValues();
        EXPECT_EQ((vb.*c.field).load(), c.expected) << c.value;
    }
}

TEST(VoiceBoostRecord, MicMode)
{
    CVoiceBoost vb;
    vb.SetMicMode(0);
    EXPECT_EQ(vb.m_noiseSuppression.load(), 0.5f);
    EXPECT_EQ(vb.m_farMic.load(), 0);
    vb.SetMicMode(1);
    EXPECT_EQ(vb.m_noiseSuppression.load(), 0.3f);
    EXPECT_EQ(vb.m_farMic.load(), 1);
    // Mode 1 has just set m_farMic to 1, so this call has to clear it; after mode 0 the check
    // would prove nothing.
    vb.SetMicMode(2);
    EXPECT_EQ(vb.m_farMic.load(), 0);
}

TEST(VoiceBoostRecord, CopiesTakeTheirOwnFields)
{
    CVoiceBoost source;
    SetAll(source, &Field::a);
    // Set only in the source, so the later check for 0 shows that CopyFrom does not carry the
    // pushed state along.
    source.m_pushed = 1;

    CVoiceBoost all;
    SetAll(all, &Field::b);
    all.CopyFrom(source);
    CVoiceBoost params;
    SetAll(params, &Field::b);
    params.CopyParamsFrom(source);
    for (const auto& field : kFields) {
        // Every field has different a and b values, so this catches a field wrongly copied as well
        // as one wrongly left out.
        auto expect = [&](bool copied) { return double(float(copied ? field.a : field.b)); };
        EXPECT_EQ(Get(all, field), expect(field.byCopyFrom)) << "CopyFrom " << field.name;
        EXPECT_EQ(Get(params, field), expect(field.byCopyParams)) << "CopyParamsFrom " << field.name;
    }
    EXPECT_EQ(all.m_pushed, 0);

    // CopyFrom clamps what it takes: 3.0 in the source arrives as 2.0.
    CVoiceBoost wild;
    wild.m_slowDown = 3.0f;
    all.CopyFrom(wild);
    EXPECT_EQ(all.m_slowDown.load(), 2.0f);
}

TEST(VoiceBoostRecord, PushAndPop)
{
    CVoiceBoost live;
    SetAll(live, &Field::b);
    CVoiceBoost exportSet;
    SetAll(exportSet, &Field::a);

    EXPECT_EQ(live.PushTemporary(exportSet), 1);
    EXPECT_EQ(live.m_pushed, 1);
    EXPECT_EQ(live.m_deEsser.load(), 0.7f);
    EXPECT_EQ(live.m_processingOn.load(), 0); // not part of the pushed values

    // Only one set can be pushed at a time. The second push returns 0 and changes nothing; had it
    // gone through, m_deEsser would be the factory 0.6 instead of 0.7.
    CVoiceBoost factory;
    EXPECT_EQ(live.PushTemporary(factory), 0);
    EXPECT_EQ(live.m_deEsser.load(), 0.7f);

    live.PopTemporary();
    EXPECT_EQ(live.m_pushed, 0);
    // Popping brings back the b values that were live before the push, in the fields CopyFrom
    // covers.
    for (const auto& field : kFields) {
        if (field.byCopyFrom) {
            EXPECT_EQ(Get(live, field), double(float(field.b))) << field.name;
        }
    }
    live.PopTemporary(); // nothing pushed: no change
    EXPECT_EQ(live.m_deEsser.load(), 0.4f);

    // After a pop the record accepts a push again, and the next pop returns to the same b values.
    EXPECT_EQ(live.PushTemporary(factory), 1);
    EXPECT_EQ(live.m_deEsser.load(), 0.6f);
    live.PopTemporary();
    EXPECT_EQ(live.m_deEsser.load(), 0.4f);
}

// A record cut short raises end of file wherever the cut falls; what was
// read before the cut stays read.
TEST(VoiceBoostRecord, CutShortRaisesEndOfFileAtEveryPosition)
{
    auto whole = StreamOfFormat(7);
    ASSERT_EQ(whole.size(), CVoiceBoost::kStoredBytes);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A fresh record for each cut, so that nothing read in an earlier round can hide a field
        // the shorter stream did not reach.
        CVoiceBoost vb;
        ArchiveFile f;
        std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        EXPECT_EQ(f.LoadFailure(part, [&](CArchive& ar) { vb.Serialize(ar); }), CArchiveException::endOfFile)
            << "cut at " << cut;
        // At 14 bytes the stream holds the format number and three floats, the last being
        // m_noiseSuppression with 0.25. The fifth field, m_agcTimeConst, is not reached and keeps
        // its factory 0.15 instead of 0.12.
        if (cut == 2 + 3 * 4) {
            EXPECT_EQ(vb.m_agcTimeConst.load(), 0.15f);
            EXPECT_EQ(vb.m_noiseSuppression.load(), 0.25f);
        }
    }
}

// The dialogs change the live values while a chain reads them on its own
// thread; under ThreadSanitizer this shows that no value is shared unguarded.
TEST(VoiceBoostRecord, LiveValuesChangeWhileAChainReadsThem)
{
    CVoiceBoost live;
    CVoiceBoost edits;
    SetAll(edits, &Field::a);
    std::atomic<bool> done { false };
    // A plain double is enough, because only the chain thread touches it until join.
    double seen = 0;
    std::thread chain([&] {
        // The body runs before the flag is tested, so even a thread that starts after the edits
        // have finished reads once and seen ends above zero.
        do {
            seen += live.m_slowDown.load() + live.m_midGain.load() + live.m_speedMode.load();
        } while (!done.load());
    });
    for (int i = 0; i < 200; ++i) {
        // Each field is atomic on its own, but the set is not: the chain may see some fields from
        // before a copy and others from after it.
        live.CopyFrom(edits);
        live.m_speedMode = VB_SPEED_SLOW;
        live.SetMicMode(i % 2);
    }
    done = true;
    // Must come before seen is read, since join is what orders the thread's last write before the
    // check below. Setting done first lets the loop end; otherwise join would wait forever.
    chain.join();
    EXPECT_EQ(live.m_slowDown.load(), 1.5f);
    EXPECT_GT(seen, 0.0);
}

} // namespace
