// A recording of four sound cards on the virtual card in the Pombrey edition,
// as a user makes and uses it: Record and Stop, the files each device writes,
// the channel combo playing each device's sides, File Properties and Make
// Backup over all four files; and a record start the card refuses, then a
// corrected input that records.
#include "tests/fileops/RecordingViewTest.h"

#include "EventPump.h"
#include "ReadSamples.h"
#include "fileops/backup/Backup.h"
#include "base/helpers/ExportFolders.h"
#include "fileops/recordings/CFileProperties.h"
#include "platform/win/UserInput.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
namespace user = platform::win::user;

namespace {

constexpr int kRecordButton = 1122;
constexpr int kStopButton = 1121;
constexpr int kPlayButton = 1120;
constexpr int kBeginningButton = 1124;
constexpr int kRate = 22050;
const char kConfirm[] = "Tamberlyn Confirmation";

// Virtual input k (1..4) holds a stereo signal of its own: its left side runs
// through k*1000 .. k*1000+499, its right side through -(k*1000+299) .. -k*1000,
// so any sample names the input and the side it came from.
int16_t LeftOf(int input, int64_t i) { return static_cast<int16_t>(input * 1000 + i % 500); }
int16_t RightOf(int input, int64_t i) { return static_cast<int16_t>(-(input * 1000 + i % 300)); }

std::vector<int16_t> InputSignal(int input, int64_t frames)
{
    std::vector<int16_t> v;
    for (int64_t i = 0; i < frames; ++i) {
        v.push_back(LeftOf(input, i));
        v.push_back(RightOf(input, i));
    }
    return v;
}

class MultiDevice : public RecordingViewTest {
protected:
    void SetUp() override
    {
        RecordingViewTest::SetUp();
        for (int k = 1; k <= 4; ++k) {
            inputs[k] = InputSignal(k, kRate * 30);
            wavfixture::Write(card.file("input" + std::to_string(k) + ".wav"), kRate, 2, 16,
                wavfixture::Bytes(inputs[k]));
        }
        OpenView(EDITION_POMBREY);
        // The array's devices are the card's inputs 2, 3 and 4.
        const auto names = sound::virtualcard::ListInputs();
        for (int k = 0; k < 3; ++k)
            view->m_devices.record.arrayNames[k] = names.at(static_cast<size_t>(k + 1)).name.c_str();
        view->SetRecordingType(RECTYPE_8CH);
        base = folder.file("Court.wav");
        MakeFileAsNew(base);
    }
    void TearDown() override
    {
        for (const auto& f : failures)
            ADD_FAILURE() << f;
        RecordingViewTest::TearDown();
    }
    void RecordFor(uint64_t ms)
    {
        user::ClickId(*view, kRecordButton);
        ASSERT_EQ(view->m_isRecording.load(), 1);
        Run(ms);
        script->Expect(kConfirm, "Do you want to stop recording?", IDYES);
        user::ClickId(*view, kStopButton);
        ASSERT_EQ(view->m_isRecording.load(), 0);
    }
    // The file is a run of silence (New's first block) and then exactly the
    // start of the input's signal.
    void ExpectRecordedFrom(const std::string& file, int input, size_t atLeast)
    {
        SCOPED_TRACE(file);
        const std::vector<int16_t> got = testsupport::ReadSamples16(file);
        const auto sound = std::find_if(got.begin(), got.end(), [](int16_t v) { return v != 0; });
        const size_t silence = static_cast<size_t>(sound - got.begin());
        EXPECT_LE(silence, 256u);
        const size_t taken = static_cast<size_t>(got.end() - sound);
        ASSERT_GE(taken, atLeast);
        ASSERT_LE(taken, inputs[input].size());
        EXPECT_TRUE(std::equal(sound, got.end(), inputs[input].begin())) << "input " << input;
    }

    std::vector<int16_t> inputs[5];
    std::string base;
};

TEST_F(MultiDevice, EachDeviceWritesItsOwnFileAndEveryReaderFindsIt)
{
    RecordFor(3000);
    const std::string files[] = { base, folder.file("Court(1-2).wav"), folder.file("Court(3-4).wav"),
        folder.file("Court(5-6).wav") };
    for (int k = 0; k < 4; ++k)
        ExpectRecordedFrom(files[k], k + 1, 2 * kRate * 2);
    EXPECT_FALSE(fs::exists(folder.file("Court(7-8).wav")));

    // The combo: the mix's three entries and the three devices' six channels.
    CComboBox& combo = view->m_comboChannel;
    ASSERT_EQ(combo.GetCount(), 9);
    CString last;
    combo.GetLBText(8, last);
    EXPECT_EQ(last.str(), "Chan. 6");

    // "Chan. 2k-1" and "Chan. 2k" play the left and right side of device k's
    // file, that is of input k + 1.
    for (int index = 1; index <= 8; ++index) {
        SCOPED_TRACE(index);
        const int input = index <= 2 ? 1 : (index - 3) / 2 + 2;
        const bool left = index % 2 == 1;
        fs::remove(card.file("output1.wav"));
        user::Select(combo, index);
        user::ClickId(*view, kBeginningButton);
        user::ClickId(*view, kPlayButton);
        ASSERT_EQ(view->m_isPlaying.load(), 1);
        ASSERT_TRUE(RunUntil([&] { return view->m_isPlaying.load() == 0; }, 30000));
        const std::vector<int16_t> played = testsupport::ReadSamples16(card.file("output1.wav"));
        size_t heard = 0;
        for (int16_t v : played) {
            if (v == 0)
                continue;
            ++heard;
            const int lo = left ? input * 1000 : -(input * 1000 + 299);
            const int hi = left ? input * 1000 + 499 : -(input * 1000);
            ASSERT_TRUE(v >= lo && v <= hi) << v << " is not input " << input << (left ? " left" : " right");
        }
        EXPECT_GT(heard, static_cast<size_t>(2 * kRate));
    }
    user::Select(combo, 0);

    // File Properties names the three device files beside the mix.
    script->ExpectDialog(CFileProperties::IDD, [&](CDialog& d) {
        CString associated;
        d.GetDlgItemText(1119, associated);
        EXPECT_EQ(associated.str(),
            "Court.bkm\nCourt.wav (stereo mix)\nCourt(1-2).wav\nCourt(3-4).wav\nCourt(5-6).wav");
        CString channels;
        d.GetDlgItemText(1118, channels);
        EXPECT_EQ(channels.str(), "6 channels plus stereo mix file");
        user::ClickId(d, IDOK);
    });
    EXPECT_TRUE(frame->RunCommand(32824));

    // Make Backup copies the four files.
    testsupport::TempDir backups;
    BackupPath = CString(backups.path().string() + "/");
    script->ExpectDialog(264, [&](CDialog& d) {
        user::ClickId(d, IDOK);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return static_cast<Backup&>(d).m_running.load() == 0; }));
        d.FireTimer(Backup::kProgressTimer);
    });
    EXPECT_TRUE(frame->RunCommand(32794));
    for (const std::string& f : files) {
        const fs::path copy = backups.path() / "Court Backup" / fs::path(f).filename();
        EXPECT_EQ(testsupport::ReadFileBytes(copy.string()), testsupport::ReadFileBytes(f)) << copy;
    }
    EXPECT_TRUE(script->AllAnswered());
}

// A device the card refuses (its input is in another format) stops the start
// with the boxes that say so; nothing of that start is left: no note, no file,
// no change of state. Once the input is put right the next Record records.
TEST_F(MultiDevice, ARefusedStartLeavesNothingAndTheNextStartRecords)
{
    const std::string device2 = card.file("input2.wav");
    wavfixture::Write(device2, 8000, 1, 16, wavfixture::Bytes(Ramp(8000)));
    // New made the four files, each a short silent block.
    const std::vector<std::string> files { base, folder.file("Court(1-2).wav"), folder.file("Court(3-4).wav"),
        folder.file("Court(5-6).wav") };
    std::vector<std::vector<uint8_t>> made;
    for (const std::string& f : files)
        made.push_back(testsupport::ReadFileBytes(f));
    const int notesBefore = view->m_notes.GetCount();

    script->Expect("Tamberlyn error", "Failed attempting to start recording (3), soundcard number: 1!", IDOK);
    script->Expect(" error", "Specified format not supported by sound device", IDOK);
    script->Expect("Tamberlyn Error", "Error opening recording device.  Check your hardware settings.", IDOK);
    user::ClickId(*view, kRecordButton);
    ExpectNothingRecords();
    Run(1000);
    EXPECT_TRUE(script->AllAnswered());
    EXPECT_EQ(view->m_notes.GetCount(), notesBefore);
    EXPECT_EQ(view->m_fileState, 1);
    EXPECT_EQ(view->m_modifyAllowed, 0);
    EXPECT_EQ(view->m_fileModified, 0);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(testsupport::ReadFileBytes(files[i]), made[i]) << files[i];
    for (const char* name : { "Court(7-8).wav", "Court.bkm" })
        EXPECT_FALSE(fs::exists(folder.file(name))) << name;

    // The input put right: Record records from every device.
    wavfixture::Write(device2, kRate, 2, 16, wavfixture::Bytes(inputs[2]));
    RecordFor(3000);
    ExpectRecordedFrom(base, 1, 2 * kRate * 2);
    ExpectRecordedFrom(folder.file("Court(1-2).wav"), 2, 2 * kRate * 2);
    ExpectRecordedFrom(folder.file("Court(5-6).wav"), 4, 2 * kRate * 2);
    EXPECT_EQ(view->m_notes.GetCount(), notesBefore + 2) << "the start and stop notes of the take";
    EXPECT_TRUE(script->AllAnswered());
}

} // namespace
