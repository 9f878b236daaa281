// Layout of the main form: colours, the controls each edition shows, the
// window's width and place, the bottom rows after a change of height, the
// notes font, the Halden edition's docket controls, and the two companion
// panels, floating at their remembered offsets or docked in a column to the
// right of the form. Docked, the panels are children of the main window, so
// they move with it without any stacking tricks.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "notes/ui/CAgendaItemsDlg.h"
#include "notes/ui/MarkersDlg.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "platform/win/System.h"
#include "prefs/voiceboost/CRealTimeVoiceBoost.h"
#include "res/ControlIds.h"
#include "shell/view/FormControls.h"

#include <QMainWindow>
#include <QWidget>

#include <algorithm>

// The distance from the markers button's right edge to the view's right edge,
// measured at the first size after the start (0 until then).
int NotesListRightMargin = 0;

// Set by the Halden edition's docket layout: the agenda is called a docket.
int DocketMode = 0;

namespace {
constexpr COLORREF kFormColour = RGB(109, 119, 132);
// The docked column's width and the frame's edge (SM_CXEDGE).
constexpr int kDockColumn = 248;
constexpr int kEdge = 2;

// A control's rectangle in the view's client coordinates.
CRect ItemRect(CWnd& view, int id)
{
    CRect r;
    if (CWnd* w = view.GetDlgItem(id)) {
        w->GetWindowRect(&r);
        view.ScreenToClient(&r);
    }
    return r;
}

// The same rectangle left in screen coordinates, for measuring against the frame.
CRect ScreenRect(CWnd& view, int id)
{
    CRect r;
    if (CWnd* w = view.GetDlgItem(id))
        w->GetWindowRect(&r);
    return r;
}

// With a sizing frame of 4 pixels this gives 6.
int FrameEdge() { return kEdge + GetSystemMetrics(SM_CXSIZEFRAME); }

// A panel object can exist without its window, so both are tested. Null is allowed, and callers
// pass the panel pointers unchecked.
bool IsOpen(CWnd* panel) { return panel && panel->GetWidget(); }

// The companion panels as windows; null while closed.
CWnd* MarkersPanel(const CSndEditView& view) { return view.m_pMarkersDlg; }
CWnd* AgendaPanel(const CSndEditView& view) { return view.m_pAgendaDlg.get(); }
// The real-time VoiceBoost dialog when its window exists.
CWnd* RealTimeVoiceBoost(const CSndEditView& view)
{
    CWnd* dialog = view.m_pRealTimeVoiceBoost.get();
    return IsOpen(dialog) ? dialog : nullptr;
}
} // namespace

using formcontrols::Enable;
using formcontrols::Show;
using formcontrols::ShowAll;

// ---- Colours, focus and fonts

void CSndEditView::ApplyFormColours()
{
    using platform::win::ControlColours;
    platform::win::SetWindowBackground(*this, kFormColour);
    ControlColours white;
    white.text = RGB(255, 255, 255);
    // White text on the form's colour: the labels, check boxes, radios and the
    // channel combo.
    platform::win::SetGroupColours(*this,
        { IDC_SOURCE_LABEL, IDC_OPTIONS, IDC_PLAY_MONITOR, IDC_ADD_NOTE, IDC_ZOOM, IDC_POPUP,
            IDC_SOURCE_TIME_LABEL, IDC_TIME_LABEL, IDC_PLAY_LEVEL_LABEL, IDC_TITLE_LABEL, IDC_FILE_LABEL,
            IDC_DATE_LABEL, IDC_NOTE_TIME_LABEL, IDC_NEW_NOTE_LABEL, IDC_MONITOR_LIVE, IDC_MONITOR_CONFIDENCE,
            IDC_PLAYBACK_LEVEL_LABEL, IDC_SEARCH_RESULT, IDC_LEVEL_METER_LABEL, IDC_SPEAKERS, IDC_VOICEBOOST,
            IDC_SPEED_NORMAL, IDC_SPEED_SLOW, IDC_SPEED_FAST, IDC_SPEED_LABEL, IDC_CHANNEL_COMBO },
        white);
    ControlColours face;
    face.hasBackground = true;
    face.background = kFormColour;
    platform::win::SetGroupColours(
        *this, { IDC_LOWER_METER, IDC_UPPER_METER, IDC_METER_SCALE, IDC_METER_SCALE_HIGH_DPI }, face);
}

void CSndEditView::OnReadOnlyFieldFocus() { RestoreNoteFocus(); }

void CSndEditView::FocusNewNote()
{
    m_focusField = 1;
    RestoreNoteFocus();
}

// Codes 0 and 1 stand for two fixed heights. Any other code is itself the height, held between 10
// and 22: 18 stays 18, 2 becomes 10 and 30 becomes 22.
int CSndEditView::NotesFontHeight(int sizeCode)
{
    if (sizeCode == 0)
        return 13;
    if (sizeCode == 1)
        return 16;
    return std::clamp(sizeCode, 10, 22);
}

void CSndEditView::ApplyNotesFont()
{
    m_notesFont = std::make_unique<CFont>();
    m_notesFontHeight = NotesFontHeight(m_notesFontSize);
    m_notesFont->CreateFont(m_notesFontHeight, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    for (int id : { IDC_NOTES_LIST, IDC_FILE_NAME, IDC_TITLE_FIELD, IDC_TIME_FIELD, IDC_DATE_FIELD,
             IDC_SEARCH_FIELD, IDC_NOTE_ENTRY, IDC_NOTE_TIME, IDC_STATUS_FIELD })
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(m_notesFont.get());
    // The panels are separate windows that GetDlgItem on the form doesn't reach, so an open one
    // gets the font here.
    for (CWnd* panel : { MarkersPanel(*this), AgendaPanel(*this) })
        if (IsOpen(panel))
            panel->SetFont(m_notesFont.get());
    if (CWnd* title = GetDlgItem(IDC_TITLE_FIELD)) {
        CRect r = ItemRect(*this, IDC_TITLE_FIELD);
        const int height = m_notesFontHeight + 6 < r.Height() ? 21 : m_notesFontHeight + 6;
        title->MoveWindow(r.left, r.top, r.Width(), height);
    }
    // The list's lines take their height from the font.
    if (!m_notesListRect.IsRectEmpty())
        m_listNotes.MoveWindow(m_notesListRect);
}

// ---- Controls by edition

int CSndEditView::CanOpenMarkers()
{
    // Without the notes list the Halden edition has no companion panels, whatever file is open.
    if (EditionCode == EDITION_HALDEN && !m_notesListMode)
        return 0;
    // A running recording counts even while CurrentFilePath is still empty.
    return TypeKeepsNotes() && (m_isRecording.load() || !CurrentFilePath.IsEmpty()) ? 1 : 0;
}

int CSndEditView::CanOpenAgenda()
{
    if (EditionCode == EDITION_HALDEN && !m_notesListMode)
        return 0;
    // Stricter than the markers: a file state must be set and the recording type must be one with
    // an agenda.
    return m_fileState && IsAgendaRecordingType() && TypeKeepsNotes()
            && (m_isRecording.load() || !CurrentFilePath.IsEmpty())
        ? 1
        : 0;
}

int CSndEditView::MarkersButtonShown() { return EditionCode != EDITION_TOBRIN && m_notesListMode ? 1 : 0; }

int CSndEditView::AgendaButtonShown()
{
    // This is more than a query: each call disables the button. A caller that shows the button
    // must afterwards set its enabled state from AgendaButtonEnabled, as ApplyEditionControls and
    // ArrangeWindowsOnce do.
    Enable(*this, IDC_AGENDA, false);
    // In docket mode the Halden and Vantrel editions reach the same panel through the docket
    // button, so the agenda button stays hidden.
    if ((DocketMode && (EditionCode == EDITION_HALDEN || EditionCode == EDITION_VANTREL))
        || EditionCode == EDITION_TOBRIN || !m_notesListMode)
        return 0;
    if (CWnd* agenda = GetDlgItem(IDC_AGENDA))
        agenda->GetWidget()->raise();
    return 1;
}

// In the docked layout ArrangeWindowsOnce opens the panels by itself, so neither button has
// anything to do.
int CSndEditView::MarkersButtonEnabled() { return InDockedLayout() ? 0 : CanOpenMarkers(); }

int CSndEditView::AgendaButtonEnabled() { return InDockedLayout() ? 0 : CanOpenAgenda(); }

// One of the two buttons is shown and the other hidden, with two exceptions: Vantrel has the
// backup button whatever is asked, and Tobrin never has it.
void CSndEditView::ShowArchiveOrBackupButton(int showArchive)
{
    bool archive = showArchive != 0;
    bool backup = !archive;
    if (EditionCode == EDITION_VANTREL) {
        archive = false;
        backup = true;
    }
    if (EditionCode == EDITION_TOBRIN)
        backup = false;
    Show(*this, IDC_AUTO_ARCHIVE, archive);
    Show(*this, IDC_BACKUP, backup);
}

void CSndEditView::UpdateTranscriptionButton()
{
    Show(*this, IDC_LISKET, m_liveTranscription != 0);
    // A visible button is left disabled here; this method never enables it.
    if (m_liveTranscription)
        Enable(*this, IDC_LISKET, false);
}

void CSndEditView::SetRecordButtonBitmaps(int recording)
{
    // The cast gives null for a missing control or one of another class, and nothing is loaded.
    // The fourth name is the picture of the disabled button, so the recording state is seen only
    // while the button is disabled.
    if (CBitmapButton* button = dynamic_cast<CBitmapButton*>(GetDlgItem(IDC_RECORD))) {
        if (InCompactMode())
            button->LoadBitmaps("MYRECSU", "MYRECSD", nullptr, recording ? "MYRECINGSX" : "MYRECSX");
        else
            button->LoadBitmaps("MYRECORDU", "MYRECORDD", nullptr, recording ? "MYRECORDINGX" : "MYRECORDX");
    }
}

void CSndEditView::ApplyEditionControls()
{
    // Hidden for all editions first, so that a case below brings back just what it uses: Tobrin
    // the close button, Halden the transcription button, Vantrel the speakers. The switch must
    // therefore stay after these common lines.
    ShowAll(*this, { IDC_SPEAKERS, IDC_UNDO, IDC_CLOSE, IDC_LISKET, IDC_CHANNEL_COMBO }, false);
    // Shown before enabled: AgendaButtonShown disables the button, so the opposite order would
    // leave it dead.
    Show(*this, IDC_AGENDA, AgendaButtonShown() != 0);
    Enable(*this, IDC_AGENDA, AgendaButtonEnabled() != 0);
    Show(*this, IDC_MARKERS, MarkersButtonShown() != 0);
    Enable(*this, IDC_MARKERS, MarkersButtonEnabled() != 0);
    switch (EditionCode) {
    case EDITION_LISKET:
        ShowAll(*this, { IDC_NEW, IDC_RECORD }, false);
        ShowArchiveOrBackupButton(0);
        break;
    case EDITION_TOBRIN:
        ShowAll(*this,
            { IDC_OPEN, IDC_NEW, IDC_RECORD, IDC_ADD_NOTE, IDC_EDIT_NOTE, IDC_DELETE_NOTE, IDC_MIXER,
                IDC_MONITOR, IDC_VOICEBOOST, IDC_SPEED_NORMAL, IDC_SPEED_SLOW, IDC_SPEED_FAST,
                IDC_SPEED_LABEL },
            false);
        ShowAll(*this, { IDC_CLOSE, IDC_DETAILS }, true);
        Enable(*this, IDC_OPTIONS, false);
        ShowAll(*this, { IDC_AUTO_ARCHIVE, IDC_BACKUP }, false);
        break;
    case EDITION_HALDEN:
        ShowAll(*this,
            { IDC_MONITOR, IDC_PLAY_MONITOR, IDC_VOICEBOOST, IDC_SPEED_NORMAL, IDC_SPEED_SLOW, IDC_SPEED_FAST,
                IDC_SPEED_LABEL },
            false);
        if (!m_notesListMode) {
            ShowAll(*this,
                { IDC_ADD_NOTE, IDC_NOTE_ENTRY, IDC_AGENDA, IDC_MARKERS, IDC_DELETE_NOTE, IDC_EDIT_NOTE,
                    IDC_FIND, IDC_FIND_UP, IDC_FIND_DOWN, IDC_SEARCH_FIELD, IDC_NOTE_TIME_LABEL,
                    IDC_NEW_NOTE_LABEL, IDC_SEARCH_RESULT, IDC_NOTE_TIME, IDC_DOCKET },
                false);
            // The list itself isn't hidden with the other note controls; it stays in view,
            // disabled.
            Enable(*this, IDC_NOTES_LIST, false);
        }
        UpdateTranscriptionButton();
        Enable(*this, IDC_OPTIONS, false);
        ShowArchiveOrBackupButton(m_autoArchiveButton);
        break;
    case EDITION_VANTREL:
        ShowAll(*this, { IDC_NEW, IDC_RECORD, IDC_MIXER, IDC_LISKET, IDC_MONITOR }, false);
        Show(*this, IDC_PLAY_MONITOR, true);
        Show(*this, IDC_DOCKET, DocketMode != 0);
        // The docket is built on the file's notes, so an open file whose notes weren't read from a
        // file leaves the button grey.
        Enable(*this, IDC_DOCKET, !CurrentFilePath.IsEmpty() && m_notesFromFile);
        Show(*this, IDC_SPEAKERS, true);
        Enable(*this, IDC_SPEAKERS, false);
        ShowArchiveOrBackupButton(0);
        break;
    case EDITION_POMBREY:
        ShowAll(*this, { IDC_PLAY_MONITOR, IDC_DOCKET }, false);
        ShowArchiveOrBackupButton(m_autoArchiveButton);
        break;
    case EDITION_TESSALY:
        ShowAll(*this, { IDC_PLAY_MONITOR, IDC_DOCKET }, false);
        ShowArchiveOrBackupButton(0);
        break;
    default:
        break;
    }
}

void CSndEditView::ApplyDocketMode()
{
    // Only the Halden edition switches docket mode here, following m_notesListMode. Other editions
    // go straight to the controls menu.
    if (EditionCode == EDITION_HALDEN) {
        const std::initializer_list<int> controls = { IDC_DELETE_NOTE, IDC_EDIT_NOTE, IDC_FIND, IDC_FIND_UP,
            IDC_FIND_DOWN, IDC_SEARCH_FIELD, IDC_ADD_NOTE, IDC_NOTES_LIST, IDC_NOTE_ENTRY, IDC_DOCKET,
            IDC_MARKERS, IDC_NOTE_TIME_LABEL, IDC_NEW_NOTE_LABEL, IDC_NOTE_TIME };
        if (m_notesListMode) {
            // Set ahead of the calls below, since the choice between the agenda and docket buttons
            // reads it.
            DocketMode = 1;
            LoadDocketMenu();
            UpdateProductBasedUI();
            ShowAll(*this, controls, true);
            if (m_fileState) {
                for (int id : { IDC_ADD_NOTE, IDC_NOTES_LIST, IDC_NOTE_ENTRY, IDC_AGENDA, IDC_MARKERS })
                    Enable(*this, id, true);
                Show(*this, IDC_SEARCH_RESULT, true);
            }
            // Editing, deleting and searching need at least one note; with an empty list these
            // controls keep the state they had.
            if (m_notes.GetCount() > 0) {
                m_notesEnabled = 1;
                for (int id : { IDC_DELETE_NOTE, IDC_EDIT_NOTE, IDC_FIND, IDC_FIND_UP, IDC_FIND_DOWN,
                         IDC_SEARCH_FIELD })
                    Enable(*this, id, true);
            }
            CRect r = ItemRect(*this, IDC_NOTES_LIST);
            // The right edge of r survives this call, which in list mode sets only the left, top
            // and bottom.
            ComputeNotesListRect(r);
            m_listNotes.MoveWindow(r);
        } else {
            DocketMode = 0;
            if (CMenu* bar = MainMenu()) {
                for (const char* text : { "&View", "&Docket" }) {
                    // Looked up anew for each name, because removing one menu shifts the positions
                    // of those after it.
                    const int pos = FindMenuItem(bar, text);
                    if (pos >= 0)
                        bar->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
                }
            }
            // The list is skipped so that it stays visible and is merely disabled below.
            for (int id : controls)
                if (id != IDC_NOTES_LIST)
                    Show(*this, id, false);
            Enable(*this, IDC_NOTES_LIST, false);
            m_notesEnabled = 0;
            DestroyMarkersPanel();
            DestroyAgendaPanel();
        }
    }
    if (!m_accessibility || !m_notesListMode)
        UpdateControlsMenu();
}

// Changes only some edges, so the caller must pass a rectangle that already holds the others: the
// right edge in both modes, and the left one too without the notes list.
void CSndEditView::ComputeNotesListRect(CRect& rect)
{
    const CRect edit = ItemRect(*this, IDC_EDIT_NOTE);
    if (m_notesListMode) {
        rect.left = edit.left;
        // With the edit button ending at 100 and the time label starting at 400, the list runs
        // from 106 to 397.
        rect.top = edit.bottom + 6;
        rect.bottom = ItemRect(*this, IDC_NOTE_TIME_LABEL).top - 3;
    } else {
        CRect client;
        GetClientRect(&client);
        // The note buttons and the entry row are hidden in this mode, so the list starts level
        // with the edit button and runs down to 17 pixels above the client's lower edge.
        rect.top = edit.top;
        rect.bottom = client.bottom - 17;
    }
}

// ---- Window sizes and place

void CSndEditView::ApplyWindowMode()
{
    CFrameWnd* frame = GetParentFrame();
    // Touch screen and full-screen-only use override the remembered show state, and the stored
    // value itself is changed.
    if (m_touchScreen || m_fullScreenOnly)
        m_windowShowState = SW_SHOWMAXIMIZED;
    if (frame && m_windowShowState == SW_SHOWMAXIMIZED)
        frame->ShowWindow(SW_SHOWMAXIMIZED);
    const auto hideArrows = [](CWnd* panel, int up, int down) {
        if (!IsOpen(panel))
            return;
        for (int id : { up, down })
            if (CWnd* button = panel->GetDlgItem(id))
                button->ShowWindow(SW_HIDE);
    };
    hideArrows(MarkersPanel(*this), IDC_MARKERS_PANEL_UP_BUTTON, IDC_MARKERS_PANEL_DOWN_BUTTON);
    hideArrows(AgendaPanel(*this), IDC_AGENDA_PANEL_UP_BUTTON, IDC_AGENDA_PANEL_DOWN_BUTTON);
}

void CSndEditView::ApplyWindowSize()
{
    CFrameWnd* frame = GetParentFrame();
    // Once a file is loaded or recording, the width belongs to ArrangeWindowsOnce, which adds the
    // docked column; this plain size would take the column away.
    if (!frame || m_fileState || m_touchScreen || m_fullScreenOnly)
        return;
    frame->MoveWindow(m_windowPos.x, m_windowPos.y, WindowWidth, WindowHeight);
    frame->ShowWindow(SW_SHOW);
}

void CSndEditView::OnFrameMoved()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CRect r;
    frame->GetWindowRect(&r);
    // The compact window has a place of its own, so moving it doesn't disturb where the full
    // window returns to.
    if (IsDlgButtonChecked(IDC_POPUP))
        m_compactWindowPos = CPoint(r.left, r.top);
    else
        m_windowPos = CPoint(r.left, r.top);
    // Moves during the start only record the position; the controls are arranged once the view has
    // started.
    if (ViewStarted == 1)
        ArrangeWindows();
}

void CSndEditView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    // Compact mode keeps its own places, and before the start the margin below would be measured
    // on an unfinished form.
    if (ViewStarted != 1 || InCompactMode())
        return;
    CRect client;
    GetClientRect(&client);
    // Measured once and then kept, since later passes use it to place the list's right edge;
    // measuring again after a resize would give a different distance.
    if (NotesListRightMargin == 0)
        NotesListRightMargin = client.right - ItemRect(*this, IDC_MARKERS).right;
    // The bottom rows hang from the lower edge. With a client bottom of 600 the entry row ends at
    // 583; an entry 20 high then starts at 563, and the labels above it end at 560.
    const int bottom = client.bottom - 17;
    for (int id : { IDC_NOTE_TIME, IDC_NOTE_ENTRY, IDC_ADD_NOTE }) {
        const CRect r = ItemRect(*this, id);
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(r.left, bottom - r.Height(), r.Width(), r.Height());
    }
    // Read after the first loop because the labels follow the entry field's new place.
    const int labelBottom = ItemRect(*this, IDC_NOTE_ENTRY).top - 3;
    for (int id : { IDC_NEW_NOTE_LABEL, IDC_SEARCH_RESULT, IDC_NOTE_TIME_LABEL }) {
        const CRect r = ItemRect(*this, id);
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(r.left, labelBottom - r.Height(), r.Width(), r.Height());
    }
    CRect list = ItemRect(*this, IDC_NOTES_LIST);
    if (EditionCode == EDITION_HALDEN && !m_notesListMode)
        ComputeNotesListRect(list);
    else
        list.bottom = ItemRect(*this, IDC_NOTE_TIME_LABEL).top;
    // Kept so that ApplyNotesFont can lay the list out again. ArrangeWindows then settles the
    // right edge.
    m_notesListRect = list;
    m_listNotes.MoveWindow(list);
    ArrangeWindows();
}

// ---- Arranging and docking

void CSndEditView::ArrangeWindows() { ArrangeWindowsOnce(); }

int CSndEditView::ArrangeWindowsOnce()
{
    // Moving the frame below can lead back here through OnSize or OnFrameMoved. The nested call
    // returns 0 at once instead of arranging without end, so every exit after the flag is set must
    // clear it.
    if (m_arranging)
        return 0;
    m_arranging = 1;
    CFrameWnd* frame = GetParentFrame();
    CRect r;
    if (frame)
        frame->GetWindowRect(&r);
    // Worked out afresh on each pass, so the docked column is never added twice. At 96 dpi with a
    // SizeFrameHeight of 4 the width is 792, or 1040 with the column.
    WindowWidth = SizeFrameHeight + (m_dpi == 96 ? 788 : 750);

    const bool docked = InDockedLayout() != 0;
    if (docked) {
        for (int id : { IDC_AGENDA, IDC_MARKERS, IDC_DOCKET })
            Enable(*this, id, false);
        // Panels are opened before the width is decided, because the test for the extra column
        // looks at which of them are open.
        if (CanOpenMarkers() && MarkersButtonShown() && !IsOpen(MarkersPanel(*this)))
            OpenMarkersPanel();
        const bool docket = DocketMode != 0;
        // Three ways lead to the panel: Halden in docket mode, any edition that shows the agenda
        // button, and Vantrel in docket mode with notes read from the file. The last one doesn't
        // ask CanOpenAgenda.
        if (!IsOpen(AgendaPanel(*this))
            && ((EditionCode == EDITION_HALDEN && docket && CanOpenAgenda())
                || (CanOpenAgenda() && AgendaButtonShown())
                || (EditionCode == EDITION_VANTREL && docket && !CurrentFilePath.IsEmpty() && m_notesFromFile)))
            OpenAgendaPanel();
        if (m_fileState && (IsOpen(MarkersPanel(*this)) || IsOpen(AgendaPanel(*this))))
            WindowWidth += kDockColumn;
    }
    // Position and height are kept; only the width is imposed. A maximised or compact frame keeps
    // its size.
    if (frame && !frame->IsZoomed() && !InCompactMode())
        frame->MoveWindow(r.left, r.top, WindowWidth, r.Height());

    CRect list = ItemRect(*this, IDC_NOTES_LIST);
    if (EditionCode == EDITION_HALDEN && !m_notesListMode)
        ComputeNotesListRect(list);
    const CRect markers = ItemRect(*this, IDC_MARKERS);
    if (docked && (IsOpen(MarkersPanel(*this)) || IsOpen(AgendaPanel(*this)))) {
        // The column begins 8 pixels after the markers button, so the list must end with that
        // button and not at the frame's edge.
        list.right = markers.right;
    } else if (frame) {
        CRect now;
        // Read again because the frame may just have changed width. Subtracting the view's left
        // turns the screen position into a client one: a frame ending at 1000, a view starting at
        // 100 and a margin of 12 put the list's right edge at 888.
        frame->GetWindowRect(&now);
        CRect view;
        GetWindowRect(&view);
        list.right = now.right - view.left - NotesListRightMargin;
    }
    m_notesListRect = list;
    m_listNotes.MoveWindow(list);
    Invalidate();

    const CRect search = ItemRect(*this, IDC_SEARCH_FIELD);
    if (CWnd* field = GetDlgItem(IDC_SEARCH_FIELD)) {
        // Docked, the search field takes over the room of the three hidden buttons. Undocked it
        // must shrink to its stored width before they are shown again, or it would lie across
        // them.
        if (docked) {
            field->MoveWindow(search.left, search.top, markers.right - search.left, search.Height());
            ShowAll(*this, { IDC_AGENDA, IDC_DOCKET, IDC_MARKERS }, false);
        } else {
            if (m_searchFieldWidth > 0)
                field->MoveWindow(search.left, search.top, m_searchFieldWidth, search.Height());
            Show(*this, IDC_MARKERS, MarkersButtonShown() != 0);
            Enable(*this, IDC_MARKERS, MarkersButtonEnabled() != 0);
            Show(*this, IDC_DOCKET,
                DocketMode && (EditionCode == EDITION_VANTREL || EditionCode == EDITION_HALDEN));
            Show(*this, IDC_AGENDA, AgendaButtonShown() != 0);
            Enable(*this, IDC_AGENDA, AgendaButtonEnabled() != 0);
        }
    }
    // Last, since it uses the WindowWidth set above and the panels opened above.
    DockCompanionWindows();
    m_arranging = 0;
    return 1;
}

namespace {
// Takes a docked panel out of the main window and floats it as a tool window
// at its stored offset from the main window's right edge and top.
void Float(CWnd* panel, const CRect& stored, const CRect& main)
{
    QWidget* w = panel->GetWidget();
    // A panel that already floats keeps its window flags and is just moved.
    if (!w->isWindow()) {
        w->setParent(w->parentWidget(), Qt::Tool);
        w->setStyleSheet(QString());
    }
    // The stored offsets are of the panel's outer rectangle, as they were taken.
    panel->MoveWindow(main.right + stored.left, main.top + stored.top, stored.Width(), stored.Height());
    // Qt hides a widget when its parent is set, so it has to be shown again.
    w->show();
}

// Puts a panel into the main window's column, with a plain border. A floating
// panel is a tool window whose parent is already the main window: only being a
// window or not tells the two apart.
void Embed(CWnd* panel, QWidget* main, const QRect& place)
{
    QWidget* w = panel->GetWidget();
    // Skipped for a panel already in the column: setting the parent again would hide it and make
    // it flicker at every arranging.
    if (w->isWindow() || w->parentWidget() != main) {
        w->setParent(main, Qt::Widget);
        // Size limits left from the floating window would keep setGeometry from giving the panel
        // its exact half of the column.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The style rule selects by object name, so the border goes round the panel and not round
        // each control in it. A panel without a name would match nothing and needs one.
        w->setObjectName(w->objectName().isEmpty() ? QStringLiteral("dockedPanel") : w->objectName());
        w->setStyleSheet(QStringLiteral("#%1 { border: 1px solid black; }").arg(w->objectName()));
    }
    w->setGeometry(place);
    w->show();
    // Above the form, which fills the main window.
    w->raise();
}
} // namespace

void CSndEditView::DockCompanionWindows()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->GetMainWindow())
        return;
    CRect r;
    frame->GetWindowRect(&r);
    // The column is made for two panels. If either one is closed, the other floats instead of
    // being docked alone.
    const bool both = IsOpen(MarkersPanel(*this)) && IsOpen(AgendaPanel(*this));
    if (!InDockedLayout() || !both || InCompactMode()) {
        // Docked panels that are no longer docked float again at their offsets.
        if (m_panelsDocked) {
            m_panelsDocked = 0;
            // Lifts the limit set while docked; otherwise the form would stay narrow after the
            // column is gone.
            GetWidget()->setMaximumWidth(QWIDGETSIZE_MAX);
            if (IsOpen(MarkersPanel(*this)))
                Float(MarkersPanel(*this), m_markersRect, r);
            if (IsOpen(AgendaPanel(*this)))
                Float(AgendaPanel(*this), m_agendaRect, r);
        }
        return;
    }
    const int e = FrameEdge();
    const int x = ScreenRect(*this, IDC_MARKERS).right + 8;
    // A frame that isn't maximised is measured by WindowWidth, the width planned by
    // ArrangeWindowsOnce, rather than by its present right edge.
    const int right = frame->IsZoomed() ? r.right - e : r.left + WindowWidth - e;
    CRect view;
    GetWindowRect(&view);
    // The column starts at the top of the form, below the caption and menu bar.
    const int y = view.top + e;
    const int w = right - x;
    // Each panel gets half the height. With a frame bottom of 706, an edge of 6 and a top of 100,
    // that is 300.
    const int h = (r.bottom - e - y) / 2;
    QWidget* main = frame->GetMainWindow();
    // The places above are in screen coordinates, while embedded panels are placed relative to the
    // main window, so its origin is subtracted.
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    // The form ends where the column begins, so the panels lie beside it.
    GetWidget()->setMaximumWidth(std::max(0, x - view.left));
    Embed(MarkersPanel(*this), main, QRect(x - origin.x(), y - origin.y(), w, h));
    Embed(AgendaPanel(*this), main, QRect(x - origin.x(), y + h - origin.y(), w, h));
    m_panelsDocked = 1;
    // These are offsets from the main window's right edge and top, as Float reads them: panels
    // released later appear just outside the window, the agenda directly under the markers. They
    // replace the offsets remembered before docking.
    m_markersRect = CRect(CPoint(0, 0), CSize(w, h));
    m_agendaRect = CRect(CPoint(0, h), CSize(w, h));
}

void CSndEditView::CheckFullWidthLayout()
{
    CFrameWnd* frame = GetParentFrame();
    CRect r;
    if (frame)
        frame->GetWindowRect(&r);
    const int wasFull = m_fullWidth;
    // Full width counts only in layout mode 2, with the frame at least as wide as the screen.
    m_fullWidth = m_layoutMode == 2 && frame && r.Width() >= GetSystemMetrics(SM_CXSCREEN) ? 1 : 0;
    // Only the change to full width rebuilds the panels. Staying at full width, or leaving it,
    // goes straight to the arranging below.
    if (m_fullWidth && !wasFull) {
        DestroyMarkersPanel();
        DestroyAgendaPanel();
        if (CanOpenMarkers() && MarkersButtonShown() && !IsOpen(MarkersPanel(*this)))
            OpenMarkersPanel();
        if (CanOpenAgenda() && AgendaButtonShown() && !IsOpen(AgendaPanel(*this)))
            OpenAgendaPanel();
    }
    ArrangeWindows();
}

void CSndEditView::RememberPanelPositions()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CRect main;
    frame->GetWindowRect(&main);
    if (!InDockedLayout() || InCompactMode()) {
        const auto remember = [&](CWnd* panel, CRect& stored) {
            // A panel still embedded in the main window is passed over: its place in the column is
            // no floating offset.
            if (!IsOpen(panel) || !panel->GetWidget()->isWindow())
                return;
            CRect p;
            panel->GetWindowRect(&p);
            // The counterpart of Float: a panel at 1010 beside a main window ending at 1000 is
            // stored as 10 and comes back 10 pixels from the edge, even if the window has moved or
            // changed width.
            stored = CRect(CPoint(p.left - main.right, p.top - main.top), CSize(p.Width(), p.Height()));
        };
        remember(MarkersPanel(*this), m_markersRect);
        remember(AgendaPanel(*this), m_agendaRect);
    }
    if (m_pMonitorDlg && m_pMonitorDlg->GetWidget()) {
        CRect p;
        m_pMonitorDlg->GetWindowRect(&p);
        // Unlike the panels, the monitor is measured from the main window's left edge, so whoever
        // restores it must add the left and not the right.
        m_monitorOffset = CPoint(p.left - main.left, p.top - main.top);
    }
    if (RealTimeVoiceBoost(*this)) {
        CRect p;
        m_pRealTimeVoiceBoost->GetWindowRect(&p);
        m_voiceBoostPos = CPoint(p.left - main.right, p.top - main.top);
    }
}

// A non-zero argument hides the windows and zero shows them. Closed panels are left closed.
void CSndEditView::ShowCompanionWindows(int hide)
{
    for (CWnd* w : { MarkersPanel(*this), AgendaPanel(*this), m_pMonitorDlg })
        if (IsOpen(w))
            w->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    // The VoiceBoost dialog stays after its close box hides it; only one still
    // showing comes back.
    if (CWnd* voiceBoost = RealTimeVoiceBoost(*this); voiceBoost && m_voiceBoostShown.load() == 1)
        voiceBoost->ShowWindow(hide ? SW_HIDE : SW_SHOW);
}
