// The values the audio workers, the ticker and the UI thread share.
#include "engine/workers/WorkerGlobals.h"

#include <cmath>
#include <mutex>

std::atomic<int> RecordThreadSleepMs { 10 };
std::atomic<int> PlayThreadSleepMs { 10 };
std::atomic<int> RecordThreadBusySleepMs { 40 };
std::atomic<int> PlayThreadBusySleepMs { 40 };
std::atomic<double> PlayLatencySeconds { 0.0 };
std::atomic<int> RecordingProblem { 0 };
std::atomic<int> RecordOverrun { 0 };
std::atomic<int> FileTooBig { 0 };
std::atomic<double> CurrentTime { 0.0 };
std::atomic<double> PlayTime { 0.0 };
std::atomic<float> MeterLeftDb { 0.0f };
std::atomic<float> MeterRightDb { 0.0f };
std::atomic<int> PedalLatch { 0 };

namespace {
// Function-local statics are built on first use, so the lock and the text exist even for a call
// made during static initialisation.
std::mutex& OverrunTextLock()
{
    static std::mutex lock;
    return lock;
}
std::string& OverrunTextValue()
{
    static std::string text;
    return text;
}
} // namespace

// RecordThread stores the text before it raises RecordOverrun, so whoever sees that flag finds the
// matching description.
void SetOverrunText(const std::string& text)
{
    std::lock_guard<std::mutex> hold(OverrunTextLock());
    OverrunTextValue() = text;
}

std::string GetOverrunText()
{
    std::lock_guard<std::mutex> hold(OverrunTextLock());
    // The returned copy is made before the guard releases the lock.
    return OverrunTextValue();
}

int MeterBarValue(float db)
{
    // The cast drops the fraction before clamping: 60.9 shows as 60, 39.9 as 40.
    const int value = static_cast<int>(db);
    return value < 40 ? 40 : value > 91 ? 91 : value;
}

float MeterDb(int level)
{
    // Keeps zero and negative levels away from log10; level 1000 gives 60 dB.
    if (level > 20)
        return static_cast<float>(20.0 * std::log10(static_cast<double>(level)));
    return 40.0f;
}
