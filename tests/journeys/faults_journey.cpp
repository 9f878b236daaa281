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

constexpr int kRate = 22050;
constexpr double kNoteTolerance = 0.2;

// Every file of the folder with its bytes and permissions.
std::map<std::string, std::pair<std::vector<char>, fs::perms>> Folder(const fs::path& folder)
{
    std::map<std::string, std::pair<std::vector<char>, fs::perms>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = { FileBytes(entry.path()), entry.status().permissions() };
    return files;
}

uint32_t Le32(const std::vector<char>& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return v;
}

// The program's boxes other than its main window and panels answered with
// Return, each shot first; how many there were.
int AnswerBoxes(Session& s, const std::string& step)
{
    int answered = 0;
    for (int k = 0; k < 4; ++k) {
        if (!s.WaitFor([&] { return s.Box().has_value(); }, k ? 1500 : 4000))
            break;
        std::printf("[ boxes   ] %s: \"%s\"\n", step.c_str(), s.Box().value_or("").c_str());
        s.Shot(step + "-box");
        s.Key("Return");
        s.Pause(700);
        ++answered;
    }
    return answered;
}

} // namespace

TEST(Journey, WhenThingsGoWrong)
{
    Session s("faults");
    // A capture device whose input is of another format than the recording's:
    // it refuses to start.
    WriteWav(s.Sound() / "input1.wav", 44100, 2, Tone(44100, 2, 5, 440));
    WriteWav(s.Documents() / "Earlier.wav", kRate, 1, Tone(kRate, 1, 2, 440, 0.3));
    ASSERT_TRUE(s.Start(16, { (s.Documents() / "Earlier.wav").string() }));
    s.Pause(1500);
    s.ClickForm(form::kStop);
    s.Pause(800);
    s.ClickForm(form::kNew);
    ASSERT_TRUE(s.WaitWindow("Enter Name of File to Record:"));
    s.Type("Faults one");
    s.Key("Return");
    ASSERT_TRUE(s.WaitGone("Enter Name of File to Record:"));
    fs::path wav = s.Documents() / "Faults one.wav";
    ASSERT_TRUE(s.WaitFor([&] { return fs::exists(wav); }, 5000));

    s.ClickForm(form::kRecord);
    EXPECT_GE(AnswerBoxes(s, "refused-start"), 1) << "the refused start is told";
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
        AnswerBoxes(s, "second-start");
        s.ClickForm(form::kNew);
        ASSERT_TRUE(s.WaitWindow("Enter Name of File to Record:"));
        s.Type("Faults two");
        s.Key("Return");
        ASSERT_TRUE(s.WaitGone("Enter Name of File to Record:"));
        wav = s.Documents() / "Faults two.wav";
        ASSERT_TRUE(s.WaitFor([&] { return fs::exists(wav); }, 5000));
        watch = std::make_unique<GrowthWatch>(wav, 2.0 * kRate, [&] { return s.Now(); });
        s.Pause(300);
        s.ClickForm(form::kRecord);
        ASSERT_TRUE(s.WaitFor([&] { return fs::file_size(wav) > 2 * kRate; }, 8000)) << "a new recording records";
    }

    // Two notes, then the program is killed.
    std::vector<std::pair<std::string, double>> notes;
    for (const char* title : { "Before the crash", "Just before the crash" }) {
        s.Pause(2500);
        s.ClickForm(form::kNewNote);
        s.Type(std::string(title, 1));
        notes.emplace_back(title, s.Now());
        s.Type(title + 1);
        s.Key("Return");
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
    AnswerBoxes(s, "restart");
    s.Pause(1500);
    s.ClickForm(form::kStop);
    s.Pause(800);
    s.Shot("restarted-on-the-recording");
    const std::vector<char> repaired = FileBytes(wav);
    ASSERT_GT(repaired.size(), 44u);
    EXPECT_EQ(Le32(repaired, 4), repaired.size() - 8) << "the RIFF size tells the file's length";
    const auto read = ReadWav(wav);
    ASSERT_TRUE(read.has_value());
    size_t dataAt = 12;
    while (dataAt + 8 <= repaired.size() && std::string(&repaired[dataAt], 4) != "data")
        dataAt += 8 + Le32(repaired, dataAt + 4);
    ASSERT_LT(dataAt + 8, repaired.size());
    EXPECT_EQ(Le32(repaired, dataAt + 4), repaired.size() - dataAt - 8) << "the data size tells the samples";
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
        const Note* found = nullptr;
        for (const Note& n : file->notes)
            if (n.title == title)
                found = &n;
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
    s.ClickForm(form::kStop);
    s.Pause(1000);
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
    for (int k = 0; k < 3 && s.Box(); ++k) {
        s.Shot("left-open-before-exit");
        s.Key("Escape");
        s.Pause(800);
    }
    s.Menu("File", 22);
    AnswerBoxes(s, "exit");
    EXPECT_EQ(s.WaitExit(20000), 0) << "File > Exit ends the program with code 0";
}
