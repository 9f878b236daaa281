// Menus and command enabling: the menu bar pruned and renamed by edition and
// feature, the Controls and docket menus, the Undo item, the Controls menu's
// commands with their update handlers, and the one routine that decides which
// controls of the form are shown and enabled in each transport state.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "platform/win/Menu.h"
#include "res/ControlIds.h"
#include "shell/view/FormControls.h"

namespace {
// Both places that rebuild the menu bar load this one resource whole, which brings back whatever
// was pruned or renamed before.
constexpr UINT kMenuId = 129;

// The item is inserted with this text and later found again by it, so both uses have to share the
// one constant.
constexpr const char* kUndoText = "Undo\tCtrl+Z";
// Has to match the text in the menu resource: Undo is placed relative to this item, and when the
// search fails no Undo item is inserted.
constexpr const char* kPasteText = "Note Paste...\tCtrl+V";
} // namespace

// ---- Menus

int CSndEditView::FindMenuItem(CMenu* menu, const CString& text)
{
    // A null menu gives -1, the same answer as a missing item, so callers can pass MainMenu()
    // unchecked and test just the position.
    return menu ? menu->FindMenuItem(text) : -1;
}

CMenu* CSndEditView::MainMenu()
{
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->GetMenu() : nullptr;
}

namespace {
// Takes a top-level menu off the bar by its text, only when it is there, so
// pruning twice leaves the other menus alone.
void RemoveTopLevel(CMenu* bar, const char* text)
{
    // The position is looked up at the moment of removal because taking one top-level menu away
    // shifts the ones to its right.
    const int pos = CSndEditView::FindMenuItem(bar, text);
    if (pos >= 0)
        bar->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
}

// Removes by command id, so it doesn't matter which menu holds an item or what it is called there.
// The callers' lists overlap: with NotesEnabled off, the Tobrin edition asks for ID_EXPORT_NOTES
// twice, so an id already gone has to be a harmless request.
void RemoveCommands(CMenu* bar, std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        bar->RemoveMenu(id, MF_BYCOMMAND);
}
} // namespace

// Has to stand being run again: UpdateControlsMenu calls it after loading a fresh bar, and
// SetCompactMode calls it when the full window comes back.
void CSndEditView::UpdateProductBasedUI()
{
    PruneMenus();
    ApplyEditionControls();
}

// Goes from feature switches to edition and just takes items away. A feature or mode turned on
// later does not bring its item back here; that needs the bar to be loaded again from the
// resource.
void CSndEditView::PruneMenus()
{
    CMenu* bar = MainMenu();
    if (!bar)
        return;
    if (!NotesEnabled)
        RemoveCommands(bar, { ID_EXPORT_NOTES });
    // The CD image command stays while at least one of the three features is on, so LAN archiving
    // alone is enough to keep it.
    if (!FeatureCdImage && !FeatureLanArchive && !FeatureWebArchive)
        RemoveCommands(bar, { ID_EXPORT_CD_IMAGE });
    if (!FeatureEditedCopy)
        RemoveCommands(bar, { ID_CREATE_EDITED_COPY });
    if (!FeatureWebArchive)
        RemoveCommands(bar, { ID_MANAGE_WEB_ARCHIVES });
    // Web archiving keeps the LAN command too. With only FeatureLanArchive on, the web command
    // goes and this one stays; with only FeatureWebArchive on, both stay.
    if (!FeatureLanArchive && !FeatureWebArchive)
        RemoveCommands(bar, { ID_MANAGE_LAN_ARCHIVES });
    if (!FeatureMp3Import)
        RemoveCommands(bar, { ID_IMPORT_MP3 });
    if (!FeatureCf3Export)
        RemoveCommands(bar, { ID_EXPORT_CF3 });
    RemoveCommands(bar, { ID_CANCEL_UNDO, ID_EDIT_VOICEBOOST });

    switch (EditionCode) {
    case EDITION_LISKET:
        RemoveCommands(bar, { ID_AUTO_ARCHIVE, ID_FILE_NEW, ID_APPEND });
        break;
    case EDITION_TOBRIN:
        // Decided by the state at this moment: if the archive list is loaded after the pruning,
        // Open stays off the bar until the menu is reloaded.
        if (!m_archiveListLoaded)
            RemoveCommands(bar, { ID_FILE_OPEN });
        RemoveCommands(bar,
            { ID_OPEN_BACKUP, ID_OPEN_LAST_FILE, ID_APPEND, ID_RESTART, ID_DELETE_FILE, ID_RENAME,
                ID_MAKE_BACKUP, ID_AUTO_ARCHIVE, ID_COPY_FILE_NAME, ID_CONVERT, ID_EXPORT_MP3,
                ID_EXPORT_NOTES });
        RemoveTopLevel(bar, "&View");
        RemoveTopLevel(bar, "&Agenda");
        break;
    case EDITION_HALDEN:
        RemoveCommands(bar, { ID_APPEND, ID_CONVERT, ID_EXPORT_MP3, ID_EXPORT_NOTES });
        // Without the notes list the Halden edition loses the same two menus as Tobrin; with it,
        // both stay.
        if (!m_notesListMode) {
            RemoveTopLevel(bar, "&View");
            RemoveTopLevel(bar, "&Agenda");
        }
        break;
    case EDITION_VANTREL:
        RemoveCommands(bar,
            { ID_FILE_NEW, ID_APPEND, ID_COPY_FILE_NAME, ID_RENAME, ID_RESTART, ID_DELETE_FILE, ID_IMPORT_MP3,
                ID_CONVERT, ID_EXPORT_MP3, ID_CREATE_EDITED_COPY, ID_EXPORT_CF3, ID_EXPORT_CD_IMAGE,
                ID_MANAGE_LAN_ARCHIVES, ID_MANAGE_WEB_ARCHIVES, ID_EXPORT_NOTES, ID_AUTO_ARCHIVE });
        break;
    case EDITION_TESSALY:
        RemoveCommands(bar, { ID_AUTO_ARCHIVE });
        break;
    default:
        break;
    }
    // For type 2 the Undo item is left as it stands, so from here UpdateUndoMenuItem can only take
    // its removing branch.
    if (m_recordingType != 2)
        UpdateUndoMenuItem();
    if (CFrameWnd* frame = GetParentFrame())
        frame->DrawMenuBar();
}

// Brings the Undo item in line with the recording type, in either direction. Each branch first
// checks whether the item is there, so repeated calls neither add a second Undo nor remove a
// neighbour.
void CSndEditView::UpdateUndoMenuItem()
{
    CMenu* bar = MainMenu();
    // A missing bar also ends here, since FindMenuItem answers -1 for null; that is why bar is
    // used below without a test of its own.
    const int editPos = FindMenuItem(bar, "&Edit");
    if (editPos < 0)
        return;
    CMenu* edit = bar->GetSubMenu(editPos);
    if (!edit)
        return;
    const int undoPos = FindMenuItem(edit, kUndoText);
    if (m_recordingType == 2) {
        const int pastePos = FindMenuItem(edit, kPasteText);
        if (pastePos >= 0 && undoPos < 0) {
            // With Paste at position 3, the separator goes in at 4 and Undo at 5, and whatever
            // followed Paste moves down by two. The separator has to go in first for the second
            // position to be right.
            edit->InsertMenu(static_cast<UINT>(pastePos + 1), MF_BYPOSITION | MF_SEPARATOR);
            edit->InsertMenu(
                static_cast<UINT>(pastePos + 2), MF_BYPOSITION | MF_STRING, ID_UNDO_RECORDING, kUndoText);
        }
    } else if (undoPos >= 0) {
        // Undo goes before the separator above it: with Undo at 5, the separator is still at 4
        // afterwards. In the other order Undo would have slid to 4 and position 5 would name a
        // different item.
        edit->RemoveMenu(static_cast<UINT>(undoPos), MF_BYPOSITION);
        if (undoPos > 0)
            edit->RemoveMenu(static_cast<UINT>(undoPos - 1), MF_BYPOSITION);
    }
}

// Items are addressed by command id, not by text, so a bar that was already renamed can be passed
// again. The ids stay the same, which means the handlers OnControlsRecord, OnControlsOptions and
// OnControlsDelete must branch on the same editions as the texts here.
void CSndEditView::RenameControlsMenuItems(CMenu* bar)
{
    if (!bar)
        return;
    switch (EditionCode) {
    case EDITION_HALDEN:
        bar->ModifyMenu(ID_CONTROLS_OPTIONS, MF_BYCOMMAND, ID_CONTROLS_OPTIONS, "&Lisket\tt");
        bar->RemoveMenu(ID_CONTROLS_MONITOR, MF_BYCOMMAND);
        break;
    case EDITION_VANTREL:
        bar->ModifyMenu(ID_CONTROLS_RECORD, MF_BYCOMMAND, ID_CONTROLS_RECORD, "&Monitor\tt");
        bar->RemoveMenu(ID_CONTROLS_MONITOR, MF_BYCOMMAND);
        break;
    case EDITION_TOBRIN:
        bar->ModifyMenu(ID_CONTROLS_DELETE, MF_BYCOMMAND, ID_CONTROLS_DELETE, "&Details\tt");
        break;
    default:
        break;
    }
}

// Makes the Controls menu present when m_accessibility is set and absent when it is not. Removing
// it is a single call, but bringing it back means replacing the whole bar.
void CSndEditView::UpdateControlsMenu()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CMenu* bar = frame->GetMenu();
    const int pos = FindMenuItem(bar, "&Controls");
    if (m_accessibility) {
        if (pos < 0) {
            CMenu fresh;
            if (fresh.LoadMenu(kMenuId)) {
                frame->SetMenu(&fresh);
                // The fresh bar carries the resource's own texts and its full set of items, so the
                // edition's renames and the pruning both have to be done over again.
                RenameControlsMenuItems(frame->GetMenu());
                Invalidate();
                UpdateProductBasedUI();
            }
        } else if (pos > 0) {
            RenameControlsMenuItems(bar);
        }
    } else if (pos >= 0) {
        // A position of 0 or more proves that bar is not null.
        bar->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    }
    frame->DrawMenuBar();
}

// Replaces the bar with one worded for dockets, in the Halden edition only. Apart from Monitor,
// the new bar holds the resource's items again, so PruneMenus has to run after this for the
// edition's removals to hold. If the resource fails to load, the current bar stays.
void CSndEditView::LoadDocketMenu()
{
    CFrameWnd* frame = GetParentFrame();
    if (EditionCode != EDITION_HALDEN || !frame)
        return;
    CMenu fresh;
    if (!fresh.LoadMenu(kMenuId))
        return;
    fresh.ModifyMenu(ID_VIEW_AGENDA, MF_BYCOMMAND, ID_VIEW_AGENDA, "Docket");
    // This menu is addressed by position: 3 is the fourth one on the bar as loaded. The call
    // therefore has to come before any top-level menu is removed from it.
    fresh.ModifyMenu(3, MF_BYPOSITION | MF_POPUP, 0, "&Docket");
    fresh.ModifyMenu(ID_COPY_AGENDA_FROM_TEMPLATE, MF_BYCOMMAND, ID_COPY_AGENDA_FROM_TEMPLATE,
        "Copy Docket From Template...");
    fresh.ModifyMenu(ID_EDIT_AGENDA, MF_BYCOMMAND, ID_EDIT_AGENDA, "Edit Docket...");
    fresh.ModifyMenu(ID_CLEAR_AGENDA, MF_BYCOMMAND, ID_CLEAR_AGENDA, "Clear All Docket Items...");
    fresh.ModifyMenu(ID_CONTROLS_OPTIONS, MF_BYCOMMAND, ID_CONTROLS_OPTIONS, "Lisket\tt");
    fresh.RemoveMenu(ID_CONTROLS_MONITOR, MF_BYCOMMAND);
    frame->SetMenu(&fresh);
    frame->DrawMenuBar();
    Invalidate();
}

// ---- The Controls menu's commands

void CSndEditView::OnControlsRecord()
{
    // In the Vantrel edition the item reads "Monitor" and does nothing.
    if (EditionCode != EDITION_VANTREL)
        OnRecordButton();
}

void CSndEditView::OnControlsOptions()
{
    // The Halden edition's item reads "Lisket": it starts the live transcription.
    if (EditionCode == EDITION_HALDEN)
        OnTranscriptionButton();
    else
        OnOptionsButton();
}

// The Tobrin edition's item reads "Details" after RenameControlsMenuItems, so the same id opens
// the note's details there instead of deleting the note.
void CSndEditView::OnControlsDelete()
{
    if (EditionCode == EDITION_TOBRIN)
        ShowNoteDetails();
    else
        OnDeleteNote();
}

void CSndEditView::OnUpdateControlsRecord(CCmdUI* ui)
{
    if (EditionCode == EDITION_VANTREL)
        ui->Enable(m_followLive != 0);
    else if (EditionCode == EDITION_TOBRIN)
        ui->Enable(FALSE);
    else
        ui->Enable(!m_isRecording.load() && !m_isPlaying.load());
}

void CSndEditView::OnUpdateWhileBusy(CCmdUI* ui) { ui->Enable(m_isRecording.load() || m_isPlaying.load()); }

void CSndEditView::OnUpdateControlsPlay(CCmdUI* ui)
{
    ui->Enable(!m_isRecording.load() && !m_isPlaying.load() && m_transport.m_canPlay.load());
}

// Unlike Play, the jumps are not blocked by a running playback; only recording rules them out.
void CSndEditView::OnUpdateControlsJumps(CCmdUI* ui)
{
    ui->Enable(!m_isRecording.load() && (m_transport.m_canPlay.load() || m_transport.m_canStop.load()));
}

// The edition is tested first because the item does different work in each. For Halden it starts
// the transcription, so a running recording does not grey it, while elsewhere recording does.
void CSndEditView::OnUpdateControlsOptions(CCmdUI* ui)
{
    const bool path = !CurrentFilePath.IsEmpty();
    if (EditionCode == EDITION_HALDEN)
        ui->Enable(path && m_liveTranscription);
    else if (EditionCode == EDITION_TOBRIN)
        ui->Enable(FALSE);
    else
        ui->Enable(!m_isRecording.load() && path);
}

void CSndEditView::OnUpdateControlsMonitor(CCmdUI* ui)
{
    ui->Enable(m_isRecording.load() && EditionCode != EDITION_TOBRIN && EditionCode != EDITION_VANTREL);
}

// GetCurSel gives a negative value when no note is selected, which greys the item.
void CSndEditView::OnUpdateControlsNotes(CCmdUI* ui)
{
    ui->Enable(!CurrentFilePath.IsEmpty() && m_notesListMode && m_listNotes.GetCurSel() >= 0);
}

void CSndEditView::OnUpdateControlsEditNote(CCmdUI* ui)
{
    ui->Enable(EditionCode != EDITION_TOBRIN && !CurrentFilePath.IsEmpty() && m_notesListMode
        && m_listNotes.GetCurSel() >= 0);
}

void CSndEditView::OnUpdateWhileIdle(CCmdUI* ui) { ui->Enable(!m_isRecording.load() && !m_isPlaying.load()); }

void CSndEditView::OnUpdateUndo(CCmdUI* ui)
{
    // The key works only while the item is on the menu (recording type 2).
    CMenu* bar = MainMenu();
    ui->Enable(bar && bar->FindAction(ui->m_nID) && !m_isRecording.load() && !m_isPlaying.load() && m_fileState);
}

void CSndEditView::OnUpdateAbout(CCmdUI* ui)
{
    ui->SetText("&About Tamberlyn...");
    ui->Enable(TRUE);
}

void CSndEditView::OnUpdateHelp(CCmdUI* ui)
{
    ui->SetText("Tamberlyn Help");
    ui->Enable(TRUE);
}

void CSndEditView::OnUpdateFileCommand(CCmdUI* ui)
{
    // A command the edition took off the menu never runs from its key.
    CMenu* bar = MainMenu();
    bool on = bar && bar->FindAction(ui->m_nID);
    // Of the commands sharing this handler, Open alone also waits until recording and playback
    // have ended.
    if (ui->m_nID == ID_FILE_OPEN)
        on = on && !m_isRecording.load() && !m_isPlaying.load();
    ui->Enable(on);
}

// ---- Controls of the form by state

using formcontrols::Enable;
using formcontrols::EnableAll;
using formcontrols::Show;

// The speed buttons and their label are both shown and enabled by the flag, but Options and
// Voiceboost are just enabled or greyed and keep their visibility.
void CSndEditView::ShowSpeedControls(int show)
{
    for (int id : { IDC_SPEED_NORMAL, IDC_SPEED_SLOW, IDC_SPEED_FAST, IDC_SPEED_LABEL }) {
        Show(*this, id, show != 0);
        Enable(*this, id, show != 0);
    }
    Enable(*this, IDC_OPTIONS, show != 0);
    Enable(*this, IDC_VOICEBOOST, show != 0);
}

// One slider serves both directions, and the label tells which one it stands for. With no mixer,
// or no volume control for the wanted direction, slider and label are hidden.
void CSndEditView::ShowLevelSlider(int recording)
{
    const bool has = m_pMixer && (recording ? m_pMixer->HasRecordVolume() : m_pMixer->PlaybackVolumeAvailable());
    if (has) {
        SetDlgItemText(IDC_PLAY_LEVEL_LABEL, recording ? "Rec\nLevel" : "Play\nLevel");
        if (!recording)
            OnMixerControlChange(0, 0);
    }
    Show(*this, IDC_LEVEL_SLIDER, has);
    Show(*this, IDC_PLAY_LEVEL_LABEL, has);
}

void CSndEditView::UpdateFileControls()
{
    if (m_fileState) {
        Enable(*this, IDC_TITLE_FIELD, true);
    } else {
        // The members are emptied first and then written to the fields by UpdateData(FALSE);
        // without that call the closed file's name, date and title would stay on screen.
        m_strFileName.Empty();
        m_strDate.Empty();
        m_strTitle.Empty();
        UpdateData(FALSE);
        Enable(*this, IDC_TITLE_FIELD, false);
        if (CWnd* n = GetDlgItem(IDC_NEW))
            n->SetFocus();
    }
    Enable(*this, IDC_BACKUP, CanAutoArchive() != 0);
    Enable(*this, IDC_AUTO_ARCHIVE, CanPlay() != 0);
    if (m_isPlaying.load() || m_isRecording.load()) {
        Enable(*this, IDC_OPEN, false);
        Enable(*this, IDC_NEW, false);
    } else {
        Enable(*this, IDC_OPEN, true);
        Enable(*this, IDC_NEW, true);
        // The status only: taking the play object's position here would move
        // where the next playback starts.
        UpdatePositionDisplay(0);
    }
}

// Works in layers, where a later line may overrule an earlier one, so the order matters: settings
// common to all states, then recording, playing or idle, then the limits of the recording type.
// Recording is tested first and wins if both flags are set. Undo is only ever hidden or disabled
// here, never turned on.
void CSndEditView::UpdateControlStates()
{
    UpdateData(FALSE);
    const int edition = EditionCode;
    const bool path = !CurrentFilePath.IsEmpty();
    // Hides nothing by itself: it just keeps the recording branch from enabling the note and
    // search controls when the Halden edition runs without its notes list.
    const bool hideNotes = edition == EDITION_HALDEN && !m_notesListMode;
    Show(*this, IDC_AGENDA, AgendaButtonShown() != 0);
    Enable(*this, IDC_AGENDA, AgendaButtonEnabled() != 0);
    Enable(*this, IDC_MARKERS, MarkersButtonEnabled() != 0);
    if (DocketMode)
        Enable(*this, IDC_DOCKET, m_notesListMode && path);
    Enable(*this, IDC_LISKET, path);
    if (m_recordingType != 2)
        Show(*this, IDC_UNDO, false);
    Enable(*this, IDC_BACKUP, CanAutoArchive() != 0);
    Enable(*this, IDC_AUTO_ARCHIVE, CanPlay() != 0);

    if (m_isRecording.load()) {
        if (!hideNotes)
            EnableAll(*this,
                { IDC_DELETE_NOTE, IDC_EDIT_NOTE, IDC_FIND, IDC_FIND_UP, IDC_FIND_DOWN, IDC_SEARCH_FIELD },
                true);
        SetRecordButtonBitmaps(1);
        EnableAll(*this, { IDC_RECORD, IDC_PLAY, IDC_UNDO, IDC_MIXER }, false);
        EnableAll(*this, { IDC_STOP, IDC_PAUSE }, true);
        ShowLevelSlider(1);
        Enable(*this, IDC_ZOOM, false);
        // Member and check box are cleared together so they agree. The idle branch later finds the
        // 0 and sets it back to 1 in the Halden, Pombrey and Tessaly editions.
        m_bSpeakers = 0;
        CheckDlgButton(IDC_SPEAKERS, 0);
        Show(*this, IDC_SPEAKERS, false);
        m_comboChannel.SetCurSel(m_channelIndex);
        Show(*this, IDC_CHANNEL_COMBO, false);
        Show(*this, IDC_CHANNEL_LABEL, false);
        switch (edition) {
        case EDITION_LISKET:
        case EDITION_TOBRIN:
            Enable(*this, IDC_MONITOR, false);
            Show(*this, IDC_LISKET, false);
            break;
        case EDITION_HALDEN:
            // Overrules the general Docket line above: during recording the agenda button's state
            // can enable Docket even when there is no current file path.
            if (DocketMode && m_notesListMode && AgendaButtonEnabled()) {
                Show(*this, IDC_DOCKET, true);
                Enable(*this, IDC_DOCKET, true);
            }
            break;
        case EDITION_VANTREL:
            Enable(*this, IDC_SPEAKERS, false);
            Show(*this, IDC_UNDO, false);
            break;
        case EDITION_POMBREY:
        case EDITION_TESSALY:
            Enable(*this, IDC_MONITOR, m_devices.playback.liveMonitoring != 0);
            break;
        default:
            break;
        }
        // Counts through the ids, so the monitor choices must stay numbered in one unbroken run
        // with no other control's id among them.
        for (int id = IDC_MONITOR_OFF; id <= IDC_MONITOR_PLAYBACK; ++id)
            Enable(*this, id, false);
        EnableAll(*this,
            { IDC_SPEED_NORMAL, IDC_SPEED_SLOW, IDC_SPEED_FAST, IDC_OPTIONS, IDC_VOICEBOOST, IDC_BEGIN,
                IDC_REWIND, IDC_FORWARD },
            false);
    } else {
        if (edition == EDITION_VANTREL) {
            // This is a starting point that the idle branch may take back: once something can be
            // played, Play-Monitor is disabled and hidden again. It stays visible during playback
            // and while there is nothing to play.
            Show(*this, IDC_PLAY_MONITOR, true);
            EnableAll(
                *this, { IDC_FIND, IDC_FIND_DOWN, IDC_FIND_UP, IDC_SEARCH_FIELD }, TypeKeepsNotes() != 0);
            Show(*this, IDC_UNDO, false);
            Enable(*this, IDC_UNDO, false);
        }
        Enable(*this, IDC_PAUSE, false);
        Enable(*this, IDC_MIXER, true);
        m_comboChannel.SetCurSel(m_channelIndex);
        Show(*this, IDC_CHANNEL_COMBO, true);
        Enable(*this, IDC_MONITOR, false);
        // The channel box was just shown and is hidden again unless an open file has at least two
        // channels. A mono file, or no file, also hides the left meter.
        if (m_audio.GetFile() && m_audio.GetChannels() >= 2) {
            m_meterLeft.ShowWindow(SW_SHOW);
            m_meterLeft.SetPos(0);
        } else {
            Show(*this, IDC_CHANNEL_COMBO, false);
            Show(*this, IDC_CHANNEL_LABEL, false);
            m_meterLeft.ShowWindow(SW_HIDE);
        }
        if (m_isPlaying.load()) {
            Enable(*this, IDC_PLAY, false);
            EnableAll(*this, { IDC_STOP, IDC_PAUSE }, true);
            SetRecordButtonBitmaps(0);
            EnableAll(*this, { IDC_RECORD, IDC_UNDO }, false);
            // Only this edition has its jump, speed and zoom controls enabled here; in the others
            // this branch leaves them as the previous state set them.
            if (edition == EDITION_VANTREL)
                EnableAll(*this,
                    { IDC_PAUSE, IDC_SPEAKERS, IDC_BEGIN, IDC_REWIND, IDC_FORWARD, IDC_SPEED_NORMAL,
                        IDC_SPEED_SLOW, IDC_SPEED_FAST, IDC_ZOOM },
                    true);
            ShowLevelSlider(0);
        } else {
            EnableAll(*this, { IDC_STOP, IDC_PAUSE }, false);
            if (m_transport.m_canPlay.load()) {
                Enable(*this, IDC_PLAY, true);
                Enable(*this, IDC_PLAY_MONITOR, false);
                Show(*this, IDC_PLAY_MONITOR, false);
                EnableAll(*this, { IDC_BEGIN, IDC_REWIND, IDC_FORWARD, IDC_ZOOM }, true);
                if (edition == EDITION_HALDEN || edition == EDITION_POMBREY || edition == EDITION_TESSALY) {
                    // Passing 0 for Halden hides the speed buttons and also greys Options and
                    // Voiceboost.
                    ShowSpeedControls(edition == EDITION_HALDEN ? 0 : 1);
                    Enable(*this, IDC_SPEAKERS, false);
                    // The box is greyed but its value is forced on, so in these editions the user
                    // cannot switch it off while idle.
                    if (!m_bSpeakers)
                        m_bSpeakers = 1;
                } else if (edition == EDITION_LISKET || edition == EDITION_TOBRIN) {
                    Enable(*this, IDC_SPEAKERS, true);
                }
            } else {
                EnableAll(*this,
                    { IDC_PLAY, IDC_BEGIN, IDC_REWIND, IDC_FORWARD, IDC_SPEED_NORMAL, IDC_SPEED_SLOW,
                        IDC_SPEED_FAST, IDC_OPTIONS, IDC_EDIT_NOTE, IDC_DELETE_NOTE, IDC_FIND_DOWN,
                        IDC_FIND_UP, IDC_FIND, IDC_SEARCH_FIELD, IDC_VOICEBOOST },
                    false);
                // Zoom is reset along with its button; otherwise it could stay on with no way to
                // turn it off.
                m_bZoom = 0;
                Enable(*this, IDC_ZOOM, false);
                Show(*this, IDC_CHANNEL_COMBO, false);
                Show(*this, IDC_CHANNEL_LABEL, false);
                Enable(*this, IDC_SPEAKERS, false);
            }
            ShowLevelSlider(0);
            SetRecordButtonBitmaps(0);
            Enable(*this, IDC_RECORD, m_channelComboEnabled != 0);
        }
    }
    // Has to follow the state branches: the recording branch may just have enabled Edit Note, and
    // a type that keeps no notes must end with it disabled.
    if (!TypeKeepsNotes())
        EnableAll(*this, { IDC_EDIT_NOTE, IDC_ADD_NOTE, IDC_NOTES_LIST, IDC_NOTE_ENTRY }, false);
    RestoreNoteFocus();
    // Repeats the transfer made at the start because members such as m_bSpeakers and m_bZoom may
    // have changed in between.
    UpdateData(FALSE);
    if (edition == EDITION_HALDEN)
        ApplyWindowSize();
}
