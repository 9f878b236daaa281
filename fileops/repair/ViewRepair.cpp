// The view's header repair: a recording and the files of its other recording
// devices.
#include "shell/view/CSndEditView.h"

#include "engine/recordarray/RecordArray.h"
#include "fileops/repair/HeaderRepair.h"
#include "platform/files/SafeFiles.h"

void CSndEditView::RepairChannelFileHeaders(const CString& path)
{
    const int files = m_recordFileCount;
    if (files <= 0)
        return;
    m_recordBaseName = path;
    for (int i = 0; i < files && i < CRecordArray::kRecorders; ++i)
        RepairWavDataLength(CString(CRecordArray::DeviceFileName(path.str(), i)));
}

int CSndEditView::RepairWavDataLength(const CString& path)
{
    const fileops::HeaderRepairResult result = fileops::RepairRecordingHeader(path.str());
    switch (result.outcome) {
    case fileops::HeaderRepairResult::Repaired:
        return 1;
    case fileops::HeaderRepairResult::Failed:
        ErrorBox("The recording's header could not be repaired:\n" + platform::FileErrorMessage(result.error, path.str()));
        return -1;
    default:
        // Missing files, other formats and complete files are left alone.
        return 0;
    }
}
