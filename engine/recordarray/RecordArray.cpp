// CRecordArray: life of the seven recorders, the forms that apply a recorder
// operation to the array, the per-device file names and the array's devices.
#include "engine/recordarray/RecordArray.h"

#include "base/helpers/PathHelpers.h"
#include "engine/mixer/CMixerControls.h"
#include "platform/files/SafeFiles.h"

// Runs up to seven recorders as one. InitRecordArrayObjects has to come first: until then Empty()
// holds and the methods that forward to recorders return a fallback without touching one. Settings
// go through ForAll to all seven, so recorders added by a higher file count are already
// configured, while file and recording work covers the first m_recordFileCount. Array entry i,
// kept as a name and a number, belongs to recorder i + 1; LoadRecordArrayCardNames fills both, and
// RecordArraySetSoundInID looks the numbers up again from the names.
CRecordArray::CRecordArray()
{
    // The marker name stands for an entry without a card; RecordArraySetSoundInID turns it into
    // kUnknownDevice without asking the mixer.
    m_recordingArrayNames.fill(kUnknownSoundcard);
    m_recordingArrayID.fill(kUnknownDevice);
}

void CRecordArray::InitRecordArrayObjects(int mp3BitRate)
{
    for (int i = 0; i < kRecorders; ++i) {
        // Assigning a new recorder destroys the one held before, so pointers taken from At() or
        // All() are stale after a second call.
        m_recorders[i] = std::make_unique<CAudioObjectRecord>();
        m_recorders[i]->SetArrayIndex(i);
    }
    for (auto& r : m_recorders)
        r->SetMp3Bitrate(mp3BitRate);
}

void CRecordArray::FreeRecordArrayObjects()
{
    // The null pointers make Empty() true again. The file count and the base name survive, so a
    // later Init starts with the old count.
    for (auto& r : m_recorders)
        r.reset();
}

std::array<CAudioObjectRecord*, CRecordArray::kRecorders> CRecordArray::All() const
{
    // The pointers are borrowed: the array keeps ownership, and the entries are null before Init
    // and after Free.
    std::array<CAudioObjectRecord*, kRecorders> out {};
    for (int i = 0; i < kRecorders; ++i)
        out[i] = m_recorders[i].get();
    return out;
}

std::string CRecordArray::DeviceFileName(const std::string& base, int element)
{
    // Works on a copy, so one base can serve every element. Element 3, for example, gets the pair
    // 5-6 (2 * 3 - 1 and 2 * 3).
    std::string name = base;
    // Element 0 writes the base file itself (the stereo mix); array device n
    // writes channels 2n-1 and 2n, the pair every reader looks for.
    if (element > 0)
        AddChannelPairSuffix(name, element);
    return name;
}

void CRecordArray::RecordArraySetFileNames(const std::string& base)
{
    // The base is stored even without recorders, but InitRecordArrayObjects does not apply it, so
    // the names must be set again after Init.
    m_recordBaseName = base;
    if (Empty())
        return;
    // Recorders beyond the file count get no name here; after raising the count this has to be
    // called again.
    for (int i = 0; i < m_recordFileCount; ++i)
        m_recorders[i]->SetFileName(DeviceFileName(base, i));
}

void CRecordArray::RecordArraySetMp3Bitrate(int bps)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetMp3Bitrate(bps); });
}

void CRecordArray::RecordArraySetOutputSampleRate(float rate)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetOutputSampleRate(rate); });
}

void CRecordArray::RecordArraySetOutputChannels(int n)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetOutputChannels(n); });
}

void CRecordArray::RecordArraySetOutputEncoding(int bytes)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetOutputEncoding(bytes); });
}

void CRecordArray::RecordArraySetCaptureRate(float rate)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetCaptureRate(rate); });
}

void CRecordArray::RecordArraySetRecordChannels(int n)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetRecordChannels(n); });
}

void CRecordArray::RecordArraySetCaptureSampleBytes(int bytes)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetCaptureSampleBytes(bytes); });
}

void CRecordArray::RecordArrayClearStreamErrors()
{
    ForAll([](CAudioObjectRecord& r) { r.ClearStreamErrors(); });
}

void CRecordArray::RecordArraySetVoiceBoostBitrateClass(int bitrateClass)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetVoiceBoostBitrateClass(bitrateClass); });
}

void CRecordArray::RecordArraySetDialogFileType(int type)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetDialogFileType(type); });
}

void CRecordArray::RecordArraySetAgcLinkChannels(int flag)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetAgcLinkChannels(flag); });
}

void CRecordArray::RecordArraySetOwnerWindow(QWidget* owner)
{
    ForAll([&](CAudioObjectRecord& r) { r.SetOwnerWindow(owner); });
}

int CRecordArray::RecordArrayGetMp3Bitrate() const
{
    return Empty() ? 0 : m_recorders[0]->GetMp3Bitrate();
}

float CRecordArray::RecordArrayGetSampleRate() const
{
    return Empty() ? 0.0f : m_recorders[0]->GetSampleRate();
}

int CRecordArray::RecordArrayGetChannels() const
{
    return Empty() ? 0 : m_recorders[0]->GetChannels();
}

int CRecordArray::RecordArrayGetSampleWidth() const
{
    return Empty() ? 0 : m_recorders[0]->GetSampleWidth();
}

int CRecordArray::RecordArrayGetRecordChannels() const
{
    return Empty() ? 0 : m_recorders[0]->GetRecordChannels();
}

float CRecordArray::RecordArrayGetDuration() const
{
    return Empty() ? 0.0f : m_recorders[0]->GetDuration();
}

float CRecordArray::RecordArrayGetCurrentTime() const
{
    if (Empty())
        return 0.0f;
    // While the pump owns the file, what it last wrote.
    const CAudioObjectRecord& r = *m_recorders[0];
    return r.IsRecording() ? r.GetRecordedTime() : r.GetCurrentTime();
}

int64_t CRecordArray::RecordArrayUpdateCurrentFrame()
{
    return Empty() ? 0 : m_recorders[0]->UpdateCurrentFrame();
}

int64_t CRecordArray::RecordArrayGetStartMark() const
{
    return Empty() ? 0 : m_recorders[0]->GetStartMark();
}

std::string CRecordArray::RecordArrayGetRecordingDir() const
{
    return Empty() ? std::string() : m_recorders[0]->GetRecordingDir();
}

void CRecordArray::RecordArrayCloseFiles()
{
    ForActive([](CAudioObjectRecord& r) { r.CloseFile(); });
}

void CRecordArray::RecordArraySetAppending(int flag)
{
    ForActive([&](CAudioObjectRecord& r) { r.SetAppending(flag); });
}

void CRecordArray::RecordArraySetKeepPositions(int flag)
{
    ForActive([&](CAudioObjectRecord& r) { r.SetKeepPositions(flag); });
}

void CRecordArray::RecordArraySetStartMark(int64_t frame)
{
    ForActive([&](CAudioObjectRecord& r) { r.SetStartMark(frame); });
}

void CRecordArray::RecordArrayCloseRecordInputs()
{
    ForActive([](CAudioObjectRecord& r) { r.CloseRecordInput(); });
}

void CRecordArray::RecordArrayResetPositions()
{
    ForActive([](CAudioObjectRecord& r) { r.ResetPositions(); });
}

void CRecordArray::RecordArraySetRecordingDir(const std::string& dir)
{
    ForActive([&](CAudioObjectRecord& r) { r.SetRecordingDir(dir); });
}

void CRecordArray::RecordArraySetFileType(int code)
{
    ForActive([&](CAudioObjectRecord& r) { r.SetFileType(code); });
}

int CRecordArray::RecordArraySeekToFrame(int64_t frame)
{
    // LastFailure goes on after a failure, so the remaining recorders still seek. Results 0, 3, 0,
    // 5 give 5.
    return Empty() ? 1 : LastFailure([&](CAudioObjectRecord& r) { return r.SeekToFrame(frame); });
}

int CRecordArray::RecordArraySeekToEnd()
{
    return Empty() ? -1 : LastFailure([](CAudioObjectRecord& r) { return r.SeekToEnd(); });
}

int CRecordArray::RecordArrayBeginAppend()
{
    return Empty() ? 1 : LastFailure([](CAudioObjectRecord& r) { return r.BeginAppend(); });
}

int CRecordArray::RecordArrayOpenOutputFiles()
{
    // A non-zero result can leave some files open, because the later recorders still try theirs
    // after one fails.
    return Empty() ? 1 : LastFailure([](CAudioObjectRecord& r) { return r.OpenOutputFile(); });
}

int CRecordArray::RecordArrayCopyAudioFiles(const std::string& target, int64_t frames)
{
    if (Empty())
        return 1;
    int result = 0;
    for (int i = 0; i < m_recordFileCount; ++i) {
        CAudioObjectRecord& r = *m_recorders[i];
        // The source is the recorder's own current file name, not one built from m_recordBaseName.
        // A failed copy does not stop the later ones.
        if (const int code = r.CopyAudioFile(r.GetFileName(), DeviceFileName(target, i), 0, frames))
            result = code;
    }
    return result;
}

int CRecordArray::RecordArrayAppendFiles()
{
    return Empty() ? 1 : LastFailure([](CAudioObjectRecord& r) { return r.AppendFile(); });
}

int CRecordArray::RecordArrayDeleteFiles()
{
    // A non-zero result does not mean that nothing was deleted: the other recorders' files may
    // already be gone.
    return Empty() ? 1 : LastFailure([](CAudioObjectRecord& r) { return r.DeleteToRecycleBin(); });
}

int CRecordArray::RecordArrayOpenRaw()
{
    if (Empty())
        return -1;
    for (int i = 0; i < m_recordFileCount; ++i) {
        CAudioObjectRecord& r = *m_recorders[i];
        // OpenRawFile reports failure as 0, the reverse of most calls here. Files opened by
        // earlier recorders stay open on this early return.
        if (!r.OpenRawFile(0))
            return r.WasDialogCancelled() ? -1 : 0;
    }
    return 1;
}

int CRecordArray::RecordArrayPrepareRecording(int applyVoiceBoost)
{
    if (Empty())
        return 1;
    // Stops at the first failure, unlike LastFailure. Recorders prepared before it are not undone
    // here.
    for (int i = 0; i < m_recordFileCount; ++i)
        if (m_recorders[i]->PrepareRecording(applyVoiceBoost))
            return 1;
    return 0;
}

int64_t CRecordArray::RecordArrayStopRecording()
{
    if (Empty())
        return 0;
    int64_t first = 0;
    // The loop must run to the end even though one count is returned; leaving after element 0
    // would keep the array devices recording.
    for (int i = 0; i < m_recordFileCount; ++i) {
        const int64_t n = m_recorders[i]->StopRecording();
        if (i == 0)
            first = n;
    }
    return first;
}

int CRecordArray::RecordArrayMoveFiles(const std::string& newBase)
{
    if (Empty())
        return 1;
    int result = 0;
    // With one file in use there is nothing to move and the result is 0. A failed move does not
    // stop the rest, so the set can end up split between the old and the new name.
    for (int i = 1; i < m_recordFileCount; ++i)
        if (m_recorders[i]->MoveFileTo(DeviceFileName(newBase, i)))
            result = 1;
    return result;
}

int CRecordArray::RecordArraySetReadOnly(const std::string& currentPath, bool followingLive)
{
    if (Empty())
        return 1;
    // The files of a recording another instance is making are that
    // instance's to finish.
    if (followingLive)
        return 0;
    // The paths come from currentPath, not from the recorders' own names, and element 0's file is
    // left as it is. The result says nothing about whether a mark could be set.
    for (int i = 1; i < m_recordFileCount; ++i) {
        const std::string path = DeviceFileName(currentPath, i);
        if (platform::FileExists(path) && !platform::IsReadOnly(path))
            platform::SetReadOnlyMark(path, true);
    }
    return 0;
}

void CRecordArray::LoadRecordArrayCardNames(int first, uintptr_t window)
{
    CMixerControls mixers;
    mixers.Init(window, 0);
    // With first = 2, entries 0..5 take the names of mixers 2..7 and serve recorders 1..6.
    for (int i = 0; i < kArrayDevices; ++i) {
        const char* name = mixers.GetMixerName(first + i);
        if (name && *name) {
            m_recordingArrayNames[i] = name;
            m_recordingArrayID[i] = static_cast<uint16_t>(first + i);
        } else {
            // Name and number are both reset, so an entry cannot keep the card of an earlier call
            // when no mixer answers at its number.
            m_recordingArrayNames[i] = kUnknownSoundcard;
            m_recordingArrayID[i] = kUnknownDevice;
        }
    }
}

// Reports through m_arrayBadDevice and m_arrayValid instead of a return value, so callers read
// those two afterwards. When a check fails, element 0 already has its new device while elements 1
// and up keep the ones they had.
void CRecordArray::RecordArraySetSoundInID(int mainDevice, const CMixerControls& mixer)
{
    if (Empty())
        return;
    m_recorders[0]->SetSoundInID(mainDevice);
    // All six entries are refreshed, used or not. An absent name ends as the same value as
    // kUnknownDevice, so one test below catches both cases.
    for (int i = 0; i < kArrayDevices; ++i)
        m_recordingArrayID[i] = m_recordingArrayNames[i] == kUnknownSoundcard
            ? kUnknownDevice
            : static_cast<uint16_t>(mixer.GetSoundInIDFromName(m_recordingArrayNames[i])); // absent: 0xFFFF

    if (m_recordFileCount > 1) {
        // Checks just the entries in use: with three files these are 0 and 1, so an unknown card
        // in entry 4 does not block recording.
        for (int k = 0; k < m_recordFileCount - 1; ++k) {
            const int id = m_recordingArrayID[k];
            // A number the mixer does not list cannot be opened.
            if (id == kUnknownDevice || id >= mixer.GetNumInputDevs()) {
                m_arrayBadDevice = 1;
                return;
            }
            bool repeated = id == mainDevice;
            // Looking back is enough, since a later duplicate is found on its own turn. With
            // mainDevice 0 and numbers 1, 2, 1 the check stops at k = 2.
            for (int j = 0; j < k; ++j)
                repeated = repeated || m_recordingArrayID[j] == id;
            if (repeated) {
                // The flag of an earlier check would name the wrong cause.
                m_arrayBadDevice = 0;
                m_arrayValid = 0;
                return;
            }
        }
    }
    // Also reached when the main recorder works alone, which clears the flags of an earlier failed
    // check.
    m_arrayBadDevice = 0;
    m_arrayValid = 1;
    // Devices are handed out after the whole list has passed, so the array recorders do not take
    // part of a rejected set.
    for (int n = 1; n < m_recordFileCount; ++n)
        m_recorders[n]->SetSoundInID(m_recordingArrayID[n - 1]);
}
