// The UI thread's cost of the refresh during playback: a stereo recording plays
// on the virtual card in real time while the ticker's playback poll posts its
// update and sets the two level bars 50 times a second; the UI thread handles
// the posted updates (time field, time line, status), applies the bars and
// paints the main window on Qt's offscreen platform. Measured: the UI thread's
// own CPU time over one second of playback, as a share of one core (target
// well under 5%). The run fails when the refresh did not happen (no posted
// update handled, no bar moved, nothing painted).
#include <benchmark/benchmark.h>

#include "platform/sound/VirtualCard.h"
#include "platform/sound/WaveDevice.h"
#include "viewRig.h"

#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QProgressBar>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 30;

// A 16-bit stereo WAV whose loudness swells and falls a few times a second on
// each side, so the bars move at every refresh.
void WriteStereoWav(const std::string& path)
{
    const uint32_t frames = kRate * kSeconds;
    std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = std::sin(2 * M_PI * 440 * t);
        samples[2 * i] = static_cast<int16_t>(30000 * (0.5 + 0.5 * std::sin(2 * M_PI * 3 * t)) * tone);
        samples[2 * i + 1] = static_cast<int16_t>(20000 * (0.5 + 0.5 * std::cos(2 * M_PI * 5 * t)) * tone);
    }
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    u32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    u32(f, 16);
    u16(f, 1);
    u16(f, 2);
    u32(f, kRate);
    u32(f, kRate * 4);
    u16(f, 4);
    u16(f, 16);
    f.write("data", 4);
    u32(f, data);
    f.write(reinterpret_cast<const char*>(samples.data()), data);
}

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Counts paint events and posted messages (the layer delivers these as
// events of the user range).
class EventCounter : public QObject {
public:
    int paints = 0;
    int posted = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() >= QEvent::User)
            ++posted;
        return false;
    }
};

// The virtual card's folder, named before the view looks for its devices.
std::filesystem::path CardFolder()
{
    return std::filesystem::temp_directory_path() / ("tamberlyn-refresh-card-" + std::to_string(::getpid()));
}

// The view of the Pombrey edition on the virtual card.
struct Rig : bench::ViewRig {
    Rig() : bench::ViewRig("refresh", EDITION_POMBREY)
    {
        view->m_devices.playback.device = sound::virtualcard::ListOutputs().at(0).name;
        // Both bars measured: a stereo capture setting.
        view->m_fileFormat.channelsIn = 2;
        frame->GetMainWindow()->show();
    }
    ~Rig() { view->StopPlaybackOnly(); }
};

Rig* TheRig = nullptr;
// Set when the refresh did not happen: the run then exits with 1.
bool Failed = false;

// Runs the application's event loop for `seconds` of the real clock: the UI
// thread sleeps until something is posted, handles and paints it, and sleeps again.
void RunLoop(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_PlaybackRefreshOnTheUiThread(benchmark::State& state)
{
    CSndEditView& view = *TheRig->view;
    const std::string path = (TheRig->dir / "Documents" / "hearing.wav").string();
    WriteStereoWav(path);
    if (view.OpenAudioFile(CString(path), 1, 1) != 1) {
        Failed = true;
        state.SkipWithError("the recording did not open");
        return;
    }
    if (!view.m_isPlaying.load())
        view.OnPlayButton();
    if (!view.m_isPlaying.load()) {
        Failed = true;
        state.SkipWithError("playback did not start");
        return;
    }
    EventCounter counter;
    qApp->installEventFilter(&counter);
    int barChanges = 0;
    for (QWidget* bar : { view.m_meterLeft.GetWidget(), view.m_meterRight.GetWidget() })
        if (auto* progress = qobject_cast<QProgressBar*>(bar))
            QObject::connect(progress, &QProgressBar::valueChanged, [&barChanges] { ++barChanges; });
    RunLoop(0.5); // the first buffers and the first refreshes
    double share = 0;
    for (auto _ : state) {
        counter.paints = counter.posted = 0;
        barChanges = 0;
        const double cpu0 = ThreadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        RunLoop(1.0);
        const double cpu = ThreadCpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        share = 100.0 * cpu / wall;
        state.SetIterationTime(cpu);
    }
    qApp->removeEventFilter(&counter);
    const bool playing = view.m_isPlaying.load() != 0;
    view.StopPlaybackOnly();
    state.counters["ui_cpu_share_of_one_core_pct"] = share;
    state.counters["target_pct"] = 5.0;
    state.counters["posted_messages"] = counter.posted;
    state.counters["bar_changes"] = barChanges;
    state.counters["paint_events"] = counter.paints;
    if (!playing || counter.posted < 40 || barChanges < 2 || counter.paints == 0) {
        Failed = true;
        state.SkipWithError("the refresh did not run: no playback, no moving bars or nothing painted");
    }
}
BENCHMARK(BM_PlaybackRefreshOnTheUiThread)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::RunOffscreen(
        argc, argv,
        [] {
            std::filesystem::create_directories(CardFolder());
            setenv(sound::kVirtualCardVariable, CardFolder().c_str(), 1);
            TheRig = new Rig();
        },
        [] {
            delete TheRig;
            std::error_code ignored;
            std::filesystem::remove_all(CardFolder(), ignored);
        });
    return Failed ? 1 : 0;
}
