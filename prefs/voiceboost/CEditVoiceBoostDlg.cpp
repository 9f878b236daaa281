// The "VoiceBoost Values:" dialog.
#include "prefs/voiceboost/CEditVoiceBoostDlg.h"

#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "prefs/voiceboost/VoiceBoostFile.h"
#include "res/ControlIds.h"

namespace {

// The edit of each value and the record's field, in the order of the table.
struct Field {
    // Control ID of the edit box that DoDataExchange binds to this row's entry in m_values.
    int edit;
    std::atomic<float> CVoiceBoost::* field;
    // The same member in a plain snapshot. The dialog copies values through this pointer, so it
    // works on a whole snapshot and hands the record a whole set back.
    float VoiceBoostValues::* plain;
};
// Takes one member name for both structs, so a field needs the same name in CVoiceBoost and in
// VoiceBoostValues before it can have a row.
#define VB_FIELD(edit, name) { edit, &CVoiceBoost::name, &VoiceBoostValues::name }
// A row's index is also its index in m_values: row 3 ties the AGC2 gain edit to m_values[3]. A new
// row needs kValueCount raised with it: too many rows do not compile, but too few do, and leave
// null member pointers that the loops would follow.
const Field kFields[CEditVoiceBoostDlg::kValueCount] = {
    VB_FIELD(IDC_EDIT_VOICEBOOST_DC_TIME_CONST, m_dcTimeConst),
    VB_FIELD(IDC_EDIT_VOICEBOOST_AGC_TIME_CONST, m_agcTimeConst),
    VB_FIELD(IDC_EDIT_VOICEBOOST_AGC_THRESHOLD, m_agcThreshold),
    VB_FIELD(IDC_EDIT_VOICEBOOST_AGC2_GAIN, m_agc2Gain),
    VB_FIELD(IDC_EDIT_VOICEBOOST_DE_ESSER, m_deEsser),
    VB_FIELD(IDC_EDIT_VOICEBOOST_NOISE_SUPPRESSION, m_noiseSuppression),
    VB_FIELD(IDC_EDIT_VOICEBOOST_LIMITER_DOWN, m_limiterDown),
    VB_FIELD(IDC_EDIT_VOICEBOOST_LIMITER_UP, m_limiterUp),
    VB_FIELD(IDC_EDIT_VOICEBOOST_LOW_PASS_LOW, m_lowPassLow),
    VB_FIELD(IDC_EDIT_VOICEBOOST_LOW_PASS_MEDIUM, m_lowPassMedium),
    VB_FIELD(IDC_EDIT_VOICEBOOST_LOW_PASS_HIGH, m_lowPassHigh),
    VB_FIELD(IDC_EDIT_VOICEBOOST_RUMBLE_FREQ, m_rumbleFreq),
    VB_FIELD(IDC_EDIT_VOICEBOOST_BASS_FREQ, m_bassFreq),
    VB_FIELD(IDC_EDIT_VOICEBOOST_AGC1_GAIN, m_agc1Gain),
    VB_FIELD(IDC_EDIT_VOICEBOOST_MID_FREQ, m_midFreq),
    VB_FIELD(IDC_EDIT_VOICEBOOST_MID_GAIN, m_midGain),
    VB_FIELD(IDC_EDIT_VOICEBOOST_HI_FREQ, m_hiFreq),
    VB_FIELD(IDC_EDIT_VOICEBOOST_HI_GAIN_LOW, m_hiGainLow),
    VB_FIELD(IDC_EDIT_VOICEBOOST_HI_GAIN_MEDIUM, m_hiGainMedium),
    VB_FIELD(IDC_EDIT_VOICEBOOST_HI_GAIN_HIGH, m_hiGainHigh),
    VB_FIELD(IDC_EDIT_VOICEBOOST_SPEED_UP, m_speedUp),
    VB_FIELD(IDC_EDIT_VOICEBOOST_SLOW_DOWN, m_slowDown),
};

// Description and pattern are separated by a bar, and a double bar ends the list.
constexpr const char* kFilter = "VoiceBoost Data (*.vbd)|*.vbd||";

void ErrorBox(CWnd& owner, const std::string& text)
{
    platform::MessageBox(owner.GetWidget(), text, "Tamberlyn error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace

// Update applies the fields and leaves the dialog open, while OnOK applies them and closes it. The
// three speed radios share one handler, which asks the group which button is checked.
BEGIN_MESSAGE_MAP(CEditVoiceBoostDlg, CDialog)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_UPDATE, &CEditVoiceBoostDlg::OnUpdateButton)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_FACTORY_DEFAULTS, &CEditVoiceBoostDlg::OnFactoryDefaults)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_SAVE, &CEditVoiceBoostDlg::OnSave)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_LOAD, &CEditVoiceBoostDlg::OnLoad)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_NORMAL, &CEditVoiceBoostDlg::OnSpeedRadio)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_SLOW, &CEditVoiceBoostDlg::OnSpeedRadio)
    ON_BN_CLICKED(IDC_EDIT_VOICEBOOST_FAST, &CEditVoiceBoostDlg::OnSpeedRadio)
END_MESSAGE_MAP()

CEditVoiceBoostDlg::CEditVoiceBoostDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
    // Gives the fields the values of the dialog's own new record, which is what shows if SetValues
    // is not called before the dialog opens.
    ValuesFromRecord(m_record.Snapshot());
}

// Fills the members only, so it can run before the window exists. Once the window is up,
// ShowRecord has to follow for the user to see the change.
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

// Runs in both directions, as UpdateData asks. The speed mode is not part of it: ShowRecord sets
// those radios and OnSpeedRadio reads them.
void CEditVoiceBoostDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < kValueCount; ++i)
        DDX_Text(dx, kFields[i].edit, m_values[i]);
}

void CEditVoiceBoostDlg::ShowRecord()
{
    UpdateData(FALSE);
    // The radio IDs must stay consecutive and in mode order, since the mode is added to the first
    // one: mode 2 gives 1447 + 2 = 1449, "Fast". A mode outside 0 to 2 has no button, so the
    // radios are left as they are.
    if (m_speedMode >= 0 && m_speedMode <= 2)
        CheckRadioButton(
            IDC_EDIT_VOICEBOOST_NORMAL, IDC_EDIT_VOICEBOOST_FAST, IDC_EDIT_VOICEBOOST_NORMAL + m_speedMode);
}

BOOL CEditVoiceBoostDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowRecord();
    return TRUE;
}

void CEditVoiceBoostDlg::OnSpeedRadio()
{
    const int checked = GetCheckedRadioButton(IDC_EDIT_VOICEBOOST_NORMAL, IDC_EDIT_VOICEBOOST_FAST);
    // The result is 0 when no radio is checked, and subtracting from that would give a negative
    // mode, so the old mode stays. With "Slow" checked, 1448 - 1447 gives 1.
    if (checked != 0)
        m_speedMode = checked - IDC_EDIT_VOICEBOOST_NORMAL;
}

bool CEditVoiceBoostDlg::TakeFields()
{
    // A field that is not a number is reported by the exchange and nothing is taken.
    float previous[kValueCount];
    // The exchange fills m_values one field at a time, so a bad number further down can come after
    // earlier entries were overwritten. The copy puts the members back, while the edits keep what
    // the user typed.
    std::copy(std::begin(m_values), std::end(m_values), previous);
    if (!UpdateData(TRUE)) {
        std::copy(std::begin(previous), std::end(previous), m_values);
        return false;
    }
    // Starting from the record's own snapshot keeps the settings this dialog has no field for,
    // such as the microphone mode.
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
    // Reached only when every field was a number, so a bad field leaves the values in use
    // untouched.
    LiveVoiceBoost.CopyFrom(m_record);
    return true;
}

// A bad field keeps the dialog open for correction. The view copies the values on to
// PlaybackVoiceBoost only after IDOK; a plain Update changes LiveVoiceBoost at once, and closing
// with Cancel later does not take that back.
void CEditVoiceBoostDlg::OnOK()
{
    if (OnUpdate())
        EndDialog(IDOK);
}

// Changes the dialog's record and fields only; LiveVoiceBoost follows with the next Update or OK.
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
    // Saves what the fields show now, even if it was not applied yet. The fields go into m_record
    // but not into LiveVoiceBoost, and a bad number stops the save before the file is touched.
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
    // A failed load leaves m_record as it was, so the fields need no refresh. After a good one,
    // numbers typed but not yet taken are replaced, and LiveVoiceBoost still waits for Update or
    // OK.
    const std::string failure = voiceboost::LoadVoiceBoostFile(chosen.path, m_record);
    if (!failure.empty()) {
        ErrorBox(*this, failure);
        return;
    }
    ValuesFromRecord(m_record.Snapshot());
    ShowRecord();
}
