// The "VoiceBoost Values:" dialog.
#include "prefs/voiceboost/CEditVoiceBoostDlg.h"

#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "prefs/voiceboost/VoiceBoostFile.h"

namespace {

constexpr int kUpdate = 1432;
constexpr int kFactoryDefaults = 1211;
constexpr int kSave = 1212;
constexpr int kLoad = 1213;
constexpr int kNormal = 1447;
constexpr int kFast = 1449;

// The edit of each value and the record's field, in the order of the table.
struct Field {
    int edit;
    std::atomic<float> CVoiceBoost::* field;
    float VoiceBoostValues::* plain;
};
#define VB_FIELD(edit, name) { edit, &CVoiceBoost::name, &VoiceBoostValues::name }
const Field kFields[CEditVoiceBoostDlg::kValueCount] = {
    VB_FIELD(1014, m_dcTimeConst), VB_FIELD(1209, m_agcTimeConst), VB_FIELD(1008, m_agcThreshold),
    VB_FIELD(1009, m_agc2Gain), VB_FIELD(1010, m_deEsser), VB_FIELD(1013, m_noiseSuppression),
    VB_FIELD(1011, m_limiterDown), VB_FIELD(1012, m_limiterUp), VB_FIELD(1206, m_lowPassLow),
    VB_FIELD(1207, m_lowPassMedium), VB_FIELD(1208, m_lowPassHigh), VB_FIELD(1007, m_rumbleFreq),
    VB_FIELD(1198, m_bassFreq), VB_FIELD(1199, m_agc1Gain), VB_FIELD(1200, m_midFreq),
    VB_FIELD(1201, m_midGain), VB_FIELD(1202, m_hiFreq), VB_FIELD(1203, m_hiGainLow),
    VB_FIELD(1204, m_hiGainMedium), VB_FIELD(1205, m_hiGainHigh), VB_FIELD(1434, m_speedUp),
    VB_FIELD(1435, m_slowDown),
};

constexpr const char* kFilter = "VoiceBoost Data (*.vbd)|*.vbd||";

void ErrorBox(CWnd& owner, const std::string& text)
{
    platform::MessageBox(owner.GetWidget(), text, "Tamberlyn error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace

BEGIN_MESSAGE_MAP(CEditVoiceBoostDlg, CDialog)
    ON_BN_CLICKED(kUpdate, &CEditVoiceBoostDlg::OnUpdateButton)
    ON_BN_CLICKED(kFactoryDefaults, &CEditVoiceBoostDlg::OnFactoryDefaults)
    ON_BN_CLICKED(kSave, &CEditVoiceBoostDlg::OnSave)
    ON_BN_CLICKED(kLoad, &CEditVoiceBoostDlg::OnLoad)
    ON_BN_CLICKED(1447, &CEditVoiceBoostDlg::OnSpeedRadio)
    ON_BN_CLICKED(1448, &CEditVoiceBoostDlg::OnSpeedRadio)
    ON_BN_CLICKED(1449, &CEditVoiceBoostDlg::OnSpeedRadio)
END_MESSAGE_MAP()

CEditVoiceBoostDlg::CEditVoiceBoostDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
    ValuesFromRecord(m_record.Snapshot());
}

void CEditVoiceBoostDlg::ValuesFromRecord(const VoiceBoostValues& v)
{
    for (int i = 0; i < kValueCount; ++i)
        m_values[i] = v.*kFields[i].plain;
    m_speedMode = v.m_speedMode;
}

void CEditVoiceBoostDlg::SetValues(const CVoiceBoost& record)
{
    // The fields show the record as given, before the copy clamps it.
    const VoiceBoostValues given = record.Snapshot();
    m_record.CopyFrom(given);
    ValuesFromRecord(given);
}

void CEditVoiceBoostDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kValueCount; ++i)
        DDX_Text(dx, kFields[i].edit, m_values[i]);
}

void CEditVoiceBoostDlg::ShowRecord()
{
    UpdateData(FALSE);
    if (m_speedMode >= 0 && m_speedMode <= 2)
        CheckRadioButton(kNormal, kFast, kNormal + m_speedMode);
}

BOOL CEditVoiceBoostDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowRecord();
    return TRUE;
}

void CEditVoiceBoostDlg::OnSpeedRadio()
{
    const int checked = GetCheckedRadioButton(kNormal, kFast);
    if (checked != 0)
        m_speedMode = checked - kNormal;
}

bool CEditVoiceBoostDlg::TakeFields()
{
    // A field that is not a number is reported by the exchange and nothing is taken.
    float previous[kValueCount];
    std::copy(std::begin(m_values), std::end(m_values), previous);
    if (!UpdateData(TRUE)) {
        std::copy(std::begin(previous), std::end(previous), m_values);
        return false;
    }
    VoiceBoostValues v = m_record.Snapshot();
    for (int i = 0; i < kValueCount; ++i)
        v.*kFields[i].plain = m_values[i];
    v.m_speedMode = m_speedMode;
    m_record.CopyFrom(v);
    return true;
}

bool CEditVoiceBoostDlg::OnUpdate()
{
    if (!TakeFields())
        return false;
    LiveVoiceBoost.CopyFrom(m_record);
    return true;
}

void CEditVoiceBoostDlg::OnOK()
{
    if (OnUpdate())
        EndDialog(IDOK);
}

void CEditVoiceBoostDlg::OnFactoryDefaults()
{
    m_record.SetFactoryDefaults();
    ValuesFromRecord(m_record.Snapshot());
    ShowRecord();
}

void CEditVoiceBoostDlg::OnSave()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.filter = kFilter;
    request.defaultExtension = "vbd";
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    if (!TakeFields())
        return;
    const std::string failure = voiceboost::SaveVoiceBoostFile(chosen.path, m_record);
    if (!failure.empty())
        ErrorBox(*this, failure);
}

void CEditVoiceBoostDlg::OnLoad()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = kFilter;
    request.defaultExtension = "vbd";
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    const std::string failure = voiceboost::LoadVoiceBoostFile(chosen.path, m_record);
    if (!failure.empty()) {
        ErrorBox(*this, failure);
        return;
    }
    ValuesFromRecord(m_record.Snapshot());
    ShowRecord();
}
