// The two MP3 export dialogs: the simple one (246: a constant bit rate and a
// channel choice, "Advanced" ends it with 99) and the advanced one (244: CBR
// or VBR, the encoder's downmix and intensity flags). Encode runs an
// Mp3ExportJob on its own thread per file; the dialog's timer draws its
// progress and status, its controls stay disabled while it runs, and Escape,
// Cancel or the close box ask whether to cancel it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileops/export/Mp3ExportJob.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

class QObject;

class CMp3ExportDialogBase : public CDialog {
public:
    static constexpr const char* kCancelQuestion = "Do you want to cancel the process?";

    CMp3ExportDialogBase(UINT templateId, CWnd* parent, bool advanced);
    ~CMp3ExportDialogBase() override;

    void SetSource(const std::string& inputPath, int rate, int bytesPerSample, int channels,
        const std::string& outputPath, int recordingType);
    // Fills the bit-rate list for a channel mode (1 to 4); a beep and no
    // change when the encoder refuses the rate and channels.
    void FillBitRateList(int rate, int mode);

    BOOL OnInitDialog() override;
    // Encode: the first file's run starts.
    void OnOK() override;
    // Without a run: the dialog ends with 2; during one: the cancel question.
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;

    bool Running() const { return m_job != nullptr; }
    // The last run's job (kept after it ended), for checks.
    const Mp3ExportJob* LastJob() const { return m_lastJob.get(); }

    int m_fileCount = 1;
    int m_voiceBoost = 0;
    // The current recording's files: no output of a run may be one of them.
    std::vector<std::string> m_protectedFiles;

protected:
    // The channel radio's handlers: the list refilled for the radio's mode.
    void OnChannelRadio(int mode);
    // The job's settings that differ between the dialogs.
    virtual void ConfigureJob(Mp3ExportJob& job) = 0;
    // Whether the further files of a multi-device recording are encoded.
    virtual bool EncodesAllFiles() const = 0;
    void EnableControls(bool enable);
    virtual void EnableOwnControls(bool enable) { (void)enable; }

    std::string m_input;
    std::string m_output;
    int m_rate = 22050;
    int m_channels = 2;
    int m_bytes = 2;
    int m_recordingType = 0;
    int m_checkedRadio = IDC_MP3_MONO;
    std::string m_inputFormat;

private:
    void StartFile(int n);
    void RunEnded();

    bool m_advanced;
    int m_fileIndex = 0;
    std::unique_ptr<Mp3ExportJob> m_job;
    std::unique_ptr<Mp3ExportJob> m_lastJob;
    bool m_asking = false;
    // Watches the dialog for a left press during a run.
    std::unique_ptr<QObject> m_pressWatch;
};

class CMP3SimpleExportDlg : public CMp3ExportDialogBase {
public:
    static constexpr UINT IDD = IDD_MP3_SIMPLE;
    explicit CMP3SimpleExportDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnAdvanced();
    void OnMono() { OnChannelRadio(1); }
    void OnStereo() { OnChannelRadio(2); }
    void OnLeft() { OnChannelRadio(3); }
    void OnRight() { OnChannelRadio(4); }

protected:
    void ConfigureJob(Mp3ExportJob& job) override;
    bool EncodesAllFiles() const override { return m_checkedRadio == IDC_MP3_ALL; }

private:
    DECLARE_MESSAGE_MAP()
};

class CMP3ExportDlg : public CMp3ExportDialogBase {
public:
    static constexpr UINT IDD = IDD_MP3_ADVANCED;
    explicit CMP3ExportDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnMono() { OnChannelRadio(1); }
    void OnStereo() { OnChannelRadio(2); }
    void OnLeft() { OnChannelRadio(3); }
    void OnRight() { OnChannelRadio(4); }
    void OnCbr();
    void OnVbr();

protected:
    void ConfigureJob(Mp3ExportJob& job) override;
    bool EncodesAllFiles() const override { return true; }
    void EnableOwnControls(bool enable) override;

private:
    bool m_vbr = false;
    DECLARE_MESSAGE_MAP()
};
