// CMissingSoundCardDlg: shown when a recording or playback device chosen in the
// Hardware preferences is not connected. The user plugs it in and retries (OK
// ends with 1 once it is found), falls back to the internal device (99), ends
// the program, or cancels (2).
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class CMissingSoundCardDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_MISSING_CARD;
    static constexpr int kUseInternalDevice = 99;
    // RetryDevices bits.
    static constexpr int kOutputMissing = 1 << 0;
    static constexpr int kInputMissing = 1 << 1;

    explicit CMissingSoundCardDlg(CWnd* parent = nullptr);

    CString m_recordingDeviceName;
    CString m_playbackDeviceName;
    // 1 when only the playback device matters.
    int m_playbackOnly = 0;

    // Stores both names; in playback-only mode the recording name is emptied.
    void SetDeviceNames(const CString& recordingName, const CString& playbackName);
    // Which of the two devices are not connected now (kInputMissing, kOutputMissing).
    int RetryDevices();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
