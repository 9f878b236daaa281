// CRecordArray: life of the seven recorders, the array forms and file names.
#include "engine/recordarray/RecordArray.h"

#include "base/helpers/PathHelpers.h"
#include "engine/mixer/CMixerControls.h"

CRecordArray::CRecordArray()
{
    m_recordingArrayNames.fill(kUnknownSoundcard);
    m_recordingArrayID.fill(kUnknownDevice);
}

void CRecordArray::InitRecordArrayObjects(int mp3BitRate)
{
    for (int i = 0; i < kRecorders; ++i) {
        m_recorders[i] = std::make_unique<CAudioObjectRecord>();
        m_recorders[i]->SetArrayIndex(i);
    }
    for (auto& r : m_recorders)
        r->SetMp3Bitrate(mp3BitRate);
}

void CRecordArray::FreeRecordArrayObjects()
{
    for (auto& r : m_recorders)
        r.reset();
}

std::array<CAudioObjectRecord*, CRecordArray::kRecorders> CRecordArray::All() const
{
    std::array<CAudioObjectRecord*, kRecorders> out {};
    for (int i = 0; i < kRecorders; ++i)
        out[i] = m_recorders[i].get();
    return out;
}

std::string CRecordArray::DeviceFileName(const std::string& base, int element)
{
    std::string name = base;
    // Element 0 records channels 1-2 into the base file itself; element n
    // records channels 2n+1 and 2n+2.
    if (element > 0)
        AddChannelPairSuffix(name, element + 1);
    return name;
}

void CRecordArray::RecordArraySetFileNames(const std::string& base)
{
    m_recordBaseName = base;
    if (Empty())
        return;
    for (int i = 0; i < m_recordFileCount; ++i)
        m_recorders[i]->SetFileName(DeviceFileName(base, i));
}

int CRecordArray::RecordArrayOpenRaw()
{
    if (Empty())
        return -1;
    for (int i = 0; i < m_recordFileCount; ++i) {
        CAudioObjectRecord& r = *m_recorders[i];
        FILE* raw = r.OpenRawFile(0);
        if (r.WasDialogCancelled())
            return -1;
        if (!raw)
            return 0;
    }
    return 1;
}

void CRecordArray::RecordArrayCloseFiles()
{
    if (Empty())
        return;
    for (int i = 0; i < m_recordFileCount; ++i)
        m_recorders[i]->CloseFile();
}

void CRecordArray::RecordArraySetAppending(int flag)
{
    if (Empty())
        return;
    for (int i = 0; i < m_recordFileCount; ++i)
        m_recorders[i]->SetAppending(flag);
}

void CRecordArray::RecordArraySetKeepPositions(int flag)
{
    if (Empty())
        return;
    for (int i = 0; i < m_recordFileCount; ++i)
        m_recorders[i]->SetKeepPositions(flag);
}

int CRecordArray::RecordArraySeekToEnd()
{
    if (Empty())
        return -1;
    int result = 0;
    for (int i = 0; i < m_recordFileCount; ++i)
        if (const int code = m_recorders[i]->SeekToEnd())
            result = code;
    return result;
}

void CRecordArray::RecordArraySetMp3Bitrate(int bps)
{
    for (auto& r : m_recorders)
        if (r)
            r->SetMp3Bitrate(bps);
}

void CRecordArray::RecordArraySetOwnerWindow(QWidget* owner)
{
    for (auto& r : m_recorders)
        if (r)
            r->SetOwnerWindow(owner);
}

int CRecordArray::RecordArrayOpenOutputFiles()
{
    if (Empty())
        return 1;
    int result = 0;
    for (int i = 0; i < m_recordFileCount; ++i)
        if (const int code = m_recorders[i]->OpenOutputFile())
            result = code;
    return result;
}

int CRecordArray::RecordArrayPrepareRecording(int applyVoiceBoost)
{
    if (Empty())
        return 1;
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
    for (int i = 0; i < m_recordFileCount; ++i) {
        const int64_t n = m_recorders[i]->StopRecording();
        if (i == 0)
            first = n;
    }
    return first;
}

void CRecordArray::RecordArrayCloseRecordInputs()
{
    if (Empty())
        return;
    for (int i = 0; i < m_recordFileCount; ++i)
        m_recorders[i]->CloseRecordInput();
}

float CRecordArray::RecordArrayGetCurrentTime() const
{
    if (Empty())
        return 0.0f;
    // While the pump owns the file, what it last wrote.
    const CAudioObjectRecord& r = *m_recorders[0];
    return r.IsRecording() ? r.GetRecordedTime() : r.GetCurrentTime();
}

void CRecordArray::LoadRecordArrayCardNames(int first, uintptr_t window)
{
    CMixerControls mixers;
    mixers.Init(window, 0);
    for (int i = 0; i < kArrayDevices; ++i) {
        const char* name = mixers.GetMixerName(first + i);
        if (name && *name) {
            m_recordingArrayNames[i] = name;
            m_recordingArrayID[i] = static_cast<uint16_t>(first + i);
        } else {
            m_recordingArrayNames[i] = kUnknownSoundcard;
            m_recordingArrayID[i] = kUnknownDevice;
        }
    }
}

void CRecordArray::RecordArraySetSoundInID(int mainDevice, const CMixerControls& mixer)
{
    if (Empty())
        return;
    m_recorders[0]->SetSoundInID(mainDevice);
    for (int i = 0; i < kArrayDevices; ++i)
        m_recordingArrayID[i] = m_recordingArrayNames[i] == kUnknownSoundcard
            ? kUnknownDevice
            : static_cast<uint16_t>(mixer.GetSoundInIDFromName(m_recordingArrayNames[i])); // absent: 0xFFFF

    if (m_recordFileCount > 1) {
        for (int k = 0; k < m_recordFileCount - 1; ++k) {
            const int id = m_recordingArrayID[k];
            // A number the mixer does not list cannot be opened.
            if (id == kUnknownDevice || id >= mixer.GetNumInputDevs()) {
                m_arrayBadDevice = 1;
                return;
            }
            bool repeated = id == mainDevice;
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
    m_arrayBadDevice = 0;
    m_arrayValid = 1;
    for (int n = 1; n < m_recordFileCount; ++n)
        m_recorders[n]->SetSoundInID(m_recordingArrayID[n - 1]);
}
