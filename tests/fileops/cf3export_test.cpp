// The conference-file export without its dialog, on tone-marked recordings:
// each note's span lands under its re-timed note, the file lasts what the
// notes claim, the notes are embedded, the bit rate, the mono mix of full-
// scale stereo and the channel choice shared with the MP3 paths, and a
// cancelled or refused run that keeps the old target.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "fileops/export/Cf3ExportJob.h"
#include "fileops/export/ExportCommon.h"
#include "platform/notesblock/NotesBlock.h"
#include "tests/fileops/ExportFixtures.h"

namespace {

using namespace conversionfiles;
using namespace exportfixtures;
using testsupport::TempDir;

const std::vector<Mark> kMarks = { { 0, 200 }, { 5000, 300 }, { 10000, 400 }, { 15000, 500 }, { 25000, 600 },
    { 30000, 700 } };

uint64_t BlockLength(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    const uint64_t length = std::filesystem::file_size(path);
    const uint64_t block = platform::notesblock::Find(fd, length);
    ::close(fd);
    return block;
}

TEST(Cf3Export, SpansOfTheNotesUnderTheirRetimedNotes)
{
    struct Case {
        int rate;
        int channels;
        std::vector<uint32_t> notes;
        uint32_t lengthMs;
        std::vector<double> pitches; // one second into each output note
    } cases[] = {
        { 8000, 1, { 0, 10000, 25000 }, 40000, { 200, 400, 600 } },
        { 8000, 1, { 5000, 15000, 30000 }, 35000, { 300, 500, 700 } },
        { 16000, 2, { 5000, 15000, 30000 }, 35000, { 300, 500, 700 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate * 10 + c.channels);
        TempDir dir;
        const std::string in = dir.file("rec.wav"), out = dir.file("rec.cf3");
        WriteMarked(in, c.rate, c.channels, 40000, kMarks);
        Cf3ExportJob job;
        job.sourcePath = in;
        job.targetPath = out;
        for (uint32_t t : c.notes)
            job.sourceNotes.AppendNote(t, "note " + std::to_string(t), "");
        ASSERT_EQ(job.Run(), 1) << job.FailureText();
        CBookmarks& notes = job.ExportNotes();
        ASSERT_EQ(notes.GetCount(), 3);
        EXPECT_EQ(notes.Notes()[1].timeMs, 10000u);
        EXPECT_EQ(notes.Notes()[2].timeMs, 25000u);
        EXPECT_EQ(notes.m_soundQualities.m_qualityType, 8);
        EXPECT_GT(BlockLength(out), 0u);

        AudioObject* s = AudioObjectOpenFile(out.c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(AudioObjectGetFormatCode(s), QL_FORMAT_MP3);
        int bitRate = 0;
        AudioObjectGetBitrate(s, &bitRate);
        EXPECT_EQ(bitRate, 48000);
        AudioObjectFree(s);
        const Sound sound = ReadSound(out);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.rate, float(c.rate));
        // The notes' sum is the audio's length, within a frame.
        EXPECT_NEAR(double(sound.frames()), double(c.lengthMs) * c.rate / 1000, 1.0);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(PitchAt(sound, notes.Notes()[i].timeMs + 1000, 1000), c.pitches[i], 12) << i;
    }
}

TEST(Cf3Export, FullScaleStereoAveragesToFullScale)
{
    const std::vector<int32_t> frames = { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN };
    std::vector<int32_t> mono;
    AudioObjectResampleState* none = nullptr;
    ASSERT_EQ(exportjobs::ConvertBlock(frames, 8000, 2, 8000, 1, &none, false, &mono), 0);
    EXPECT_EQ(mono, (std::vector<int32_t> { INT32_MAX, INT32_MIN, -1 }));
    EXPECT_EQ(none, nullptr);
}

// The channel choice the MP3 paths and the block converter share, on 16-bit
// samples as the MP3 export hands them over and on 32-bit ones.
TEST(Cf3Export, ChannelPicksOfMonoAndWiderOutputs)
{
    using exportjobs::MonoPick;
    using exportjobs::PickChannels;
    const std::vector<int16_t> stereo16 = { 32767, 32767, -32768, -32768, -1, 0, 5, -8 };
    EXPECT_EQ(PickChannels(stereo16, 2, 1, MonoPick::Left), (std::vector<int16_t> { 32767, -32768, -1, 5 }));
    EXPECT_EQ(PickChannels(stereo16, 2, 1, MonoPick::Right), (std::vector<int16_t> { 32767, -32768, 0, -8 }));
    // The average rounds toward minus infinity and never wraps.
    EXPECT_EQ(PickChannels(stereo16, 2, 1, MonoPick::Average), (std::vector<int16_t> { 32767, -32768, -1, -2 }));
    EXPECT_EQ(PickChannels(stereo16, 2, 2, MonoPick::Left), stereo16);
    const std::vector<int32_t> three = { 1, 2, 3, 4, 5, 6 };
    // A narrower output that is not mono keeps the leading channels; a mono
    // source stays itself; a wider output repeats the last channel.
    EXPECT_EQ(PickChannels(three, 3, 2, MonoPick::Left), (std::vector<int32_t> { 1, 2, 4, 5 }));
    EXPECT_EQ(PickChannels(three, 3, 1, MonoPick::Right), (std::vector<int32_t> { 2, 5 }));
    EXPECT_EQ(PickChannels(three, 1, 1, MonoPick::Average), three);
    EXPECT_EQ(PickChannels(std::vector<int32_t> { 7, -9 }, 1, 3, MonoPick::Average),
        (std::vector<int32_t> { 7, 7, 7, -9, -9, -9 }));
}

TEST(Cf3Export, CancelledOrRefusedRunsKeepTheOldTarget)
{
    TempDir dir;
    const std::string in = dir.file("rec.wav"), out = dir.file("rec.cf3");
    WriteMarked(in, 8000, 1, 600000, kMarks);
    testsupport::WriteText(out, "old target");
    {
        Cf3ExportJob job;
        job.sourcePath = in;
        job.targetPath = out;
        job.sourceNotes.AppendNote(0, "Start Recording", "");
        job.Start();
        job.RequestCancel();
        job.Join();
        EXPECT_EQ(job.Result(), 0);
        EXPECT_EQ(job.StatusText(), "Export cancelled.");
    }
    {
        Cf3ExportJob job;
        job.sourcePath = in;
        job.targetPath = out;
        job.protectedFiles = { out };
        job.sourceNotes.AppendNote(0, "Start Recording", "");
        EXPECT_EQ(job.Run(), 0);
        EXPECT_EQ(job.FailureText(), "Output and input file names must not be the same!");
    }
    EXPECT_EQ(testsupport::ReadText(out), "old target");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

} // namespace
