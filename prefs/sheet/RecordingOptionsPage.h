// COptionSettingsSndAttrib: the "Recording Options" page (167): the recording
// type of new recordings, and for the Custom type the capture and file
// formats, the file type, the MP3 bit rate and the recording switches; two
// buttons open the VoiceBoost preferences for recording and for export.
#pragma once

#include "engine/records/CSoundQualities.h"
#include "engine/recordtypes/RecordingTypes.h"
#include "platform/win/PropertySheet.h"
#include "res/ControlIds.h"

class CSndEditView;

class COptionSettingsSndAttrib : public CPropertyPage {
public:
    static constexpr UINT IDD = IDD_RECORDING;
    static constexpr int kCustomType = 5;
    COptionSettingsSndAttrib();

    void SetView(CSndEditView* view) { m_pView = view; }
    // The page starts from this format (its rates brought within the ones the
    // page offers) and these Custom qualities.
    void SetValues(const RecordFormatBlock& format, const CSoundQualities& qualities);
    // Fills the page from the view's members.
    void FillFromView(CSndEditView& view);
    void ApplyToView();
    void FillMp3Rates(int rate, int channelCode);

    // "Type:" list position and type code, by edition and FeatureLeftRight.
    static int TypeFromPosition(int position);
    static int PositionFromType(int type);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CSndEditView* m_pView = nullptr;
    // The capture and file formats as the page shows and edits them.
    RecordFormatBlock m_format;
    int m_recordingType = 1;
    int m_customSubtype = 1;
    int m_mp3BitRate = 48000;
    int m_deviceCount = 1;
    int m_multichannelFormat = 0;
    int m_closeDeclined = 0;
    CSoundQualities m_qualities;
    int m_confirmStop = 0;
    int m_enableUndo = 0;
    int m_appendToFile = 0;
    int m_twoChannel = 0;

private:
    void ShowFormatRadios();
    void ReadFormatRadios();
    void EnableCustom(bool on);
    void EnableQualityRadios(bool on);
    void SaveCustom();
    void RestoreCustom();
    void ApplyQuality(int code);
    void OnQualityRadio(UINT id);
    void OnRateOrChannelsOut();
    void OnFileType();
    void OnMonoIn();
    void OnStereoIn();
    void OnAppend();
    void OnDeviceCount();
    void OnSetDefaults();
    void OnRecordVoiceBoost();
    void OnExportVoiceBoost();
    int CheckedQuality() const;
    int m_previousType = 1;
    DECLARE_MESSAGE_MAP()
};
