// The Recording Options page: the quality radios and what each sets, the
// Custom controls and their saved values, the "Type:" list by edition, the MP3
// bit rates the encoder offers, and what OK and the sheet give the view.
#include "prefs/sheet/RecordingOptionsPage.h"

#include "res/ControlIds.h"
#include "sndxio.h"
#include "base/editions/Editions.h"
#include "engine/records/CVoiceBoost.h"
#include "engine/recordtypes/OfferedRates.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "prefs/voiceboost/VoiceBoostPrefsDlg.h"
#include "shell/view/CSndEditView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The index into this table is also the offset of a rate's radio from the first one in its group,
// for recording and for output alike. A change of order or length has to be made in the dialog's
// control ids and in the loops that run to 4.
constexpr int kRates[] = { 8000, 22050, 32000, 44100 };

// A stored rate as the page holds it: within the rates the program offers,
// whatever was stored (a rate that is not a number counts as the second radio's).
int RateOnPage(float rate)
{
    // This test has to come first: clamping a NaN gives back a NaN, and converting that to int is
    // undefined.
    if (std::isnan(rate))
        return kRates[1];
    // Clamping before the conversion keeps a huge stored value from overflowing the int. A rate
    // inside the range passes through even when no radio stands for it.
    return static_cast<int>(std::clamp(rate, float(kLowestOfferedRate), float(kHighestOfferedRate)));
}

// The list is filled in this order, so a position in it is the soundFormatIndex of the format
// block and the format column of kQualities. kMp3 has to stay the position of "MP3".
constexpr const char* kFormats[] = { "AU", "WAV", "AIFF", "MP3" };
constexpr int kMp3 = 3;

// What a quality radio sets (code = radio id - 1131); twoChannel -1 clears and disables it.
struct Quality {
    // Rates are in hertz and widths in bytes per sample, so 2 means 16 bits. The format column is
    // a position in kFormats.
    int rateIn, bytesIn, channelsIn, rateOut, bytesOut, channelsOut, format, undo, confirm, append, twoChannel;
};
// The row number is the quality code. The empty row at index 5 keeps codes 6 to 8 in place, so
// rows can't be removed or moved. Row 0, for example, records 32000 Hz 16-bit mono and writes 8000
// Hz 8-bit mono AU, with undo and append on and the stop confirmation off.
constexpr Quality kQualities[] = {
    { 32000, 2, 1, 8000, 1, 1, 0, 1, 0, 1, 1 },
    { 22050, 2, 1, 22050, 2, 1, 1, 0, 1, 1, 1 },
    { 22050, 2, 1, 22050, 2, 1, 1, 1, 0, 1, 1 },
    { 22050, 2, 1, 22050, 2, 1, 1, 0, 1, 1, 1 },
    { 44100, 2, 2, 44100, 2, 2, 1, 1, 0, 1, 1 },
    {},
    { 22050, 2, 2, 22050, 2, 2, 1, 0, 1, 1, 0 },
    { 22050, 2, 2, 22050, 2, 2, 1, 0, 1, 1, 1 },
    { 22050, 2, 1, 22050, 1, 1, kMp3, 0, 0, 1, -1 },
};

// These two editions give codes 0 and 7 a multichannel meaning and fill the type list with channel
// counts, so much of the page branches on this test.
bool Multichannel() { return EditionCode == EDITION_HALDEN || EditionCode == EDITION_POMBREY; }

// The default type of a Halden or Pombrey recording of `count` devices.
int ArrayType(int count, bool mp3)
{
    // Both tables are indexed by the device count itself, and entry 0 just repeats the entry for
    // one device. Three devices give 10 for WAV and 16 for MP3; a count outside 1 to 7 gets the
    // one-device type.
    static const int wav[] = { 7, 7, 9, 10, 11, 12, 21, 22 };
    static const int mp3Types[] = { 14, 14, 15, 16, 17, 18, 19, 20 };
    if (count < 1 || count > 7)
        return mp3 ? 14 : 7;
    return mp3 ? mp3Types[count] : wav[count];
}

} // namespace

// The output rates and output channels share one handler because both decide which MP3 bit rates
// the encoder can offer. The other format controls without an entry here are simply read when
// ReadFormatRadios runs.
BEGIN_MESSAGE_MAP(COptionSettingsSndAttrib, CPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_RECORDING_FIRST_QUALITY_RADIO, IDC_RECORDING_LAST_RADIO, &COptionSettingsSndAttrib::OnQualityRadio)
    ON_BN_CLICKED(IDC_RECORDING_RATE_OUT_8K, &COptionSettingsSndAttrib::OnRateOrChannelsOut)
    ON_BN_CLICKED(IDC_RECORDING_RATE_OUT_22K, &COptionSettingsSndAttrib::OnRateOrChannelsOut)
    ON_BN_CLICKED(IDC_RECORDING_RATE_OUT_32K, &COptionSettingsSndAttrib::OnRateOrChannelsOut)
    ON_BN_CLICKED(IDC_RECORDING_RATE_OUT_44K, &COptionSettingsSndAttrib::OnRateOrChannelsOut)
    ON_BN_CLICKED(IDC_RECORDING_MONO_OUT, &COptionSettingsSndAttrib::OnRateOrChannelsOut)
    ON_BN_CLICKED(IDC_RECORDING_STEREO_OUT, &COptionSettingsSndAttrib::OnRateOrChannelsOut)
    ON_CBN_SELCHANGE(IDC_RECORDING_FILE_TYPE, &COptionSettingsSndAttrib::OnFileType)
    ON_BN_CLICKED(IDC_RECORDING_MONO_IN, &COptionSettingsSndAttrib::OnMonoIn)
    ON_BN_CLICKED(IDC_RECORDING_STEREO_IN, &COptionSettingsSndAttrib::OnStereoIn)
    ON_BN_CLICKED(IDC_RECORDING_APPEND, &COptionSettingsSndAttrib::OnAppend)
    ON_CBN_SELCHANGE(IDC_RECORDING_DEVICE_COUNT, &COptionSettingsSndAttrib::OnDeviceCount)
    ON_BN_CLICKED(IDC_RECORDING_SET_DEFAULTS, &COptionSettingsSndAttrib::OnSetDefaults)
    ON_BN_CLICKED(IDC_RECORDING_RECORD_VOICEBOOST, &COptionSettingsSndAttrib::OnRecordVoiceBoost)
    ON_BN_CLICKED(IDC_RECORDING_EXPORT_VOICEBOOST, &COptionSettingsSndAttrib::OnExportVoiceBoost)
END_MESSAGE_MAP()

COptionSettingsSndAttrib::COptionSettingsSndAttrib()
    : CPropertyPage(IDD)
{
}

// Takes working values for the page from the view's format and the saved Custom settings. The
// format's rates go through RateOnPage because later code converts them to int and compares them
// with kRates.
void COptionSettingsSndAttrib::SetValues(const RecordFormatBlock& format, const CSoundQualities& qualities)
{
    m_format = format;
    m_format.rateIn = static_cast<float>(RateOnPage(format.rateIn));
    m_format.rateOut = static_cast<float>(RateOnPage(format.rateOut));
    m_qualities.CopyValues(qualities);
    m_customSubtype = qualities.m_customType;
    // The MP3 bit rate the page starts from is the Custom one.
    m_mp3BitRate = qualities.m_mp3Bitrate;
}

// Loads the page from the view. It has to run before the dialog is initialised, since OnInitDialog
// picks the radio, the lists and the enabled controls from these members.
void COptionSettingsSndAttrib::FillFromView(CSndEditView& v)
{
    SetView(&v);
    SetValues(v.m_recordFormat, v.m_soundQualities);
    m_recordingType = v.m_defaultRecordingType;
    m_confirmStop = v.m_confirmStop;
    m_enableUndo = v.m_enableUndo;
    m_appendToFile = v.m_appendToFile;
    m_twoChannel = v.m_twoChannelMode;
    m_deviceCount = v.m_devices.record.arrayCount;
    m_multichannelFormat = v.m_multichannelFormat;
}

// Turns a position in the "Type:" list into a recording type code. The tables must follow the
// order in which OnInitDialog adds the entries, and OnSetDefaults holds copies of the last two. A
// position outside the table, such as -1 for no selection, gives the edition's default type.
int COptionSettingsSndAttrib::TypeFromPosition(int position)
{
    if (Multichannel()) {
        // The seven channel entries of the list are positions 0 to 6, so "6-Channel" at position 2
        // gives 10. Position 0 takes the fallback, which equals the first entry.
        static const int codes[] = { 7, 9, 10, 11, 12, 21, 22, 14, 15, 16, 17, 18, 19, 20 };
        return position >= 1 && position <= 13 ? codes[position] : 7;
    }
    if (FeatureLeftRight) {
        static const int codes[] = { 2, 8, 1, 6, 7, 3, 0, 4 };
        return position >= 0 && position <= 7 ? codes[position] : 1;
    }
    static const int codes[] = { 2, 8, 1, 6, 3, 0, 4 };
    return position >= 0 && position <= 6 ? codes[position] : 1;
}

// Finds the list position that shows a type, using the same order as TypeFromPosition. Lecture,
// type 3, is at 5 when the 2-channel entry is in the list and at 4 when it is not. Types without a
// case show as position 2, Meeting.
int COptionSettingsSndAttrib::PositionFromType(int type)
{
    if (Multichannel())
        return 0;
    if (FeatureLeftRight) {
        switch (type) {
        case 0: return 6;
        case 2: return 0;
        case 3: return 5;
        case 4: return 7;
        case 6: return 3;
        case 7: return 4;
        case 8: return 1;
        default: return 2;
        }
    }
    switch (type) {
    case 2: return 0;
    case 3: return 4;
    case 6: return 3;
    case 8: return 1;
    default: return 2;
    }
}

// Writes the format and the recording flags from the members to the controls; ReadFormatRadios
// goes the other way. Code that changes these members has to call this before anything reads the
// controls back, or the old control state wins. The type list and the MP3 bit rates are not
// touched here.
void COptionSettingsSndAttrib::ShowFormatRadios()
{
    // A rate outside the four checks no radio of its group.
    auto rate = [this](int first, int value) {
        // Each radio is set on its own, because CheckRadioButton would have to check one of them
        // even when the rate is not among the four.
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(first + i, kRates[i] == value ? BST_CHECKED : BST_UNCHECKED);
    };
    rate(IDC_RECORDING_RATE_IN, static_cast<int>(m_format.rateIn));
    rate(IDC_RECORDING_RATE_OUT, static_cast<int>(m_format.rateOut));
    CheckRadioButton(IDC_RECORDING_BITS8_IN, IDC_RECORDING_BITS16_IN,
        m_format.widthIn == 1 ? IDC_RECORDING_BITS8_IN : IDC_RECORDING_BITS16_IN);
    CheckRadioButton(IDC_RECORDING_MONO_IN, IDC_RECORDING_STEREO_IN,
        m_format.channelsIn == 1 ? IDC_RECORDING_MONO_IN : IDC_RECORDING_STEREO_IN);
    CheckRadioButton(IDC_RECORDING_BITS8_OUT, IDC_RECORDING_BITS16_OUT,
        m_format.widthOut == 1 ? IDC_RECORDING_BITS8_OUT : IDC_RECORDING_BITS16_OUT);
    CheckRadioButton(IDC_RECORDING_MONO_OUT, IDC_RECORDING_STEREO_OUT,
        m_format.channelsOut == 1 ? IDC_RECORDING_MONO_OUT : IDC_RECORDING_STEREO_OUT);
    static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_FILE_TYPE))->SetCurSel(m_format.soundFormatIndex);
    CheckDlgButton(IDC_RECORDING_CONFIRM_STOP, m_confirmStop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RECORDING_UNDO, m_enableUndo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RECORDING_APPEND, m_appendToFile ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RECORDING_TWO_CHANNEL, m_twoChannel ? BST_CHECKED : BST_UNCHECKED);
}

// Reads the controls into the members. It doesn't save them: SaveCustom does that, and ApplyToView
// hands them to the view. The MP3 bit rate is not read here but in OnOK.
void COptionSettingsSndAttrib::ReadFormatRadios()
{
    // A group with no radio checked keeps its rate.
    for (int i = 0; i < 4; ++i) {
        if (IsDlgButtonChecked(IDC_RECORDING_RATE_IN + i))
            m_format.rateIn = kRates[i];
        if (IsDlgButtonChecked(IDC_RECORDING_RATE_OUT + i))
            m_format.rateOut = kRates[i];
    }
    m_format.widthIn = IsDlgButtonChecked(IDC_RECORDING_BITS8_IN) ? 1 : 2;
    m_format.channelsIn = IsDlgButtonChecked(IDC_RECORDING_MONO_IN) ? 1 : 2;
    m_format.widthOut = IsDlgButtonChecked(IDC_RECORDING_BITS8_OUT) ? 1 : 2;
    m_format.channelsOut = IsDlgButtonChecked(IDC_RECORDING_MONO_OUT) ? 1 : 2;
    const int format = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_FILE_TYPE))->GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and the index held so far is then kept.
    if (format >= 0)
        m_format.soundFormatIndex = format;
    m_confirmStop = IsDlgButtonChecked(IDC_RECORDING_CONFIRM_STOP) ? 1 : 0;
    m_enableUndo = IsDlgButtonChecked(IDC_RECORDING_UNDO) ? 1 : 0;
    m_appendToFile = IsDlgButtonChecked(IDC_RECORDING_APPEND) ? 1 : 0;
    m_twoChannel = IsDlgButtonChecked(IDC_RECORDING_TWO_CHANNEL) ? 1 : 0;
    const int position = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_TYPE_LIST))->GetCurSel();
    if (position >= 0)
        m_customSubtype = TypeFromPosition(position);
}

// Enables or greys the Custom controls. The file type list must already show the right format,
// because the MP3 rules below are read from it and not from m_format.
void COptionSettingsSndAttrib::EnableCustom(bool on)
{
    // The loop walks the ids as one unbroken run, so each id between these two has to belong to a
    // control in the dialog.
    for (int id = IDC_RECORDING_RATE_IN; id <= IDC_RECORDING_RATE_OUT_44K; ++id)
        GetDlgItem(id)->EnableWindow(on);
    for (int id :
        { IDC_RECORDING_BITS8_OUT, IDC_RECORDING_BITS16_OUT, IDC_RECORDING_MONO_OUT, IDC_RECORDING_STEREO_OUT,
            IDC_RECORDING_FILE_TYPE, IDC_RECORDING_CONFIRM_STOP, IDC_RECORDING_APPEND,
            IDC_RECORDING_TYPE_LIST, IDC_RECORDING_SET_DEFAULTS, IDC_RECORDING_CUSTOM_NAME })
        GetDlgItem(id)->EnableWindow(on);
    // MP3 turns the bit rate list on and the undo and two-channel boxes off. With Custom off, all
    // three are disabled whatever the format.
    const bool mp3 = on && static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_FILE_TYPE))->GetCurSel() == kMp3;
    GetDlgItem(IDC_RECORDING_MP3_RATES)->EnableWindow(mp3);
    GetDlgItem(IDC_RECORDING_TWO_CHANNEL)->EnableWindow(on && !mp3);
    GetDlgItem(IDC_RECORDING_UNDO)->EnableWindow(on && !mp3);
    // A greyed box would still be read by ReadFormatRadios, so undo is cleared in both the member
    // and the control.
    if (mp3) {
        m_enableUndo = 0;
        CheckDlgButton(IDC_RECORDING_UNDO, BST_UNCHECKED);
    }
}

void COptionSettingsSndAttrib::EnableQualityRadios(bool on)
{
    for (int id = IDC_RECORDING_FIRST_QUALITY_RADIO; id <= IDC_RECORDING_LAST_RADIO; ++id)
        GetDlgItem(id)->EnableWindow(on);
}

// Copies the page's current values into its own m_qualities, which RestoreCustom reads when Custom
// is chosen again. The view gets them only when ApplyToView runs with Custom chosen. Call
// ReadFormatRadios first, or edits still in the controls are missed.
void COptionSettingsSndAttrib::SaveCustom()
{
    CSoundQualities& q = m_qualities;
    q.m_rateIn = static_cast<int>(m_format.rateIn);
    q.m_widthIn = m_format.widthIn;
    q.m_channelsIn = m_format.channelsIn;
    q.m_rateOut = static_cast<int>(m_format.rateOut);
    q.m_widthOut = m_format.widthOut;
    q.m_channelsOut = m_format.channelsOut;
    q.m_formatIndex = m_format.soundFormatIndex;
    // The VoiceBoost switch is not a page member; it is read from the shared RecordVoiceBoost
    // object that the options dialog works on.
    q.m_recordVoiceBoost = RecordVoiceBoost.m_enabled.load();
    q.m_bitrateClass = m_format.bitrateClass;
    q.m_qualityType = m_customSubtype;
    q.m_micPlacement = m_format.micPlacement;
    q.m_confirmStop = m_confirmStop;
    q.m_enableUndo = m_enableUndo;
    q.m_appendToFile = m_appendToFile;
    q.m_customType = m_customSubtype;
    // The two-channel flag is kept in m_agcLink, and RestoreCustom reads it back from there.
    q.m_agcLink = m_twoChannel;
    q.m_mp3Bitrate = m_mp3BitRate;
}

// Brings back what SaveCustom stored, first into the members and then into the controls. The MP3
// list is left to the caller, which has to refill it for the restored output rate and channels.
void COptionSettingsSndAttrib::RestoreCustom()
{
    const CSoundQualities& q = m_qualities;
    m_format.rateIn = q.m_rateIn;
    m_format.widthIn = q.m_widthIn;
    m_format.channelsIn = q.m_channelsIn;
    m_format.rateOut = q.m_rateOut;
    m_format.widthOut = q.m_widthOut;
    m_format.channelsOut = q.m_channelsOut;
    m_format.soundFormatIndex = q.m_formatIndex;
    m_confirmStop = q.m_confirmStop;
    m_enableUndo = q.m_enableUndo;
    m_appendToFile = q.m_appendToFile;
    m_customSubtype = q.m_customType;
    m_twoChannel = q.m_agcLink;
    m_mp3BitRate = q.m_mp3Bitrate;
    ShowFormatRadios();
    static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_TYPE_LIST))
        ->SetCurSel(PositionFromType(m_customSubtype));
}

// Rebuilds the bit rate list by opening an encoder for the given rate and channels and asking
// which formats it offers. A channel code other than 2 counts as mono. If the encoder refuses, the
// list stays empty, and OnOK then keeps the bit rate it had.
void COptionSettingsSndAttrib::FillMp3Rates(int rate, int channelCode)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_MP3_RATES));
    list->ResetContent();
    const sndxio::Encoder encoder { mp3EncOpen(rate, channelCode == 2 ? 2 : 1, 0) };
    if (!encoder) {
        platform::MessageBeep();
        return;
    }
    if (Mp3EncConfiguration* config = mp3EncGetConfiguration(encoder.get())) {
        // The settings are changed in a copy and set before the formats are asked for, so that the
        // offered list reflects them.
        Mp3EncConfiguration changed = *config;
        changed.allowIntensity = 0;
        changed.allowDownmix = 0;
        mp3EncSetConfiguration(encoder.get(), &changed);
    }
    // At most 16 entries are listed. A bit rate becomes text in thousands, so 48000 shows as "48
    // kbps"; OnOK turns the text back into a number.
    if (const Mp3EncOutputFormatList* formats = mp3EncGetOutputFormats(encoder.get()))
        for (int i = 0; i < formats->count && i < 16; ++i)
            list->AddString(CString(std::to_string(formats->entries[i].bitRate / 1000) + " kbps"));
    // The current bit rate is looked up by its exact label, so this text must be built just like
    // the entries above. If this format doesn't offer it, the first entry is selected.
    const int at = list->FindStringExact(-1, CString(std::to_string(m_mp3BitRate / 1000) + " kbps"));
    list->SetCurSel(at >= 0 ? at : 0);
}

// Puts a quality's settings into the members and shows them. In the multichannel editions code 0
// has settings of its own instead of its table row. The Custom code and codes outside 0 to 8 leave
// the members alone and just refresh the controls.
void COptionSettingsSndAttrib::ApplyQuality(int code)
{
    const bool mc = Multichannel() && code == 0;
    if (mc) {
        m_format.rateIn = m_format.rateOut = 22050;
        m_format.widthIn = m_format.widthOut = 2;
        m_format.channelsIn = m_format.channelsOut = 2;
        m_format.soundFormatIndex = EditionCode == EDITION_HALDEN ? 1 : kMp3;
        m_enableUndo = 0;
        m_confirmStop = 1;
        m_appendToFile = 1;
        // The value 256 marks the code 0 choice and 2 the code 7 choice. OnInitDialog and
        // OnSetDefaults turn it back into a code by testing for 256.
        m_multichannelFormat = 256;
        GetDlgItem(IDC_RECORDING_DEVICE_COUNT)->EnableWindow(TRUE);
    } else if (code >= 0 && code <= 8 && code != kCustomType) {
        const Quality& q = kQualities[code];
        m_format.rateIn = q.rateIn;
        m_format.widthIn = q.bytesIn;
        m_format.channelsIn = q.channelsIn;
        m_format.rateOut = q.rateOut;
        m_format.widthOut = q.bytesOut;
        m_format.channelsOut = q.channelsOut;
        m_format.soundFormatIndex = q.format;
        m_enableUndo = q.undo;
        m_confirmStop = q.confirm;
        m_appendToFile = q.append;
        // Both 0 and -1 clear the flag. The disabling that goes with -1 is done below by testing
        // for code 8, so another row with -1 would not get it.
        m_twoChannel = q.twoChannel > 0 ? 1 : 0;
        if (code == 7 && Multichannel()) {
            m_multichannelFormat = 2;
            GetDlgItem(IDC_RECORDING_DEVICE_COUNT)->EnableWindow(TRUE);
        }
    }
    ShowFormatRadios();
    // This comes after EnableCustom(false) in OnQualityRadio and after the controls are refreshed.
    // The arguments repeat the output rate and channels of row 8 and have to change with it.
    if (code == 8) {
        GetDlgItem(IDC_RECORDING_UNDO)->EnableWindow(FALSE);
        GetDlgItem(IDC_RECORDING_TWO_CHANNEL)->EnableWindow(FALSE);
        FillMp3Rates(22050, 1);
    }
}

// Gives the code of the first checked quality radio, Custom included, or -1 when none is checked.
// OnOK takes -1 as "keep the type there was".
int COptionSettingsSndAttrib::CheckedQuality() const
{
    for (int id = IDC_RECORDING_FIRST_QUALITY_RADIO; id <= IDC_RECORDING_LAST_RADIO; ++id)
        if (IsDlgButtonChecked(id))
            return id - IDC_RECORDING_FIRST_QUALITY_RADIO;
    return -1;
}

// The clicked radio is already checked when this runs, so m_previousType is what tells which
// quality is being left.
void COptionSettingsSndAttrib::OnQualityRadio(UINT id)
{
    const int code = static_cast<int>(id) - IDC_RECORDING_FIRST_QUALITY_RADIO;
    if (code == kCustomType) {
        // Restoring comes first because EnableCustom looks at the file type list and FillMp3Rates
        // selects m_mp3BitRate, both of which are set here.
        RestoreCustom();
        m_recordingType = kCustomType;
        m_previousType = kCustomType;
        EnableCustom(true);
        FillMp3Rates(m_qualities.m_rateOut, m_qualities.m_channelsOut);
        return;
    }
    // On leaving Custom the controls still show the user's values. They must be read and saved
    // before ApplyQuality overwrites them, or returning to Custom would lose the edits.
    if (m_previousType == kCustomType) {
        RecordVoiceBoost.m_enabled = (code == 0 || code == 2 || code == 8) ? 1 : 0;
        ReadFormatRadios();
        SaveCustom();
    }
    EnableCustom(false);
    ApplyQuality(code);
    m_recordingType = code;
    m_previousType = code;
}

void COptionSettingsSndAttrib::OnRateOrChannelsOut()
{
    // This rate is used when no output radio is checked, as happens with a stored rate outside the
    // four.
    int rate = 22050;
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(IDC_RECORDING_RATE_OUT + i))
            rate = kRates[i];
    FillMp3Rates(rate, IsDlgButtonChecked(IDC_RECORDING_STEREO_OUT) ? 2 : 1);
}

// Applies the same MP3 rule for undo and the bit rate list as EnableCustom, at the moment the user
// changes the type.
void COptionSettingsSndAttrib::OnFileType()
{
    const bool mp3 = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_FILE_TYPE))->GetCurSel() == kMp3;
    GetDlgItem(IDC_RECORDING_MP3_RATES)->EnableWindow(mp3);
    GetDlgItem(IDC_RECORDING_UNDO)->EnableWindow(!mp3);
    if (mp3) {
        m_enableUndo = 0;
        CheckDlgButton(IDC_RECORDING_UNDO, BST_UNCHECKED);
    }
}

// The two-channel box is offered for stereo input. These handlers change only whether it is
// enabled, so its check mark stays and is still read by ReadFormatRadios.
void COptionSettingsSndAttrib::OnMonoIn() { GetDlgItem(IDC_RECORDING_TWO_CHANNEL)->EnableWindow(FALSE); }
void COptionSettingsSndAttrib::OnStereoIn() { GetDlgItem(IDC_RECORDING_TWO_CHANNEL)->EnableWindow(TRUE); }

// Undo follows append: switching append on also checks and enables undo, and switching it off
// clears and greys it.
void COptionSettingsSndAttrib::OnAppend()
{
    const int on = IsDlgButtonChecked(IDC_RECORDING_APPEND) ? 1 : 0;
    m_enableUndo = on;
    CheckDlgButton(IDC_RECORDING_UNDO, on ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_RECORDING_UNDO)->EnableWindow(on);
}

void COptionSettingsSndAttrib::OnDeviceCount()
{
    const int p = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_DEVICE_COUNT))->GetCurSel();
    // The list shows channels, two to a device, so position 2 reads "6" and means 3 devices. No
    // selection counts as one device.
    m_deviceCount = p < 0 ? 1 : p + 1;
}

// Overwrites the saved Custom settings with those of the quality selected in the type list, after
// asking. The recording type itself stays as it was.
void COptionSettingsSndAttrib::OnSetDefaults()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_TYPE_LIST));
    const int position = list->GetCurSel();
    CString name;
    if (position >= 0)
        list->GetLBText(position, name);
    if (platform::MessageBox(GetWidget(),
            "Do you want to reset your Custom settings to " + name.str() + " quality?",
            "Tamberlyn Confirmation", MB_YESNO)
        != IDYES)
        return;
    int code;
    if (Multichannel())
        code = m_multichannelFormat == 256 ? 0 : 7;
    else if (FeatureLeftRight) {
        // These are TypeFromPosition's codes, used here as quality codes for kQualities. "Lecture"
        // at position 5 gives code 3, for example. A new list entry has to be added in both
        // places.
        static const int codes[] = { 2, 8, 1, 6, 7, 3, 0, 4 };
        code = position >= 0 && position <= 7 ? codes[position] : 1;
    } else {
        static const int codes[] = { 2, 8, 1, 6, 3, 0, 4 };
        code = position >= 0 && position <= 6 ? codes[position] : 1;
    }
    // The order matters: ApplyQuality shows the new values, ReadFormatRadios takes them back along
    // with the selected type, and SaveCustom stores them. EnableCustom comes last, so that its MP3
    // rules see the new file type.
    ApplyQuality(code);
    ReadFormatRadios();
    SaveCustom();
    EnableCustom(true);
}

void COptionSettingsSndAttrib::OnRecordVoiceBoost()
{
    VoiceBoostPrefsDlg dialog(this);
    // The dialog gets the shared object and not a copy held by the page. SaveCustom and
    // ApplyToView later read the enabled switch from that same object.
    dialog.SetVoiceBoost(&RecordVoiceBoost);
    dialog.SetRecordingMode(CString());
    dialog.DoModal();
}

void COptionSettingsSndAttrib::OnExportVoiceBoost()
{
    VoiceBoostPrefsDlg dialog(this);
    dialog.SetRecordingMode(CString("Export VoiceBoost Options"));
    dialog.SetVoiceBoost(&ExportVoiceBoost);
    dialog.DoModal();
}

// Fills the lists, fits the stored type to what the edition offers, and then selects and enables
// controls. The lists have to be filled before anything is selected in them, and the type must be
// settled before its radio is checked.
BOOL COptionSettingsSndAttrib::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_TYPE_LIST));
    auto* files = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_FILE_TYPE));
    auto* counts = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_DEVICE_COUNT));
    files->ResetContent();
    for (const char* f : kFormats)
        files->AddString(f);
    counts->ResetContent();
    // Seven entries, "2" to "14", stand for 1 to 7 devices.
    for (int n = 2; n <= 14; n += 2)
        counts->AddString(CString(std::to_string(n)));
    types->ResetContent();

    // Relabelling and the types these editions keep.
    if (EditionCode == EDITION_HALDEN) {
        GetDlgItem(IDC_RECORDING_TYPE_MEETING_2CHANNEL)->SetWindowText("Multichannel(WAV)");
        GetDlgItem(IDC_RECORDING_TYPE_MULTICHANNEL)->SetWindowText("Multichannel(MP3)");
        m_recordingType = m_multichannelFormat == 256 ? 0 : 7;
    } else if (EditionCode == EDITION_POMBREY) {
        GetDlgItem(IDC_RECORDING_TYPE_MEETING_2CHANNEL)->SetWindowText("Multichannel(WAV)");
        const int t = m_recordingType;
        // This undoes ArrayType: its WAV codes go back to radio 7 and its MP3 codes to radio 0. A
        // stored 11, for four devices, checks radio 7. A code added to ArrayType has to be added
        // here too.
        if (t == 7 || (t >= 9 && t <= 12) || t == 21 || t == 22)
            m_recordingType = 7;
        else if (t >= 14 && t <= 20)
            m_recordingType = 0;
    }
    // The format radios and the file type.
    ShowFormatRadios();
    // The device count and the types this edition offers.
    if (Multichannel()) {
        counts->ShowWindow(SW_SHOW);
        // The stored count is limited to the seven positions: 0 selects the first entry and 9 the
        // last.
        counts->SetCurSel(std::max(0, std::min(6, m_deviceCount - 1)));
        for (int n = 2; n <= 14; n += 2)
            types->AddString(CString(std::to_string(n) + "-Channel"));
        if (EditionCode == EDITION_HALDEN)
            for (int id : { IDC_RECORDING_TYPE_DICTATION, IDC_RECORDING_TYPE_MEETING,
                     IDC_RECORDING_TYPE_MEETING_STEREO, IDC_RECORDING_TYPE_CONFERENCE })
                GetDlgItem(id)->ShowWindow(SW_HIDE);
        else
            counts->EnableWindow(m_recordingType == 0 || m_recordingType == 7);
    } else {
        counts->ShowWindow(SW_HIDE);
        for (int id : { IDC_RECORDING_TYPE_MULTICHANNEL, IDC_RECORDING_TYPE_CD })
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        for (const char* t : { "Dictation", "Conference", "Meeting", "Meeting Stereo" })
            types->AddString(t);
        // This entry sits between "Meeting Stereo" and "Lecture" and moves "Lecture" down by one,
        // which is why the position tables come in two forms.
        if (FeatureLeftRight)
            types->AddString("Meeting 2-Channel");
        types->AddString("Lecture");
        const int t = m_recordingType;
        // A type this edition has no radio for, such as 4 or a multichannel code, becomes 1,
        // Meeting.
        if (!(t == 1 || t == 2 || t == 3 || t == 5 || t == 6 || t == 7 || t == 8))
            m_recordingType = 1;
    }
    if (EditionCode == EDITION_VANTREL)
        for (int id = IDC_RECORDING_FIRST_QUALITY_RADIO; id <= IDC_RECORDING_LAST_RADIO; ++id)
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (int id : { IDC_RECORDING_TYPE_LECTURE, IDC_RECORDING_TYPE_CD, IDC_RECORDING_TYPE_CUSTOM })
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    // The subtype, the type's radio, the Custom controls.
    types->SetCurSel(PositionFromType(m_customSubtype));
    // A type above 8 has no radio, so none is checked here, and OnOK then keeps that type unless
    // the user picks one.
    if (m_recordingType >= 0 && m_recordingType <= 8)
        CheckRadioButton(IDC_RECORDING_FIRST_QUALITY_RADIO, IDC_RECORDING_LAST_RADIO,
            IDC_RECORDING_FIRST_QUALITY_RADIO + m_recordingType);
    m_previousType = m_recordingType;
    EnableCustom(m_recordingType == kCustomType);
    // The two-channel choices.
    const bool leftRight = FeatureLeftRight && EditionCode != EDITION_VANTREL;
    // This runs after the loop that hides the radios for the Vantrel edition and would show this
    // one again, so leftRight leaves that edition out.
    GetDlgItem(IDC_RECORDING_TYPE_MEETING_2CHANNEL)->ShowWindow(leftRight ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_RECORDING_TWO_CHANNEL)->ShowWindow(leftRight ? SW_SHOW : SW_HIDE);
    // The MP3 bit rates.
    FillMp3Rates(static_cast<int>(m_format.rateOut), m_format.channelsOut);
    // An open file keeps its recording attributes unless it is closed now.
    m_closeDeclined = 0;
    if (!CurrentFilePath.IsEmpty()) {
        if (platform::MessageBox(GetWidget(),
                "You can't modify the recording attributes of your currently open file.\nDo you want to close this "
                "file now?",
                "Tamberlyn Confirmation", MB_YESNO)
            == IDYES) {
            if (m_pView)
                m_pView->CloseCurrentFile();
            EnableQualityRadios(true);
        } else {
            EnableCustom(false);
            GetDlgItem(IDC_RECORDING_MP3_RATES)->EnableWindow(FALSE);
            EnableQualityRadios(false);
            // OnOK and ApplyToView both return at once while this is set, so the page changes
            // nothing in the view.
            m_closeDeclined = 1;
        }
    }
    return TRUE;
}

// Reads the final state of the controls and settles the type and bit rate. ApplyToView copies
// those members without looking at the controls, so this has to run before it.
void COptionSettingsSndAttrib::OnOK()
{
    if (m_closeDeclined)
        return;
    ReadFormatRadios();
    if (m_pView)
        m_pView->SetSoundFormat(m_format.soundFormatIndex);
    if (m_format.soundFormatIndex == kMp3) {
        // An empty list (the encoder refused the format) keeps the rate there was.
        auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_RECORDING_MP3_RATES));
        CString item;
        if (list->GetCurSel() >= 0) {
            list->GetLBText(list->GetCurSel(), item);
            // The label is parsed from its leading digits, so "48 kbps" gives 48000. The number
            // has to stay first in the text made by FillMp3Rates.
            m_mp3BitRate = std::atoi(item.GetString()) * 1000;
        }
    } else {
        // Other formats have no bit rate to choose, so a fixed one is stored by output channels:
        // 80000 for stereo, 48000 for mono.
        m_mp3BitRate = m_format.channelsOut == 2 ? 80000 : 48000;
    }
    const int checked = CheckedQuality();
    if (checked >= 0)
        m_recordingType = checked;
    if (m_pView) {
        // The page has no microphone control: the type's defaults leave the
        // view's placement as it was.
        const int micPlacement = m_pView->m_recordFormat.micPlacement;
        m_pView->SetRecordingType(m_recordingType);
        m_pView->m_recordFormat.micPlacement = micPlacement;
    }
    // Saving waits until the bit rate and the type are settled, because ApplyToView copies
    // m_qualities to the view.
    if (m_recordingType == kCustomType)
        SaveCustom();
}

// Hands the result to the view. Custom passes on the whole format, the flags and the saved
// settings. The other qualities pass just the default type and, where they apply, the multichannel
// values, since OnOK has already called SetRecordingType.
void COptionSettingsSndAttrib::ApplyToView()
{
    if (!m_pView || m_closeDeclined)
        return;
    CSndEditView& v = *m_pView;
    const bool halden = EditionCode == EDITION_HALDEN;
    const bool pombrey = EditionCode == EDITION_POMBREY;
    if (m_recordingType == kCustomType) {
        v.m_soundQualities.CopyValues(m_qualities);
        // The view's file type code follows the format index it is given below.
        RecordFormatBlock format = m_format;
        format.soundFormatIndex = v.m_recordFormat.soundFormatIndex;
        format.fileTypeCode = v.m_recordFormat.fileTypeCode;
        format.recordVoiceBoost = RecordVoiceBoost.m_enabled.load();
        // The page has no microphone control: the view keeps its placement.
        format.micPlacement = v.m_recordFormat.micPlacement;
        // The whole block is replaced here, so SetSoundFormat has to come after it. The index and
        // file type code copied above keep the view's old pair together until then.
        v.m_recordFormat = format;
        v.SetSoundFormat(m_format.soundFormatIndex);
        v.m_confirmStop = m_confirmStop;
        v.m_enableUndo = m_enableUndo;
        v.m_appendToFile = m_appendToFile;
        v.m_twoChannelMode = m_twoChannel;
        v.m_mp3BitRate = m_mp3BitRate;
        v.m_devices.record.arrayCount = m_deviceCount;
        if (pombrey) {
            v.m_defaultRecordingType = ArrayType(m_deviceCount, false);
        } else if (halden) {
            v.m_multichannelFormat = m_multichannelFormat;
            // With three devices this stores 16 when the multichannel format is 256, and 10
            // otherwise.
            v.m_defaultRecordingType = ArrayType(m_deviceCount, m_multichannelFormat == 256);
        } else {
            v.m_defaultRecordingType = kCustomType;
        }
        return;
    }
    if (halden) {
        v.m_multichannelFormat = m_multichannelFormat;
        if (m_multichannelFormat == 256) {
            v.m_devices.record.arrayCount = m_deviceCount;
            v.m_defaultRecordingType = ArrayType(m_deviceCount, true);
        } else {
            v.m_defaultRecordingType = ArrayType(m_deviceCount, false);
        }
    } else if (pombrey) {
        // Stored as it is for the ordinary qualities. Radios 0 and 7 are replaced below by the
        // code for the device count, so radio 7 with four devices ends as 11.
        v.m_defaultRecordingType = m_recordingType;
        if (m_recordingType == 0) {
            v.m_multichannelFormat = m_multichannelFormat;
            v.m_defaultRecordingType = m_deviceCount == 1 ? 14 : ArrayType(m_deviceCount, true);
        } else if (m_recordingType == 7) {
            v.m_defaultRecordingType = ArrayType(m_deviceCount, false);
        }
    } else {
        v.m_defaultRecordingType = m_recordingType;
    }
}
