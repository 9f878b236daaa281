// The playback sound controls of the main form clicked while a tone plays on
// the virtual card: Slow and Fast change how much card output each second of
// the recording gives and keep the pitch, the VoiceBoost box changes the
// samples, Normal gives the recording back bit for bit, "1/2 speed playback"
// halves the speed and the pitch (with Slow as well); the Pause button shows
// the pause banner in every edition; Normal is checked at start and after a
// file closes.
#include "TransportFixture.h"

#include "engine/records/CVoiceBoost.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/win/UserInput.h"
#include "prefs/voiceboost/CRealTimeVoiceBoost.h"

#include <cmath>

namespace {

namespace user = platform::win::user;

constexpr int kRate = 22050;
constexpr double kTone = 440.0;
constexpr int kPause = 1135, kNormal = 1447, kSlow = 1448, kFast = 1449, kVoiceBoost = 1419;
constexpr int kOptions = 1128, kHalfSpeed = 1420;

// A 440 Hz tone at half of full scale with a little noise, so that no stretch
// of it repeats and a copy of one can be found in it again.
std::vector<int16_t> Tone(int64_t frames)
{
    std::vector<int16_t> v(static_cast<size_t>(frames));
    uint32_t noise = 12345;
    for (int64_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double s = 16384.0 * std::sin(2.0 * M_PI * kTone * static_cast<double>(i) / kRate);
        v[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(s) + static_cast<int>(noise >> 26) - 32);
    }
    return v;
}

// The 16-bit samples of the card's output from `from` on (the file is whole at
// any moment: its header is rewritten after every block).
std::vector<int16_t> OutputFrom(const std::string& path, int64_t from)
{
    std::vector<int16_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    std::fseek(f, 44 + 2 * from, SEEK_SET);
    int16_t buf[4096];
    size_t got = 0;
    while ((got = std::fread(buf, 2, 4096, f)) > 0)
        out.insert(out.end(), buf, buf + got);
    std::fclose(f);
    return out;
}

// Frequency from the first and last upward zero crossings (interpolated).
double Frequency(const std::vector<int16_t>& v)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            const double at = static_cast<double>(i - 1) + -v[i - 1] / static_cast<double>(v[i] - v[i - 1]);
            if (first < 0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * kRate / (last - first) : 0.0;
}

// True when `part` is a stretch of `whole`, sample for sample.
bool CopiedFrom(const std::vector<int16_t>& part, const std::vector<int16_t>& whole)
{
    if (part.empty() || part.size() > whole.size())
        return false;
    for (size_t o = 0; o + part.size() <= whole.size(); ++o)
        if (whole[o] == part[0] && std::equal(part.begin(), part.end(), whole.begin() + static_cast<std::ptrdiff_t>(o)))
            return true;
    return false;
}

class SpeedControls : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        LiveVoiceBoost.SetFactoryDefaults();
        // A view closed earlier in this process leaves its exit mark.
        Exiting = 0;
    }
    void TearDown() override
    {
        if (view) {
            view->m_pRealTimeVoiceBoost.reset();
            if (view->m_isPlaying.load())
                view->StopPlaybackOnly();
        }
        for (const auto& f : failures)
            ADD_FAILURE() << f;
        TransportTest::TearDown();
        FreeInlineVoiceBoost();
        LiveVoiceBoost.SetFactoryDefaults();
    }

    // The tone recording opened in the edition, idle, its controls enabled.
    void OpenTone(int edition, double seconds)
    {
        OpenView(edition);
        ApplyType(RECTYPE_MEETING);
        recording = Tone(static_cast<int64_t>(kRate * seconds));
        path = folder.file("tone.wav");
        wavfixture::Write(path, kRate, 1, 16, wavfixture::Bytes(recording));
        OpenRecording(path);
        view->UpdateAllControls();
    }
    void Click(int id)
    {
        CWnd* control = view->GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsWindowEnabled()) << id;
        user::Click(*control);
    }
    int64_t OutputFrames() const
    {
        std::error_code e;
        const auto bytes = std::filesystem::file_size(card.file("output1.wav"), e);
        return e ? 0 : static_cast<int64_t>((bytes - 44) / 2);
    }

    // Lets the sound queued before a change play out, then plays `ms` more:
    // the card's output of that stretch and how many frames of it each frame
    // of the recording gave.
    struct Stretch {
        std::vector<int16_t> samples;
        double outputPerRecorded = 0.0;
    };
    Stretch Measure(uint64_t ms)
    {
        Run(3000);
        const int64_t out0 = OutputFrames();
        const double at0 = view->m_audio.GetPlayedTime();
        Run(ms);
        const int64_t out1 = OutputFrames();
        const double at1 = view->m_audio.GetPlayedTime();
        Stretch s;
        std::vector<int16_t> tail = OutputFrom(card.file("output1.wav"), out0);
        tail.resize(static_cast<size_t>(std::max<int64_t>(out1 - out0, 0)));
        s.samples = std::move(tail);
        s.outputPerRecorded = static_cast<double>(out1 - out0) / ((at1 - at0) * kRate);
        return s;
    }

    std::vector<int16_t> recording;
    std::string path;
};

TEST_F(SpeedControls, SlowFastVoiceBoostAndNormalChangeThePlayingSound)
{
    OpenTone(EDITION_POMBREY, 90.0);
    Click(1120);
    ASSERT_EQ(view->m_isPlaying.load(), 1);

    const Stretch plain = Measure(6000);
    EXPECT_NEAR(plain.outputPerRecorded, 1.0, 0.1);
    EXPECT_TRUE(CopiedFrom(plain.samples, recording)) << "before any change the card plays the recording";

    struct Step {
        int control;
        double rate;
        bool copy;
    };
    // Slow and Fast keep the pitch; the VoiceBoost box changes the samples at
    // 1x; Normal and the box cleared give the recording back bit for bit.
    const Step steps[] = {
        { kSlow, 1.95, false },
        { kFast, 0.55, false },
        { kNormal, 1.0, true },
        { kVoiceBoost, 1.0, false },
        { kVoiceBoost, 1.0, true },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "control " << s.control << " check " << view->IsDlgButtonChecked(s.control));
        Click(s.control);
        ASSERT_EQ(view->m_isPlaying.load(), 1);
        const Stretch heard = Measure(8000);
        EXPECT_NEAR(heard.outputPerRecorded, s.rate, s.rate * 0.12);
        EXPECT_NEAR(Frequency(heard.samples), kTone, kTone * 0.02);
        EXPECT_EQ(CopiedFrom(heard.samples, recording), s.copy);
    }
    EXPECT_EQ(view->IsDlgButtonChecked(kNormal), 1);
    EXPECT_EQ(view->IsDlgButtonChecked(kVoiceBoost), 0);
}

// "1/2 speed playback" of the VoiceBoost Options dialog doubles the length and
// lowers the tone an octave while VoiceBoost plays; with Slow the two add up.
TEST_F(SpeedControls, HalfSpeedPlaybackHalvesSpeedAndPitch)
{
    OpenTone(EDITION_POMBREY, 40.0);
    Click(1120);
    Click(kVoiceBoost);
    Click(kOptions);
    ASSERT_TRUE(view->m_pRealTimeVoiceBoost);
    user::ClickId(*view->m_pRealTimeVoiceBoost, kHalfSpeed);
    EXPECT_EQ(LiveVoiceBoost.m_halfSpeed.load(), 1);

    const Stretch half = Measure(10000);
    EXPECT_NEAR(half.outputPerRecorded, 2.0, 0.2);
    EXPECT_NEAR(Frequency(half.samples), kTone / 2, kTone / 2 * 0.02);

    Click(kSlow);
    const Stretch slower = Measure(16000);
    EXPECT_NEAR(slower.outputPerRecorded, 2.0 * 1.95, 0.4);
    EXPECT_NEAR(Frequency(slower.samples), kTone / 2, kTone / 2 * 0.02);

    // Without VoiceBoost the option rests: Slow alone again.
    Click(kVoiceBoost);
    const Stretch slow = Measure(8000);
    EXPECT_NEAR(slow.outputPerRecorded, 1.95, 0.2);
    EXPECT_NEAR(Frequency(slow.samples), kTone, kTone * 0.02);
}

// The Pause button while playing, in every edition: playback stops under the
// banner; Resume plays on, Stop ends it.
TEST_F(SpeedControls, PauseButtonShowsTheBannerInEveryEdition)
{
    for (int edition : { EDITION_LISKET, EDITION_TOBRIN, EDITION_HALDEN, EDITION_VANTREL, EDITION_POMBREY,
             EDITION_TESSALY }) {
        SCOPED_TRACE(edition);
        OpenTone(edition, 20.0);
        view->PlayFrom(0.0);
        ASSERT_EQ(view->m_isPlaying.load(), 1);
        Run(500);
        for (int answer : { IDOK, IDCANCEL }) {
            std::string banner;
            int playingUnderBanner = -1;
            script->ExpectDialog(362, [&](CDialog& d) {
                banner = d.GetDlgItem(1544)->GetWindowText().str();
                playingUnderBanner = view->m_isPlaying.load();
                user::ClickId(d, answer);
            });
            Click(kPause);
            EXPECT_EQ(banner, "Playback Paused");
            EXPECT_EQ(playingUnderBanner, 0);
            EXPECT_EQ(view->m_isPlaying.load(), answer == IDOK ? 1 : 0);
            EXPECT_TRUE(script->AllAnswered());
            Run(200);
        }
        CloseView();
        Exiting = 0;
    }
}

TEST_F(SpeedControls, NormalIsCheckedAtStartAndAfterAFileCloses)
{
    OpenTone(EDITION_POMBREY, 5.0);
    EXPECT_EQ(view->IsDlgButtonChecked(kNormal), 1);
    EXPECT_EQ(view->IsDlgButtonChecked(kSlow), 0);
    Click(kSlow);
    Click(kVoiceBoost);
    EXPECT_EQ(LiveVoiceBoost.m_speedMode.load(), VB_SPEED_SLOW);
    EXPECT_EQ(LiveVoiceBoost.m_processingOn.load(), 1);
    EXPECT_EQ(view->m_audio.IsMonitoring(), 1);

    ASSERT_TRUE(frame->RunCommand(57602));
    EXPECT_EQ(view->m_fileState, 0);
    EXPECT_EQ(view->IsDlgButtonChecked(kNormal), 1);
    EXPECT_EQ(view->IsDlgButtonChecked(kSlow), 0);
    EXPECT_EQ(view->IsDlgButtonChecked(kVoiceBoost), 0);
    EXPECT_EQ(LiveVoiceBoost.m_speedMode.load(), VB_SPEED_NORMAL);
    EXPECT_EQ(LiveVoiceBoost.m_processingOn.load(), 0);
    EXPECT_EQ(view->m_audio.IsMonitoring(), 0);
}

} // namespace
