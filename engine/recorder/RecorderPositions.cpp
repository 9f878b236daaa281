// CAudioObjectRecord: seeking, skipping, the current frame and the marks.
#include <cmath>

#include "engine/recorder/CAudioObjectRecord.h"
#include "sndxio/fileend.h"
#include "platform/files/SafeFiles.h"

int CAudioObjectRecord::SeekToFrame(int64_t frame)
{
    if (!m_file)
        return 1;
    const int code = AudioObjectSeekFrame(m_file, frame);
    if (code == QL_SUCCESS)
        m_currentFrame = m_positionFrame = AudioObjectGetPositionFrame(m_file);
    return code;
}

int CAudioObjectRecord::SeekToTime(double seconds)
{
    if (!m_file)
        return 1;
    const double duration = AudioObjectGetDuration(m_file);
    if (seconds < 0.0)
        seconds = 0.001;
    if (seconds > duration)
        seconds = duration - 0.005;
    const int code = AudioObjectSeekSeconds(m_file, seconds);
    if (code == QL_SUCCESS)
        m_currentFrame = m_positionFrame = AudioObjectGetPositionFrame(m_file);
    return code;
}

int CAudioObjectRecord::SeekToEnd()
{
    if (!m_file)
        return 1;
    if (const int code = SeekToFrame(AudioObjectGetFrames(m_file)))
        return code;
    // An MP3-family file's frame position is the decoder's: its file is put at
    // the end too, where the next encoded bytes go.
    if (AudioObjectGetFormatCode(m_file) == QL_FORMAT_MP3)
        return AudioObjectSeekFileEnd(m_file);
    return 0;
}

int CAudioObjectRecord::SeekToStartMark()
{
    return SeekToFrame(m_startMark);
}

int CAudioObjectRecord::SeekToEndMark()
{
    return SeekToFrame(m_endMark);
}

int CAudioObjectRecord::SkipForward(double seconds)
{
    if (!m_file)
        return 1;
    UpdateCurrentFrame();
    const int64_t frames = AudioObjectGetFrames(m_file);
    int64_t target = static_cast<int64_t>(AudioObjectGetRate(m_file) * seconds + static_cast<double>(m_currentFrame));
    if (target >= frames)
        target = frames;
    return SeekToFrame(target);
}

int CAudioObjectRecord::SkipBack(double seconds)
{
    if (!m_file)
        return 1;
    int64_t target = static_cast<int64_t>(std::trunc(static_cast<double>(m_currentFrame) - AudioObjectGetRate(m_file) * seconds));
    if (target < 0)
        target = 0;
    return SeekToFrame(target);
}

int64_t CAudioObjectRecord::UpdateCurrentFrame()
{
    if (!m_file)
        return 0;
    m_positionFrame = AudioObjectGetPositionFrame(m_file);
    const int64_t frames = AudioObjectGetFrames(m_file);
    if (frames < m_positionFrame) {
        AudioObjectSeekFrame(m_file, frames);
        m_positionFrame = frames;
    }
    m_currentFrame = m_positionFrame;
    return m_currentFrame;
}

int64_t CAudioObjectRecord::GetPositionBytes()
{
    if (!m_file)
        return 0;
    m_positionFrame = m_currentFrame = AudioObjectGetPositionFrame(m_file);
    return m_positionFrame * AudioObjectGetBytesPerSample(m_file) * AudioObjectGetChannels(m_file);
}

int CAudioObjectRecord::SetStartMark(int64_t frame)
{
    m_startMark = frame;
    return m_file && frame > AudioObjectGetFrames(m_file) ? 1 : 0;
}

// The length of a WAV file that another program is still writing, from its
// size on disk. The header's bytes count as samples too: reading stops with
// the end of data where the bytes on disk end.
void CAudioObjectRecord::SetLengthFromFileSize(const std::string& path)
{
    if (!m_file || AudioObjectGetFormatCode(m_file) != QL_FORMAT_WAV)
        return;
    const std::optional<uint64_t> size = platform::FileLength(path);
    if (size)
        SetTotalSamples(static_cast<int64_t>(*size / static_cast<uint64_t>(GetSampleWidth())));
}
