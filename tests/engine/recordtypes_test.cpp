// Recording types: every type's files on disk, capture formats and switches in
// a single-device and a multichannel edition, the special file, an unknown
// type, the channel combo, the custom type from an outside record held within
// bounds, and the format index mapping.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "base/editions/Editions.h"
#include "TestSupport.h"
#include "engine/recordarray/RecordArray.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/records/CVoiceBoost.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "sndxio.h"

namespace {

// One row of expectations for a type. The table fills it by position, so a field added or moved
// here shifts the columns of all the rows. `format` is the index of the sound format and `code`
// the file type code it maps to; `filesIn16` holds for edition 16 alone.
struct Expected {
    int type;
    float rateIn;
    int widthIn, chIn;
    float rateOut;
    int widthOut, chOut, format, code, vb, cls, mic, undo, notes, link, mp3, filesIn16;
};

// mp3 0: left at the state's earlier value (48000 here).
const Expected kTable[] = {
    { 0, 32000, 2, 1, 8000, 1, 1, 0, 4, 1, 0, 0, 1, 0, 1, 48000, 1 },
    { 1, 22050, 2, 1, 22050, 2, 1, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 1 },
    { 2, 22050, 2, 1, 22050, 2, 1, 1, 2, 1, 2, 0, 1, 0, 1, 48000, 1 },
    { 3, 22050, 2, 1, 22050, 2, 1, 1, 2, 1, 2, 1, 0, 1, 1, 48000, 1 },
    { 4, 44100, 2, 2, 44100, 2, 2, 1, 2, 0, 2, 0, 1, 0, 0, 48000, 1 },
    { 6, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 0, 48000, 1 },
    { 7, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 1 },
    { 8, 22050, 2, 1, 22050, 1, 1, 3, 256, 0, 2, 1, 0, 1, 1, 48000, 1 },
    { 9, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 2 },
    { 10, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 3 },
    { 11, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 4 },
    { 12, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 5 },
    { 13, 22050, 2, 1, 22050, 1, 1, 3, 256, 1, 2, 1, 0, 1, 1, 48000, 1 },
    { 14, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 1 },
    { 15, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 2 },
    { 16, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 3 },
    { 17, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 4 },
    { 18, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 5 },
    { 19, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 6 },
    { 20, 22050, 2, 2, 22050, 1, 2, 3, 256, 0, 2, 1, 0, 1, 0, 80000, 7 },
    { 21, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 6 },
    { 22, 22050, 2, 2, 22050, 2, 2, 1, 2, 0, 2, 1, 0, 1, 1, 48000, 7 },
};

// Choosing an edition changes process-wide state, so the fixture saves the code and puts it back.
// TearDown also runs after an ASSERT has left the test body early, which a restore at the end of
// the body would not.
class RecordTypes : public ::testing::Test {
protected:
    void SetUp() override { saved = EditionCode; }
    void TearDown() override { InitTamberlynFeatures(saved); }

    int saved = 0;
    RecordingTypeState s;
    CAudioObjectRecord play;
    std::array<std::unique_ptr<CAudioObjectRecord>, 7> recs;
    // Plain pointers to what `recs` owns, null until MakeRecorders has run.
    std::array<CAudioObjectRecord*, 7> ptrs {};

    void MakeRecorders()
    {
        for (size_t i = 0; i < recs.size(); ++i) {
            recs[i] = std::make_unique<CAudioObjectRecord>();
            ptrs[i] = recs[i].get();
        }
    }
};

// Each type as a recording gets it: the files the record array makes for a
// new recording (how many, and the format, rate, channels and sample size in
// their headers), the capture format each device is opened with, the AGC link
// and bit-rate class that reach the recorders and the play object, and the
// switches the type sets.
TEST_F(RecordTypes, EveryTypeMakesItsFilesAndSetsItsSwitchesInEditions13And16)
{
    testsupport::TempDir dir;
    // Both editions write into the same directory, so the base name carries edition and type. With
    // a shared name, the extra files of a multi-device type would still be there when a later case
    // checks that they are absent.
    for (int edition : { 13, 16 }) {
        InitTamberlynFeatures(edition);
        for (const Expected& e : kTable) {
            SCOPED_TRACE("edition " + std::to_string(edition) + " type " + std::to_string(e.type));
            CRecordArray array;
            array.InitRecordArrayObjects(80000);
            // Starts from the defaults for each row, because some types leave values alone. Type
            // 20 sets the MP3 bit rate to 80000 and type 21 does not touch it: without the reset,
            // type 21 would show 80000 instead of the expected 48000. `play` is not reset, so each
            // type has to set its class and link itself.
            s = RecordingTypeState {};
            SetRecordingType(s, e.type, &play, array.All());
            // The type only records the count in the state; the array has to be told before it is
            // given names and creates the files.
            array.SetRecordFileCount(s.m_recordFileCount);
            const std::string base = dir.file(std::to_string(edition) + "-" + std::to_string(e.type) + ".rec");
            array.RecordArraySetFileNames(base);
            ASSERT_EQ(array.RecordArrayBeginAppend(), 0);
            array.RecordArrayCloseFiles();

            // Edition 13 makes a single file whatever the type: type 12 gives five files in
            // edition 16 and one in 13.
            const int files = edition == 16 ? e.filesIn16 : 1;
            EXPECT_EQ(s.m_recordFileCount, files);
            for (int i = 0; i < 7; ++i) {
                const std::string path = CRecordArray::DeviceFileName(base, i);
                // Checks both directions: files below the count must exist and the rest of the
                // seven must not.
                ASSERT_EQ(std::filesystem::exists(path), i < files) << path;
                if (i >= files)
                    continue;
                CAudioObjectRecord* r = array.At(i);
                EXPECT_EQ(r->GetCaptureRateSetting(), e.rateIn);
                EXPECT_EQ(r->GetCaptureChannelsSetting(), e.chIn);
                EXPECT_EQ(r->GetAgcLinkChannels(), e.link);
                // For MP3 the recorder's settings are compared instead of a file header.
                if (e.code == QL_FORMAT_MP3) {
                    // The encoder writes its first frame with the first block.
                    EXPECT_EQ(r->GetFileType(), QL_FORMAT_MP3);
                    EXPECT_EQ(r->GetOutputRateSetting(), e.rateOut);
                    EXPECT_EQ(r->GetOutputChannelsSetting(), e.chOut);
                    continue;
                }
                AudioObject* file = AudioObjectOpenFile(path.c_str());
                ASSERT_EQ(AudioObjectGetError(file), 0) << path;
                EXPECT_EQ(AudioObjectGetFormatCode(file), e.code) << path;
                EXPECT_EQ(AudioObjectGetRate(file), e.rateOut) << path;
                EXPECT_EQ(AudioObjectGetChannels(file), e.chOut) << path;
                EXPECT_EQ(AudioObjectGetBytesPerSample(file), e.widthOut) << path;
                AudioObjectFree(file);
            }
            EXPECT_EQ(s.m_fileFormat.soundFormatIndex, e.format);
            EXPECT_EQ(s.m_fileFormat.widthIn, e.widthIn);
            EXPECT_EQ(play.GetVoiceBoostBitrateClass(), e.cls);
            EXPECT_EQ(play.GetAgcLinkChannels(), e.link);
            EXPECT_EQ(LiveVoiceBoost.m_farMic.load(), e.mic);
            EXPECT_EQ(s.m_mp3Channels, e.vb); // VoiceBoost while recording
            EXPECT_EQ(s.m_enableUndo, e.undo);
            EXPECT_EQ(s.m_notesEnabled, e.notes);
            EXPECT_EQ(s.m_mp3BitRate, e.mp3);
            // The type read back from the state must be the one that was set.
            EXPECT_EQ(GetRecordingType(s), e.type);
            EXPECT_EQ(TypeKeepsNotes(s), e.type == 1 || e.type == 3 || e.type >= 6);
        }
    }
}

// Type 0 comes first because its values differ from what the later calls set: its class is 0 and
// its link 1, while the special file gives 2 and 0. Both what changes and what stays can therefore
// be seen.
TEST_F(RecordTypes, SpecialFileAndUnknownTypeKeepTheFormats)
{
    InitTamberlynFeatures(16);
    MakeRecorders();
    SetRecordingType(s, 0, &play, ptrs);
    const RecordFormatBlock before = s.m_fileFormat;

    SetRecordingType(s, 99, &play, ptrs);
    EXPECT_EQ(s.m_isSpecialFile, 1);
    // The special file is a flag beside the type: the stored type stays 0, yet GetRecordingType
    // answers 99 while the flag is set.
    EXPECT_EQ(s.m_recordingType, 0);
    EXPECT_EQ(s.m_pref.bitrateClass, 2);
    EXPECT_EQ(s.m_twoChannelMode, 0);
    EXPECT_EQ(play.GetAgcLinkChannels(), 0);
    EXPECT_EQ(s.m_fileFormat, before);
    // Type 0 records one file, but its format went to the fourth recorder too, and the special
    // file leaves it there.
    EXPECT_EQ(ptrs[3]->GetOutputRateSetting(), 8000.0f);
    EXPECT_EQ(GetRecordingType(s), 99);
    EXPECT_FALSE(TypeKeepsNotes(s));

    // 23 is no type: nothing of the table is written, the class and link reset.
    SetRecordingType(s, 23, &play, ptrs);
    // Unlike 99, an unknown number is stored as the type and clears the special flag. The capture
    // rate stays at type 0's 32000.
    EXPECT_EQ(s.m_isSpecialFile, 0);
    EXPECT_EQ(s.m_recordingType, 23);
    EXPECT_EQ(s.m_recordFileCount, 1);
    EXPECT_EQ(s.m_fileFormat.rateIn, before.rateIn);
    EXPECT_EQ(s.m_fileFormat.bitrateClass, 2);
}

TEST_F(RecordTypes, ChannelComboAndForce44k)
{
    s.m_viewStarted = 1;
    InitTamberlynFeatures(16);
    std::vector<std::string> combo = SetRecordingType(s, 11, nullptr, {});
    // Four stereo files: the mix and three devices, channels 1 to 6.
    ASSERT_EQ(combo.size(), 9u);
    EXPECT_EQ(combo[0], "Stereo");
    EXPECT_EQ(combo[3], "Chan. 1");
    EXPECT_EQ(combo[8], "Chan. 6");
    EXPECT_EQ(s.m_channelComboShown, 0);

    InitTamberlynFeatures(13);
    combo = SetRecordingType(s, 11, nullptr, {});
    EXPECT_EQ(combo, (std::vector<std::string> { "Stereo", "Left", "Right" }));

    // Forcing 44100 raises only the capture rate. Type 1 normally captures at 22050 and its file
    // stays at that rate.
    s.m_force44kRecord = 1;
    SetRecordingType(s, 1, nullptr, {});
    EXPECT_EQ(s.m_fileFormat.rateIn, 44100.0f);
    EXPECT_EQ(s.m_fileFormat.rateOut, 22050.0f);

    // Without a started view no combo entries come back, but the type is still applied, as the
    // notes switch below shows.
    s.m_viewStarted = 0;
    EXPECT_TRUE(SetRecordingType(s, 1, nullptr, {}).empty());

    InitTamberlynFeatures(14);
    s.m_notesListMode = 0;
    SetRecordingType(s, 1, nullptr, {});
    EXPECT_EQ(s.m_notesEnabled, 0);
}

// Type 5 has no row in the table because its format comes from `m_soundQualities`. The checks here
// are all EXPECT, which carry on after a failure, so the restore of the global switch on the last
// line is reached; an ASSERT added between would skip it.
TEST_F(RecordTypes, CustomTypeFromAnOutsideRecordStaysInBounds)
{
    InitTamberlynFeatures(13);
    const int savedEnabled = RecordVoiceBoost.m_enabled.load();
    RecordVoiceBoost.m_enabled = 0;

    CSoundQualities& q = s.m_soundQualities;
    q.m_rateIn = 44100;
    q.m_widthIn = 2;
    q.m_channelsIn = 2;
    q.m_rateOut = 16000;
    q.m_widthOut = 1;
    q.m_channelsOut = 2;
    q.m_formatIndex = 2;
    q.m_bitrateClass = 0;
    q.m_customType = 1;
    q.m_agcLink = 0;
    SetRecordingType(s, 5, nullptr, {});
    EXPECT_EQ(s.m_fileFormat.rateIn, 44100.0f);
    EXPECT_EQ(s.m_fileFormat.rateOut, 16000.0f);
    EXPECT_EQ(s.m_fileFormat.widthOut, 1);
    // Format index 2 maps to file type code 1.
    EXPECT_EQ(s.m_fileFormat.fileTypeCode, 1);
    EXPECT_EQ(s.m_fileFormat.bitrateClass, 0);
    EXPECT_EQ(s.m_mp3BitRate, 80000);
    EXPECT_EQ(s.m_twoChannelMode, 0);
    EXPECT_EQ(GetRecordingType(s), 1); // the custom record reports Meeting

    // Each value out of bounds takes its own default; the others stay.
    struct Bad {
        int CSoundQualities::*field;
        int value;
    };
    // All eight fields are bad at once, so each has to fall back on its own: 7999 Hz becomes
    // 22050, a width of 5 becomes 2, 3 channels become 1, and format index 4 becomes 1, whose code
    // is 2. The results match type 1's row in the table.
    const Bad bad[] = { { &CSoundQualities::m_rateIn, 7999 }, { &CSoundQualities::m_rateOut, 96001 },
        { &CSoundQualities::m_widthIn, 0 }, { &CSoundQualities::m_widthOut, 5 }, { &CSoundQualities::m_channelsIn, 3 },
        { &CSoundQualities::m_channelsOut, -1 }, { &CSoundQualities::m_formatIndex, 4 },
        { &CSoundQualities::m_bitrateClass, 3 } };
    for (const Bad& b : bad)
        q.*(b.field) = b.value;
    // A valid value set among the bad ones, which must come through unchanged.
    q.m_micPlacement = 1;
    SetRecordingType(s, 5, nullptr, {});
    const RecordFormatBlock& f = s.m_fileFormat;
    EXPECT_EQ(f.rateIn, 22050.0f);
    EXPECT_EQ(f.rateOut, 22050.0f);
    EXPECT_EQ(f.widthIn, 2);
    EXPECT_EQ(f.widthOut, 2);
    EXPECT_EQ(f.channelsIn, 1);
    EXPECT_EQ(f.channelsOut, 1);
    EXPECT_EQ(f.soundFormatIndex, 1);
    EXPECT_EQ(f.fileTypeCode, 2);
    EXPECT_EQ(f.bitrateClass, 2);
    EXPECT_EQ(f.micPlacement, 1);
    EXPECT_EQ(q.m_rateIn, 7999); // the view's own record is not rewritten
    RecordVoiceBoost.m_enabled = savedEnabled;
}

TEST(RecordTypeFormats, SoundFormatIndex)
{
    RecordFormatBlock b;
    EXPECT_EQ(SetSoundFormat(b, 0), 4);
    EXPECT_EQ(SetSoundFormat(b, 3), 256);
    // An index without a format returns -1 and stores it, but leaves the file type code of the
    // call before, hence 256 below. The order of these calls matters.
    EXPECT_EQ(SetSoundFormat(b, 7), -1);
    EXPECT_EQ(b.soundFormatIndex, -1);
    EXPECT_EQ(b.fileTypeCode, 256);
    EXPECT_EQ(RecordingTypeName(22), "14-Channel");
    EXPECT_EQ(RecordingTypeName(23), "");
}

} // namespace
