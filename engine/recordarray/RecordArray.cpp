// CRecordArray: life of the seven recorders, the array forms and file names.
#include "engine/recordarray/RecordArray.h"

#include "base/helpers/PathHelpers.h"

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
    return Empty() ? 0.0f : m_recorders[0]->GetCurrentTime();
}
