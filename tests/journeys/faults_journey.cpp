// When things go wrong, in edition 16: a recording start the sound card
// refuses, then a good one; the program killed while it records and started
// again on the file; Delete and Append on a write-protected file answered No;
// File > Exit.
#include "Journey.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>

using namespace journey;

namespace {

// Every file of the folder with its bytes and permissions.
std::map<std::string, std::pair<std::vector<uint8_t>, fs::perms>> Folder(const fs::path& folder)
{
    std::map<std::string, std::pair<std::vector<uint8_t>, fs::perms>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = { ReadFileBytes(entry.path()), entry.status().permissions() };
    return files;
}

} // namespace

TEST(Journey, WhenThingsGoWrong)
{
    Session s("faults");
    // A capture device whose input is of another format than the recording's:
    // it refuses to start.
    WriteWav(s.Sound() / "input1.wav", 44100, 2, Tone(44100, 2, 5, 440));
    ASSERT_TRUE(s.StartOnEarlierRecording(16));
    s.ClickStop();
    const auto first = s.NewRecording("Faults one");
    ASSERT_TRUE(first.has_value());
    fs::path wav = *first;

    s.ClickForm(form::kRecord);
    EXPECT_GE(s.AnswerBoxes("refused-start"), 1) << "the refused start is told";
    s.Pause(1500);
    s.Shot("after-refused-start");
    const uintmax_t refusedSize = fs::file_size(wav);

    // The device works again: the next Record records.
    const auto input = Sweep(kRate, 1, 60, 200, 2000);
    WriteWav(s.Sound() / "input1.wav", kRate, 1, input);
    auto watch = std::make_unique<GrowthWatch>(wav, 2.0 * kRate, [&] { return s.Now(); });
    s.Pause(300);
    s.ClickForm(form::kRecord);
    const bool recordsAgain = s.WaitFor([&] { return fs::file_size(wav) > refusedSize + 2 * kRate; }, 8000);
    EXPECT_TRUE(recordsAgain) << "a good start records after a refused one";
    s.Shot("recording-after-refused-start");
    if (!recordsAgain) {
        // The rest of the journey goes on with a recording of its own.
        s.AnswerBoxes("second-start");
        const auto second = s.NewRecording("Faults two");
        ASSERT_TRUE(second.has_value());
        wav = *second;
        watch = std::make_unique<GrowthWatch>(wav, 2.0 * kRate, [&] { return s.Now(); });
        s.Pause(300);
        s.ClickForm(form::kRecord);
        ASSERT_TRUE(s.WaitFor([&] { return fs::file_size(wav) > 2 * kRate; }, 8000)) << "a new recording records";
    }

    // Two notes, then the program is killed.
    std::vector<std::pair<std::string, double>> notes;
    for (const char* title : { "Before the crash", "Just before the crash" }) {
        s.Pause(2500);
        notes.emplace_back(title, s.TypeNote(title));
    }
    s.Pause(2500);
    s.Shot("before-kill");
    const double killedAt = s.Now();
    s.Kill(SIGKILL);
    EXPECT_EQ(s.WaitExit(5000), -1) << "killed, not ended";
    const std::optional<double> start = watch->Start();
    ASSERT_TRUE(start.has_value()) << "the recording grew";
    const double recordedSeconds = killedAt - *start;

    // Started again on the file: it is repaired and its notes are there.
    ASSERT_TRUE(s.Start(16, { wav.string() })) << "the program starts again on the recording";
    s.AnswerBoxes("restart");
    s.Pause(1500);
    s.ClickStop();
    s.Shot("restarted-on-the-recording");
    ASSERT_GT(fs::file_size(wav), 44u);
    const HeaderLength header = WavHeaderLength(wav);
    EXPECT_TRUE(header.riff) << "the RIFF size tells the file's length";
    EXPECT_TRUE(header.data) << "the data chunk is there and its size tells the samples";
    const auto read = ReadWav(wav);
    ASSERT_TRUE(read.has_value());
    EXPECT_NEAR(read->Seconds(), recordedSeconds, 1.5) << "what was recorded before the kill is kept";
    std::printf("[ figures ] recorded %.2f s before the kill; the repaired file holds %.2f s\n", recordedSeconds,
        read->Seconds());

    s.Key("ctrl+w");
    s.Pause(1500);
    const auto file = ReadNotesFile(fs::path(wav).replace_extension(".bkm"));
    ASSERT_TRUE(file.has_value()) << "the notes file reads back";
    for (const Note& n : file->notes)
        std::printf("[ notes   ] %7.3f s \"%s\"\n", n.timeMs / 1000.0, n.title.c_str());
    for (const auto& [title, at] : notes) {
        const Note* found = FindNote(file->notes, title);
        EXPECT_NE(found, nullptr) << "\"" << title << "\" typed before the kill is kept";
        if (!found)
            continue;
        EXPECT_NEAR(found->timeMs / 1000.0, at - *start, kNoteTolerance) << title;
        std::printf("[ figures ] note \"%s\" after the kill: %.3f s, typed at %.3f s (error %+.3f s)\n",
            title.c_str(), found->timeMs / 1000.0, at - *start, found->timeMs / 1000.0 - (at - *start));
    }

    // A write-protected recording, opened by a later start: Delete and Append
    // answered No change nothing in the folder.
    const fs::path protectedWav = s.Documents() / "Protected.wav";
    WriteWav(protectedWav, kRate, 1, Tone(kRate, 1, 2, 660, 0.3));
    fs::permissions(protectedWav, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(s.SecondStart({ protectedWav.string() }), 0);
    s.Pause(2500);
    s.ClickStop(1000);
    s.Shot("protected-file-open");
    const auto before = Folder(s.Documents());
    for (const auto& [item, name] : { std::pair { 7, "delete" }, std::pair { 4, "append" } }) {
        s.Menu("File", item);
        EXPECT_TRUE(s.WaitWindow("Tamberlyn Confirmation", 5000)) << name << " asks about the write-protected file";
        s.Shot(std::string(name) + "-asks");
        s.Key("n");
        EXPECT_TRUE(s.WaitGone("Tamberlyn Confirmation", 5000)) << name;
        s.Pause(1000);
        EXPECT_TRUE(s.Titles().size() > 0 && !s.Window("Open") && !s.Window("Append"))
            << name << ": No opens nothing further";
        const auto after = Folder(s.Documents());
        EXPECT_EQ(after.size(), before.size()) << name;
        for (const auto& [file, content] : before) {
            EXPECT_EQ(after.count(file), 1u) << name << " left " << file;
            if (after.count(file)) {
                EXPECT_TRUE(after.at(file).first == content.first) << name << " changed " << file;
                EXPECT_EQ(after.at(file).second, content.second) << name << " changed the permissions of " << file;
            }
        }
    }
    s.Shot("protected-file-unchanged");

    // File > Exit ends the program with 0 (from the main window: a dialog
    // still open is left first).
    s.LeaveBoxes("left-open-before-exit");
    s.Menu("File", 22);
    s.AnswerBoxes("exit");
    EXPECT_EQ(s.WaitExit(20000), 0) << "File > Exit ends the program with code 0";
}
