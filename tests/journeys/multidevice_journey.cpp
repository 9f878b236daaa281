// A recording of four stereo sound cards in edition 16: Multichannel (WAV) with
// eight channels chosen in the preferences, each card's input a tone of its
// own. Judged by the four files (each holds its own card's tone), by what each
// channel of the channel list plays, and by the backup holding all four.
#include "Journey.h"

#include <gtest/gtest.h>


using namespace journey;

namespace {

constexpr int kRate = 22050;
constexpr double kTones[] = { 300, 500, 800, 1200 };
const char* const kFiles[] = { "Panel.wav", "Panel(3-4).wav", "Panel(5-6).wav", "Panel(7-8).wav" };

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

} // namespace

TEST(Journey, FourSoundCards)
{
    Session s("multidevice");
    for (int k = 0; k < 4; ++k)
        WriteWav(s.Sound() / ("input" + std::to_string(k + 1) + ".wav"), kRate, 2, Tone(kRate, 2, 60, kTones[k], 0.3));
    WriteWav(s.Documents() / "Earlier.wav", kRate, 1, Tone(kRate, 1, 2, 440, 0.3));
    ASSERT_TRUE(s.Start(16, { (s.Documents() / "Earlier.wav").string() }));
    s.Pause(1500);
    s.ClickForm(form::kStop);
    s.Pause(800);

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
    s.Click(sheetNow->x + 390, sheetNow->y + 479); // OK
    ASSERT_TRUE(s.WaitGone("Preferences"));

    // A new recording of 8 s.
    s.ClickForm(form::kNew);
    ASSERT_TRUE(s.WaitWindow("Enter Name of File to Record:"));
    s.Type("Panel");
    s.Key("Return");
    ASSERT_TRUE(s.WaitGone("Enter Name of File to Record:"));
    s.Pause(800);
    s.ClickForm(form::kRecord);
    s.Pause(8000);
    s.Shot("recording-four-cards");
    s.ClickForm(form::kStop);
    if (s.WaitWindow("Tamberlyn Confirmation", 4000))
        s.Key("y");
    s.Pause(1500);
    s.Shot("stopped");

    // Four stereo files, each its own card's tone in both channels.
    for (int k = 0; k < 4; ++k) {
        const auto wav = ReadWav(s.Documents() / kFiles[k]);
        EXPECT_TRUE(wav.has_value()) << kFiles[k];
        if (!wav)
            continue;
        EXPECT_EQ(wav->channels, 2) << kFiles[k];
        EXPECT_NEAR(wav->Seconds(), 8, 1.5) << kFiles[k];
        for (int c = 0; c < 2; ++c) {
            const auto channel = wav->Channel(c);
            const double f = Frequency(channel, wav->rate, channel.size() / 2, wav->rate / 2);
            EXPECT_NEAR(f, kTones[k], 5) << kFiles[k] << " channel " << c << " holds input " << k + 1;
            std::printf("[ figures ] %s channel %d: %.1f Hz (input %d is %.0f Hz), %.2f s\n", kFiles[k], c, f, k + 1,
                kTones[k], wav->Seconds());
        }
    }

    // Chan. 1 to 6 each play their own file: the channel list's lines after
    // Stereo, Left and Right. The list is drawn in the form's corner where the
    // form is otherwise bare.
    const QImage form = s.Screen();
    const auto [listX, listY] = s.FormPoint(form::kChannel);
    const auto [bareX, bareY] = s.FormPoint({ 2, 131, 2, 12 });
    const bool listShown = std::abs(qGray(form.pixel(listX, listY)) - qGray(form.pixel(bareX, bareY))) > 40;
    EXPECT_TRUE(listShown) << "the channel list is shown for a recording of four cards";
    for (int channel = 1; channel <= 6 && listShown; ++channel) {
        s.ClickForm(form::kChannel);
        s.Pause(500);
        s.Key("Home");
        std::vector<std::string> downs(2 + channel, "Down");
        downs.push_back("Return");
        s.Keys(downs);
        s.Pause(500);
        s.ClickForm(form::kBegin);
        s.ClickForm(form::kPlay);
        s.Pause(2500);
        const auto out = ReadWav(s.Sound() / "output1.wav");
        s.Shot("chan-" + std::to_string(channel));
        s.ClickForm(form::kStop);
        s.Pause(800);
        ASSERT_TRUE(out.has_value());
        const auto left = out->Channel(0);
        const double f = Frequency(left, out->rate, left.size() - out->rate / 2, out->rate / 3);
        const double expected = kTones[(channel - 1) / 2];
        EXPECT_NEAR(f, expected, 5) << "Chan. " << channel << " plays " << kFiles[(channel - 1) / 2];
        std::printf("[ figures ] Chan. %d plays %.1f Hz (%s is %.0f Hz)\n", channel, f, kFiles[(channel - 1) / 2],
            expected);
    }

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
    for (const auto& entry : fs::recursive_directory_iterator(s.Documents())) {
        if (entry.path().parent_path() == s.Documents() || !entry.is_regular_file())
            continue;
        for (const char* name : kFiles)
            if (entry.path().filename() == name && FileBytes(entry.path()) == FileBytes(s.Documents() / name))
                ++copies;
    }
    EXPECT_EQ(copies, 4) << "the backup holds all four files, byte for byte";
}
