// The displays during real playback on the virtual card: a drag of the time
// line stops playback and the release plays on from the slider's second; the
// two level bars follow a stereo file's two channels from the ticker (and the
// lower bar a mono file's one), every window call on the UI thread (the
// fixture fails on any other).
#include "TransportFixture.h"

#include "ReadSamples.h"
#include "platform/win/Messages.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSlider>

#include <algorithm>
#include <vector>

namespace {

class PlaybackDisplays : public TransportTest {
protected:
    void OpenFile(int type, int channels, const std::vector<int16_t>& samples)
    {
        OpenView(EDITION_POMBREY);
        ApplyType(type);
        path = folder.file("played.wav");
        wavfixture::Write(path, 22050, channels, 16, wavfixture::Bytes(samples));
        OpenRecording(path);
        frame->GetMainWindow()->show();
    }
    std::string path;
};

// A rising line: each value belongs to 25 consecutive frames only, so a played
// sample tells where in the file it came from.
int16_t Line(int64_t frame) { return static_cast<int16_t>(frame / 25 - 13000); }

TEST_F(PlaybackDisplays, ADragStopsPlaybackAndTheReleaseResumesFromTheSlidersSecond)
{
    std::vector<int16_t> samples(22050 * 30);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Line(static_cast<int64_t>(i));
    OpenFile(RECTYPE_MEETING, 1, samples);
    view->OnPlayButton();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    Run(2000);

    // The thumb taken and moved to 12 s, as the mouse does: playback stops at once.
    auto* slider = qobject_cast<QSlider*>(view->m_sliderLine.GetWidget());
    ASSERT_NE(slider, nullptr);
    slider->setSliderDown(true);
    slider->setSliderPosition(12);
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_EQ(view->m_sliderDragging, 1);
    Run(500);
    EXPECT_EQ(view->m_isPlaying.load(), 0) << "nothing plays while the thumb is held";

    // Let go: the release notification plays on from the slider's second.
    slider->setSliderDown(false);
    const QPoint at = slider->rect().center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(slider, &release);
    platform::win::PumpMessages();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_EQ(view->m_sliderDragging, 0);
    EXPECT_GE(view->m_position, 12.0f);
    EXPECT_LT(view->m_position, 13.0f);
    Run(1500);
    view->StopPlaybackOnly();

    // What the card played after the release is the file from 12 s on; nothing
    // between the place of the drag and 12 s was played.
    const std::vector<int16_t> played = testsupport::ReadSamples16(card.file("output1.wav"));
    const int16_t resumed = Line(22050 * 12);
    const auto from = std::find_if(played.begin(), played.end(), [&](int16_t v) { return v >= resumed; });
    ASSERT_NE(from, played.end());
    EXPECT_LE(*from, resumed + 1) << "playback resumed at " << (*from + 13000) * 25 / 22050.0 << " s";
    EXPECT_TRUE(std::all_of(played.begin(), from, [](int16_t v) { return v < Line(22050 * 4); }));
    const int64_t first = std::find(samples.begin(), samples.end(), *from) - samples.begin();
    const size_t after = static_cast<size_t>(played.end() - from);
    ASSERT_GT(after, 22050u);
    // From the first frame of that value on, the card played the file's samples in order.
    const auto run = std::mismatch(from, played.end(), samples.begin() + first);
    EXPECT_GT(run.first - from, 22050 - 25);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(PlaybackDisplays, BarsFollowBothChannelsOfAStereoFileAndTheLowerOneAMonoFile)
{
    // Left at full scale, right at 2000: 90 and 66 on the bars.
    std::vector<int16_t> stereo(2 * 22050 * 10);
    for (size_t i = 0; i < stereo.size(); i += 2) {
        const bool up = (i / 2) % 50 < 25;
        stereo[i] = up ? 32767 : -32767;
        stereo[i + 1] = up ? 2001 : -2001;
    }
    OpenFile(RECTYPE_MEETING_STEREO, 2, stereo);
    ASSERT_EQ(view->m_fileFormat.channelsIn, 2);
    view->OnPlayButton();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_TRUE(view->m_meterLeft.IsWindowVisible()) << "a stereo file shows the upper bar";
    EXPECT_TRUE(RunUntil([&] { return view->m_meterLeft.GetPos() == 90 && view->m_meterRight.GetPos() == 66; }, 3000))
        << view->m_meterLeft.GetPos() << " " << view->m_meterRight.GetPos();
    view->StopPlaybackOnly();
    CloseView();

    // One channel at 500: only the lower bar is shown, and it shows 53.
    std::vector<int16_t> mono(22050 * 10);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = i % 50 < 25 ? 501 : -501;
    OpenFile(RECTYPE_MEETING, 1, mono);
    view->OnPlayButton();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_FALSE(view->m_meterLeft.IsWindowVisible());
    EXPECT_TRUE(RunUntil([&] { return view->m_meterRight.GetPos() == 53; }, 3000)) << view->m_meterRight.GetPos();
    // The UI tick leaves a playing bar as the poll set it, and empties it once playback has stopped.
    view->FireTimer(CSndEditView::TIMER_UI_TICK);
    EXPECT_EQ(view->m_meterRight.GetPos(), 53) << "the UI tick emptied the bar while the file plays";
    view->StopPlaybackOnly();
    view->FireTimer(CSndEditView::TIMER_UI_TICK);
    EXPECT_EQ(view->m_meterRight.GetPos(), 40) << "a stopped file leaves the bar at the bottom of its range";
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
