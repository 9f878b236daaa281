// The file conversion dialog: filled from the source format, read back at OK.
#include "fileops/export/CConvertDialog.h"

#include "base/editions/Editions.h"
#include "fileops/export/ConvertChoices.h"
#include "platform/win/Controls.h"
#include "res/ControlIds.h"

// Shows a source format and turns the checked channel button into output settings. SetSourceFormat
// has to run before the dialog opens, because OnInitDialog fills the controls from the fields it
// sets. OnOK leaves the result in public members for whoever opened the dialog.
BEGIN_MESSAGE_MAP(CConvertDialog, CDialog)
ON_CBN_SELCHANGE(IDC_CONVERT_PAIR_LIST, &CConvertDialog::OnSelchangeChannelPair)
ON_BN_CLICKED(IDC_CONVERT_MONO, &CConvertDialog::OnChannelsRadio)
ON_BN_CLICKED(IDC_CONVERT_STEREO, &CConvertDialog::OnChannelsRadio)
END_MESSAGE_MAP()

CConvertDialog::CConvertDialog(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CConvertDialog::SetSourceFormat(int rate, int bytesPerSample, int channels, int fileType, int pairCount, int sourceFlag)
{
    m_sourceChannels = channels;
    m_pairCount = pairCount;
    m_sourceFlag = sourceFlag;
    // The rate, sample width and file type are kept just as this text, not as fields of their own.
    m_sourceText = convertchoices::DescribeSourceFormat(rate, bytesPerSample, channels, fileType);
}

BOOL CConvertDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CONVERT_SOURCE_TEXT, CString(m_sourceText));
    for (int id : { 1024, 1025 })
        if (CWnd* radio = GetDlgItem(id))
            radio->ShowWindow(FeatureLeftRight ? SW_SHOW : SW_HIDE);
    if (m_sourceChannels == 1) {
        CheckRadioButton(IDC_CONVERT_MONO, IDC_CONVERT_RIGHT, IDC_CONVERT_MONO);
        for (int id : { 1024, 1025 })
            if (CWnd* radio = GetDlgItem(id))
                radio->EnableWindow(FALSE);
    } else {
        CheckRadioButton(IDC_CONVERT_MONO, IDC_CONVERT_RIGHT, IDC_CONVERT_STEREO);
    }
    SetWindowText(CString("Tamberlyn  File Conversion"));
    if (auto* pairs = static_cast<CComboBox*>(GetDlgItem(IDC_CONVERT_PAIR_LIST))) {
        pairs->ResetContent();
        for (const std::string& line : convertchoices::ChannelPairLines(m_pairCount))
            pairs->AddString(CString(line));
        pairs->SetCurSel(0);
        pairs->EnableWindow(convertchoices::ChannelPairListEnabled(m_sourceFlag, m_pairCount));
    }
    m_channelPair = 0;
    FillNewFileTypeList();
    return TRUE;
}

void CConvertDialog::FillNewFileTypeList()
{
    if (auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_CONVERT_TYPE_LIST))) {
        // Cleared first because OnChannelsRadio fills the list again; otherwise each click would
        // add the same line once more.
        types->ResetContent();
        types->AddString(CString("Wav 22.04kHz, 16-bit"));
        types->SetCurSel(0);
    }
}

void CConvertDialog::OnChannelsRadio()
{
    FillNewFileTypeList();
}

void CConvertDialog::OnSelchangeChannelPair()
{
    // GetCurSel gives -1 when nothing is selected, which max turns into pair 0.
    if (auto* pairs = static_cast<CComboBox*>(GetDlgItem(IDC_CONVERT_PAIR_LIST)))
        m_channelPair = std::max(0, pairs->GetCurSel());
}

void CConvertDialog::OnOK()
{
    // The button is read and the results stored before the base OnOK ends the dialog.
    const int radio = GetCheckedRadioButton(IDC_CONVERT_MONO, IDC_CONVERT_RIGHT);
    const convertchoices::ConvertOutput out = convertchoices::OutputForRadio(radio);
    m_outputRate = out.rate;
    m_outputBytes = out.bytesPerSample;
    m_outputChannels = out.channels;
    m_monoMix = out.monoMix;
    m_mp3Output = 0;
    CDialog::OnOK();
}
