// CEditBookmark: the note editor (dialog 239). Edits a note's time, title,
// details and export flags, and can play the recording from the note's time.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <string>
#include <vector>

class CBookmarks;
class CSndEditView;

// What the callers put into the editor and read back after OK.
struct NoteEditFields {
    CString time;      // "h:mm:ss" with an optional fraction
    CString timeOfDay; // read-only
    int kind = -1;     // position in the type list (marker kind - 1); -1 none
    CString title;
    CString text;
    int noArchive = 0;
    int cutAudio = 0;
    int newCdFolder = 0;
};

// The editor's fields of the list's current note.
NoteEditFields FieldsOfCurrentNote(const CBookmarks& list);

class CEditBookmark : public CDialog {
public:
    static constexpr UINT IDD = IDD_NOTE_EDITOR;
    explicit CEditBookmark(CWnd* parent = nullptr);

    // The view that plays a preview; none: no preview.
    void SetPreviewView(CSndEditView* view) { m_view = view; }
    // The labels of markers 1..24.
    void SetTypeNames(const std::vector<std::string>& names) { m_typeNames = names; }
    void SetNote(NoteEditFields fields) { m_fields = std::move(fields); }
    const NoteEditFields& Note() const { return m_fields; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnPlay();
    void OnStopPreview();
    void OnStepBack();
    void OnStepForward();
    void OnNoArchiveOrCut();
    void OnNewCdFolder();

    // A preview was started and not yet stopped by the dialog.
    int m_previewPlaying = 0;

private:
    // The time field in seconds, or -1 after telling the user why not.
    double CheckedTime(bool pastEndAllowedAtEnd);
    void StepTime(double delta);
    void StopPreview();
    bool IsReserved() const;

    CSndEditView* m_view = nullptr;
    std::vector<std::string> m_typeNames;
    NoteEditFields m_fields;
    CComboBox m_typeList;

    DECLARE_MESSAGE_MAP()
};
