// A recording of four stereo sound cards in edition 16: Multichannel (WAV) with
// eight channels chosen in the preferences and the array's cards set on the
// Hardware page, each card's input a tone of its own on each side. Judged by
// the four files (each sample for sample its own card's input), by what each
// channel of the channel list plays, by File Properties' list of the files, by
// the backup, by the repair of all four after the program is killed while it
// records, and by the MP3 export of all four.
#include "Journey.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace journey;

namespace {

constexpr int kCards = 4;
// Each card's left and right tone.
constexpr double kTones[kCards][2] = { { 300, 350 }, { 500, 570 }, { 800, 900 }, { 1200, 1350 } };
const char* const kFiles[kCards] = { "Court.wav", "Court(1-2).wav", "Court(3-4).wav", "Court(5-6).wav" };

// A card's input: its two tones side by side.
std::vector<int16_t> CardInput(int card, double seconds)
{
    const auto left = Tone(kRate, 1, seconds, kTones[card][0], 0.3);
    const auto right = Tone(kRate, 1, seconds, kTones[card][1], 0.3);
    std::vector<int16_t> both;
    both.reserve(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    return both;
}

// The frame of `input` from which the recorded part of `file` repeats it
// sample for sample (both interleaved stereo), or nullopt when no stretch of
// the input matches. The recorded part follows the short silent block a new
// recording starts with (its frames in *silent).
std::optional<size_t> ExactOffset(const std::vector<int16_t>& input, const std::vector<int16_t>& file, size_t* silent)
{
    size_t from = 0;
    while (from + 1 < file.size() && file[from] == 0 && file[from + 1] == 0)
        from += 2;
    *silent = from / 2;
    const size_t n = file.size() - from;
    if (n == 0 || n > input.size())
        return std::nullopt;
    for (size_t at = 0; at + n <= input.size(); at += 2) {
        size_t i = 0;
        while (i < n && input[at + i] == file[from + i])
            ++i;
        if (i == n)
            return at / 2;
    }
    return std::nullopt;
}

// A place on a page of the preferences sheet: the page's controls sit 12 and
// 34 pixels in from the sheet's corner, below its tabs.
FormPlace PagePlace(int x, int y, int w, int h) { return { x, y, w, h }; }
void ClickPage(Session& s, const FormPlace& place)
{
    const auto sheet = s.Window("Preferences");
    if (!sheet)
        return;
    s.Click(sheet->x + 12 + static_cast<int>((place.x + place.w / 2.0) * 6 / 4),
        sheet->y + 34 + static_cast<int>((place.y + place.h / 2.0) * 13 / 8));
}

// The lines of text in a region of the screen: runs of pixel rows holding
// something dark.
int TextLines(const QImage& screen, int x, int y, int w, int h)
{
    int lines = 0;
    bool inLine = false;
    for (int py = y; py < y + h; ++py) {
        bool dark = false;
        for (int px = x; px < x + w && !dark; ++px)
            dark = qGray(screen.pixel(px, py)) < 100;
        if (dark && !inLine)
            ++lines;
        inLine = dark;
    }
    return lines;
}

} // namespace

TEST(Journey, FourSoundCards)
{
    Session s("multidevice");
    std::vector<std::vector<int16_t>> inputs;
    for (int k = 0; k < kCards; ++k) {
        inputs.push_back(CardInput(k, 60));
        WriteWav(s.Sound() / ("input" + std::to_string(k + 1) + ".wav"), kRate, 2, inputs.back());
    }
    ASSERT_TRUE(s.StartOnEarlierRecording(16));
    s.ClickStop();

    // Edit > Preferences, Recording Options: Multichannel (WAV), 8 channels.
    s.Menu("Edit", 0);
    ASSERT_TRUE(s.WaitWindow("Preferences")) << "Edit > Preferences opens the sheet";
    const auto sheet = s.Window("Preferences");
    s.Click(sheet->x + 112, sheet->y + 19); // the Recording Options tab
    // Its settings cannot change while a recording is open: Yes closes it.
    s.Pause(2000);
    s.Shot("close-the-open-file");
    s.Key("y");
    s.Pause(1000);
    ClickPage(s, PagePlace(12, 102, 85, 10)); // Multichannel(WAV)
    s.Pause(500);
    ClickPage(s, PagePlace(12, 146, 50, 12)); // the channel count
    s.Pause(700);
    s.Shot("channel-counts");
    // The list drops below the field: 2, 4, 6, 8 ... one line of 20 pixels each.
    const auto sheetNow = s.Window("Preferences");
    s.Click(sheetNow->x + 40, sheetNow->y + 339);
    s.Pause(500);
    s.Shot("eight-channels");
    // Hardware: the array records Virtual Input 2 and the cards after it
    // (Edit, the first array device one down from Virtual Input 1, Default).
    s.Click(sheetNow->x + 205, sheetNow->y + 19); // the Hardware tab
    s.Pause(700);
    ClickPage(s, PagePlace(122, 59, 40, 12)); // Edit
    ASSERT_TRUE(s.WaitWindow("Record Device Array Settings")) << "Edit opens the array's devices";
    s.ClickIn("Record Device Array Settings", { 7, 17, 186, 12 }); // First Recording Array Device
    s.Pause(500);
    s.Keys({ "Down", "Return" });
    s.Pause(300);
    s.ClickIn("Record Device Array Settings", { 7, 169, 50, 14 }); // Default
    s.Pause(500);
    s.Shot("array-devices");
    s.ClickIn("Record Device Array Settings", { 86, 169, 50, 14 }); // OK
    ASSERT_TRUE(s.WaitGone("Record Device Array Settings"));
    s.Shot("hardware-page");
    s.Click(sheetNow->x + 390, sheetNow->y + 479); // OK
    ASSERT_TRUE(s.WaitGone("Preferences"));

    // A new recording of 8 s.
    ASSERT_TRUE(s.NewRecording("Court").has_value());
    s.Pause(800);
    s.ClickForm(form::kRecord);
    s.Pause(8000);
    s.Shot("recording-four-cards");
    s.StopRecording();
    s.Shot("stopped");

    // Four stereo files, each sample for sample its own card's input.
    std::vector<std::vector<uint8_t>> recorded;
    for (int k = 0; k < kCards; ++k) {
        recorded.push_back(ReadFileBytes(s.Documents() / kFiles[k]));
        const auto wav = ReadWav(s.Documents() / kFiles[k]);
        EXPECT_TRUE(wav.has_value()) << kFiles[k];
        if (!wav)
            continue;
        EXPECT_EQ(wav->channels, 2) << kFiles[k];
        EXPECT_NEAR(wav->Seconds(), 8, 1.5) << kFiles[k];
        size_t silent = 0;
        const auto offset = ExactOffset(inputs[k], wav->samples, &silent);
        EXPECT_TRUE(offset.has_value()) << kFiles[k] << " is input " << k + 1 << " sample for sample";
        EXPECT_LT(silent, kRate / 10u) << kFiles[k] << " starts with no more than New's short silent block";
        for (int c = 0; c < 2; ++c) {
            const auto channel = wav->Channel(c);
            const double f = Frequency(channel, wav->rate, channel.size() / 2, wav->rate / 2);
            EXPECT_NEAR(f, kTones[k][c], 5) << kFiles[k] << " channel " << c << " holds input " << k + 1;
            std::printf("[ figures ] %s channel %d: %.1f Hz (input %d is %.0f Hz), %.2f s, %zu silent frames, "
                        "then input from frame %ld\n",
                kFiles[k], c, f, k + 1, kTones[k][c], wav->Seconds(), silent, offset ? long(*offset) : -1L);
        }
    }

    // Chan. 1 to 6, the channel list's entries after Stereo, Left and Right,
    // each play one side of its card's file. The list is drawn in the form's
    // corner where the form is otherwise bare; its drop button is light on
    // the form's colour. A choice hands the keys back to the note entry, so
    // each step is a click on the list and one Down.
    const QImage form = s.Screen();
    const auto [listX, listY] = s.FormPoint(form::kChannel, 0.95);
    const auto [bareX, bareY] = s.FormPoint({ 2, 131, 2, 12 });
    const bool listShown = std::abs(qGray(form.pixel(listX, listY)) - qGray(form.pixel(bareX, bareY))) > 40;
    EXPECT_TRUE(listShown) << "the channel list is shown for a recording of four cards";
    // A step the busy machine lost (the entry shown is the same afterwards)
    // is taken again.
    const auto [fieldX, fieldY] = s.FormPoint(form::kChannel, 0, 0);
    const auto entryShown = [&, fieldX = fieldX, fieldY = fieldY] {
        return s.Screen().copy(fieldX + 2, fieldY + 2, 60, 15);
    };
    for (int channel = 1; channel <= 6 && listShown; ++channel) {
        for (int step = 0; step < (channel == 1 ? 3 : 1); ++step) {
            const QImage before = entryShown();
            for (int attempt = 0; attempt < 3 && entryShown() == before; ++attempt) {
                s.ClickForm(form::kChannel);
                s.Pause(400);
                s.Key("Down");
                s.Pause(600);
            }
        }
        s.ClickForm(form::kBegin);
        s.ClickForm(form::kPlay);
        s.Pause(2500);
        const auto out = ReadWav(s.Sound() / "output1.wav");
        s.Shot("chan-" + std::to_string(channel));
        s.ClickStop();
        ASSERT_TRUE(out.has_value());
        const auto left = out->Channel(0);
        const double f = Frequency(left, out->rate, left.size() - out->rate / 2, out->rate / 3);
        const int card = (channel + 1) / 2;
        const int side = (channel - 1) % 2;
        const double expected = kTones[card][side];
        EXPECT_NEAR(f, expected, 5) << "Chan. " << channel << " plays the " << (side ? "right" : "left")
                                    << " side of " << kFiles[card];
        std::printf("[ figures ] Chan. %d plays %.1f Hz (%s, %s side, is %.0f Hz)\n", channel, f, kFiles[card],
            side ? "right" : "left", expected);
    }

    // File > File Properties lists the notes file, the stereo mix and the
    // three device files: five lines beside "Associated Files:".
    s.Menu("File", 9);
    ASSERT_TRUE(s.WaitWindow("File Properties")) << "File > File Properties shows the box";
    s.Pause(500);
    {
        const QImage shot = s.Shot("file-properties");
        const auto box = s.Window("File Properties");
        ASSERT_TRUE(box.has_value());
        const int lines = TextLines(shot, box->x + 72 * 6 / 4, box->y + 140 * 13 / 8, 183 * 6 / 4, 66 * 13 / 8);
        EXPECT_EQ(lines, 5) << "Associated Files: Court.bkm, Court.wav (stereo mix), (1-2), (3-4), (5-6)";
        std::printf("[ figures ] File Properties lists %d associated files\n", lines);
    }
    s.Key("Return");
    ASSERT_TRUE(s.WaitGone("File Properties"));

    // File > Make Backup copies all four files.
    s.Menu("File", 10);
    ASSERT_TRUE(s.WaitWindow("Backup Files")) << "File > Make Backup asks where";
    s.Shot("backup-asks");
    s.ClickIn("Backup Files", { 80, 76, 70, 14 }); // Begin Backup
    s.Pause(3000);
    for (int k = 0; k < 3 && s.Box(); ++k) {
        s.Shot("backup-box");
        s.Key("Return");
        s.Pause(1000);
    }
    s.Shot("backup-done");
    int copies = 0;
    for (const fs::path& file : FilesUnder(s.Documents())) {
        if (file.parent_path() == s.Documents())
            continue;
        for (int k = 0; k < kCards; ++k)
            if (file.filename() == kFiles[k] && ReadFileBytes(file) == recorded[k])
                ++copies;
    }
    EXPECT_EQ(copies, kCards) << "the backup holds all four files, byte for byte";
    // A Return that reached the main window after the backup's last box
    // plays from the chosen note: Stop, so the file commands are offered.
    s.ClickStop();

    // File > Export to MP3 with All: one MP3 file per card, each its own
    // input, named as the output the dialog offers (CourtCopy.mp3) with the
    // card's channel pair.
    s.Menu("File", 15);
    for (int k = 0; k < 4; ++k) {
        if (!s.WaitFor([&] { return s.Box().has_value(); }, 5000))
            break;
        const std::string title = s.Box().value_or("");
        s.Shot("mp3-" + std::to_string(k + 1));
        if (title.rfind("Export to MP3", 0) == 0) {
            s.ClickIn(title, { 198, 102, 44, 10 }); // All
            s.Pause(500);
            s.Shot("mp3-all");
            s.ClickIn(title, { 40, 176, 50, 14 }); // Encode
            s.WaitFor([&] { return !s.Window(title).has_value(); }, 60000);
            break;
        }
        s.Key("Return");
        s.Pause(1000);
    }
    s.Shot("mp3-done");
    for (int k = 0; k < kCards; ++k) {
        const std::string pair = std::string(kFiles[k]).substr(5); // "(1-2).wav" after "Court"
        const fs::path mp3 = s.Documents() / ("CourtCopy" + pair.substr(0, pair.size() - 4) + ".mp3");
        EXPECT_TRUE(fs::exists(mp3)) << mp3.filename();
        const auto decoded = Decode(mp3, s.Root() / "decoded.wav");
        if (!decoded)
            continue;
        ASSERT_EQ(decoded->channels, 2) << mp3.filename();
        for (int c = 0; c < 2; ++c) {
            const auto channel = decoded->Channel(c);
            const double f = Frequency(channel, decoded->rate, channel.size() / 2, decoded->rate / 2);
            EXPECT_NEAR(f, kTones[k][c], 5) << mp3.filename() << " channel " << c << " is input " << k + 1;
            std::printf("[ figures ] %s channel %d: %.1f Hz (input %d is %.0f Hz), %.2f s\n",
                mp3.filename().c_str(), c, f, k + 1, kTones[k][c], decoded->Seconds());
        }
    }

    // Recording on, then the program killed: started again on the recording,
    // all four files are repaired and keep what was recorded.
    // The finished recording is write-protected: Yes appends to it.
    s.ClickForm(form::kRecord);
    if (s.WaitFor([&] { return s.Box().has_value(); }, 3000)) {
        s.Shot("append-to-write-protected");
        s.Key("y");
    }
    s.Pause(4000);
    s.Shot("recording-before-kill");
    s.Kill(SIGKILL);
    EXPECT_EQ(s.WaitExit(5000), -1) << "killed, not ended";
    for (int k = 0; k < kCards; ++k)
        std::printf("[ figures ] %s after the kill: %ju bytes, header %s\n", kFiles[k],
            fs::file_size(s.Documents() / kFiles[k]),
            WavHeaderLength(s.Documents() / kFiles[k]).Whole() ? "whole" : "short");
    ASSERT_TRUE(s.Start(16, { (s.Documents() / kFiles[0]).string() })) << "the program starts again on the recording";
    s.AnswerBoxes("restart");
    s.Pause(1500);
    s.ClickStop();
    s.Shot("restarted-on-the-recording");
    for (int k = 0; k < kCards; ++k) {
        EXPECT_TRUE(WavHeaderLength(s.Documents() / kFiles[k]).Whole()) << kFiles[k] << " is repaired";
        const auto wav = ReadWav(s.Documents() / kFiles[k]);
        ASSERT_TRUE(wav.has_value()) << kFiles[k];
        EXPECT_GT(wav->Seconds(), 10) << kFiles[k] << " keeps the take before the kill";
        const auto channel = wav->Channel(1);
        const double f = Frequency(channel, wav->rate, channel.size() - wav->rate, wav->rate / 2);
        EXPECT_NEAR(f, kTones[k][1], 5) << kFiles[k] << " still holds input " << k + 1;
        std::printf("[ figures ] %s repaired: %.2f s\n", kFiles[k], wav->Seconds());
    }
}
