// Size and length limit of a recording.
#include "base/helpers/RecordingLimit.h"

#include <cmath>

namespace {

constexpr int64_t kMaxBytes = 0x7FFFFFF0;

bool IsMp3FamilyType(int type)
{
    return type == 8 || (type >= 13 && type <= 20);
}

} // namespace

int RecordingLimitReached(double seconds, const RecordingLimitInput& in)
{
    int64_t bytesPerSecond = static_cast<int64_t>(in.sampleRate) * in.channels * in.bytesPerSample;
    if (bytesPerSecond == 0)
        return 0;
    if (IsMp3FamilyType(in.recordingType))
        bytesPerSecond = in.mp3BitRate >> 3;
    // A type without a bit rate has no byte limit to compute; never divide by it.
    if (bytesPerSecond <= 0)
        return 0;
    int64_t hours = kMaxBytes / (bytesPerSecond * 3600);
    if (hours > 24)
        hours = 24;
    double lengthLimit = static_cast<double>(hours * 3600 + 120);
    if (seconds > lengthLimit)
        return 1;
    double bytes = std::trunc(static_cast<double>(bytesPerSecond) * seconds);
    return bytes > static_cast<double>(kMaxBytes) ? 1 : 0;
}
