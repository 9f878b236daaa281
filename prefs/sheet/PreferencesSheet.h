// The Preferences sheet's own two pages: Files (107) with the recording and
// export folders, and Options (269) with level detection, the playback speed
// factors, the window options and the notes font. The driver that builds the
// sheet, fills every page and copies the values back is the view's
// RunPreferencesSheet and OnPreferences (PreferencesSheet.cpp).
#pragma once

#include "platform/win/PropertySheet.h"
#include "res/ControlIds.h"

class CSndEditView;

class COptionSettings : public CPropertyPage {
public:
    static constexpr UINT IDD = IDD_FILES_PAGE;
    COptionSettings();

    void SetView(CSndEditView* view) { m_pView = view; }
    int SetValues(const CString& recordDir, const CString& prefix, const CString& backupDir,
        const CString& lanArchiveDir, const CString& webArchiveDir, int exportToOriginalDir, int useLastDir,
        int exportPlayMode);
    void UpdateTimeAvailable();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_useLastDir = 0;
    CString m_recordDir;
    CString m_filePrefix;
    CString m_timeAvailable;
    CString m_lanArchiveDir;
    CString m_backupDir;
    int m_exportToOriginalDir = 0;
    CString m_webArchiveDir;
    CString m_recordingHealth;
    int m_autoArchiveButton = 0;
    int m_exportPlayMode = 0;
    CSndEditView* m_pView = nullptr;

private:
    void OnStoreInOriginal();
    void ApplyStoreInOriginal();
    void Browse(CString& field, const char* title);
    void OnBrowseRecord();
    void OnBrowseLan();
    void OnBrowseBackup();
    void OnBrowseWeb();
    DECLARE_MESSAGE_MAP()
};

class COptionSettingsNotation : public CPropertyPage {
public:
    static constexpr UINT IDD = IDD_DISPLAY_PAGE;
    COptionSettingsNotation();

    void LoadFromView(CSndEditView* view);
    void StoreToView();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_lowLevelDb = 0;
    int m_lowLevelSeconds = 0;
    int m_lowLevelNotes = 0;
    int m_popupEnabled = 0;
    int m_smallWindow = 0;
    float m_slowDownFactor = 1.95f;
    float m_speedUpFactor = 0.55f;
    int m_layoutMode = 0;
    int m_layoutModeBefore = 0;
    int m_touchScreen = 0;
    int m_fullScreenOnly = 0;
    int m_fontSize = 0;
    int m_notesListMode = 0;
    int m_liveTranscription = 0;
    int m_accessibility = 0;
    CSndEditView* m_pView = nullptr;

    // Speed factors typed outside their ranges come back inside them.
    static float ClampSlowDown(float f);
    static float ClampSpeedUp(float f);

private:
    void ShowSliders();
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    void OnSpeedDefaults();
    void OnLevelDefaults();
    void OnLowLevelNotes();
    void EnableLevelEdits();
    void EnableWindowOptions();
    void OnPopup();
    void OnTouch();
    void OnFullScreen();
    void OnSmallWindow();
    void Check(int id, int& value, bool read);
    DECLARE_MESSAGE_MAP()
};
