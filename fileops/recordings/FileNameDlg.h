// FileNameDlg: dialog 185, "Enter Name of File to Record:": the name of a new
// recording (proposed by the view), the recording type it is made as and an
// agenda template to start from.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "res/ControlIds.h"

#include <string>

class CSndEditView;

class FileNameDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_FILE_NAME;
    explicit FileNameDlg(CSndEditView* view);

    // The type proposed; chooses the type list's entry by edition.
    void SetSoundQuality(int type);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void SetNameFont();
    void OnTemplate();

    int m_listIndex = 0;
    int m_recordingType = 0;
    int m_multichannelFormat = 256;
    int m_fontSize = 0;
    unsigned char m_templateChosen = 0;
    CComboBox m_typeList; // IDC_FILE_NAME_TYPE_LIST
    CString m_name;       // IDC_FILE_NAME_NAME
    CString m_qualityText; // IDC_FILE_NAME_QUALITY
    CString m_templatePath;
    CSndEditView* m_view = nullptr;
    CFont m_nameFont;

    DECLARE_MESSAGE_MAP()
};

// The name of a recording type in generated file names ("Recording" for a
// type without one).
std::string NewFileTypeName(int type);
