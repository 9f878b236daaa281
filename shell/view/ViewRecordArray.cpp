// The view's forms over its record array that the transport uses. While a
// take runs the recorders belong to the recording worker: their length and
// position are then read from what the pump last published.
#include "shell/view/CSndEditView.h"

namespace {
// Answers questions about the recorders from the one at index 0 and passes orders on to the whole
// array. Each getter goes through First, which gives null for an empty array, and then answers
// zero. The record start and stop call the forwarding methods in a fixed order, and their results
// decide whether the take goes on.
CAudioObjectRecord* First(const CRecordArray& array)
{
    return array.Empty() ? nullptr : array.At(0);
}
} // namespace

// Zero, from an empty array or from the recorder itself, makes GetRecordableSeconds fall back to
// m_mp3BitRate.
int CSndEditView::RecordArrayGetMp3Bitrate()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    return r ? r->GetMp3Bitrate() : 0;
}

int CSndEditView::RecordArrayGetSampleWidth()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    return r ? r->GetSampleWidth() : 0;
}

int CSndEditView::RecordArrayGetChannels()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    return r ? r->GetChannels() : 0;
}

// ComputeRecordingTimeLeft multiplies this by width and channels: 44100 x 2 x 2 is 176400 bytes a
// second, which fills the longest file in 12173 seconds, or 3 whole hours. A zero here gives no
// hours at all.
float CSndEditView::RecordArrayGetSampleRate()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    return r ? r->GetSampleRate() : 0.0f;
}

int CSndEditView::RecordArrayGetRecordChannels()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    return r ? r->GetRecordChannels() : 0;
}

double CSndEditView::RecordArrayGetDuration()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    if (!r)
        return 0.0;
    return r->IsRecording() ? r->GetRecordedDuration() : r->GetDuration();
}

double CSndEditView::RecordArrayGetCurrentTime()
{
    const CAudioObjectRecord* r = First(m_recordArray);
    if (!r)
        return 0.0;
    return r->IsRecording() ? r->GetRecordedTime() : r->GetCurrentTime();
}

void CSndEditView::RecordArraySetFileNames(const std::string& base)
{
    m_recordArray.RecordArraySetFileNames(base);
    // PlayFrom derives the file to play from this copy, so it must change together with the
    // array's names.
    m_recordBaseName = base;
}

// OpenTakeFiles ends the start on -1, makes new output files on 0, and otherwise closes and
// reopens the files to append.
int CSndEditView::RecordArrayOpenRaw()
{
    return m_recordArray.RecordArrayOpenRaw();
}

int CSndEditView::RecordArrayOpenOutputFiles()
{
    return m_recordArray.RecordArrayOpenOutputFiles();
}

void CSndEditView::RecordArrayCloseFiles()
{
    m_recordArray.RecordArrayCloseFiles();
}

void CSndEditView::RecordArraySetAppending(int flag)
{
    m_recordArray.RecordArraySetAppending(flag);
}

void CSndEditView::RecordArraySetKeepPositions(int flag)
{
    m_recordArray.RecordArraySetKeepPositions(flag);
}

int CSndEditView::RecordArraySeekToEnd()
{
    return m_recordArray.RecordArraySeekToEnd();
}

void CSndEditView::RecordArraySetMp3Bitrate(int bps)
{
    m_recordArray.RecordArraySetMp3Bitrate(bps);
}

void CSndEditView::RecordArraySetOwnerWindow(QWidget* owner)
{
    m_recordArray.RecordArraySetOwnerWindow(owner);
}

int CSndEditView::RecordArrayPrepareRecording(int applyVoiceBoost)
{
    return m_recordArray.RecordArrayPrepareRecording(applyVoiceBoost);
}

// Stop pauses the record worker before calling this. A result of 0 makes it clear the shown name
// and m_canPlay.
int64_t CSndEditView::RecordArrayStopRecording()
{
    return m_recordArray.RecordArrayStopRecording();
}

void CSndEditView::RecordArrayCloseRecordInputs()
{
    m_recordArray.RecordArrayCloseRecordInputs();
}
