// Menus and command enabling: the menu bar pruned and renamed by edition and
// feature, the Controls and docket menus, the Undo item, the Controls menu's
// commands with their update handlers, and the one routine that decides which
// controls of the form are shown and enabled in each transport state.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "platform/win/Menu.h"
#include "shell/view/FormControls.h"

namespace {
constexpr UINT kMenuId = 129;

// Controls of form 291.
enum Control : int {
    kRecord = 1122, kPlayMon = 1129, kStop = 1121, kPlay = 1120, kPause = 1135, kAutoArchive = 1103,
    kBackup = 1105, kOpen = 1100, kClose = 1102, kNew = 1099, kTitle = 1284, kBegin = 1124, kRewind = 1125,
    kForward = 1126, kZoom = 1324, kLevelLabel = 1399, kLevelSlider = 1011, kOptions = 1128, kLisket = 1508,
    kMonitor = 1482, kChannelCombo = 1390, kSpeedLabel = 1491, kNormal = 1447, kSlow = 1448, kFast = 1449,
    kVoiceBoost = 1419, kSpeakers = 1418, kEditNote = 1131, kDeleteNote = 1132, kDetails = 1379, kFind = 1505,
    kUp = 1506, kDown = 1504, kSearchField = 1389, kAgenda = 1377, kDocket = 1507, kMarkers = 1376,
    kNotesList = 1175, kNoteTimeLabel = 1404, kNewNoteLabel = 1405, kSearchLabel = 1416, kNoteTime = 1095,
    kNewNote = 1378, kAddNote = 1130, kUndo = 1123, kMixer = 1008, kChannelLabel = 1485,
    kMonitorOff = 1408, kMonitorPlayback = 1411,
};

// Commands of menu 129.
enum Command : UINT {
    kCmdNew = 57600, kCmdOpen = 57601, kCmdOpenLast = 32857, kCmdOpenBackup = 32931, kCmdAppend = 32799,
    kCmdRestart = 32915, kCmdDelete = 32914, kCmdRename = 32921, kCmdMakeBackup = 32794, kCmdAutoArchive = 32920,
    kCmdCopyName = 32877, kCmdConvert = 32826, kCmdImportMp3 = 32870, kCmdExportMp3 = 32853,
    kCmdEditedCopy = 32879, kCmdCf3 = 32881, kCmdCdImage = 32861, kCmdLanArchives = 32867,
    kCmdWebArchives = 32872, kCmdExportNotes = 32856, kCmdCancelUndo = 57644, kCmdPreferences = 32805,
    kCmdEditVoiceBoost = 32841, kCmdUndo = 32935, kCmdAgendaView = 32913, kCmdCopyAgenda = 32846,
    kCmdEditMarkers = 32929, kCmdEditAgenda = 32847, kCmdClearAgenda = 32848, kCmdRecord = 32938,
    kCmdStop = 32939, kCmdPlay = 32940, kCmdPause = 32941, kCmdBegin = 32942, kCmdRewind = 32943,
    kCmdForward = 32944, kCmdOptions = 32945, kCmdMonitor = 32946, kCmdNewNote = 32947, kCmdEditNote = 32948,
    kCmdDeleteNote = 32949, kCmdFind = 32950, kCmdFindUp = 32951, kCmdFindDown = 32952, kCmdHelp = 32803,
    kCmdAbout = 57664,
};

constexpr const char* kUndoText = "Undo\tCtrl+Z";
constexpr const char* kPasteText = "Note Paste...\tCtrl+V";
} // namespace

// ---- Menus

int CSndEditView::FindMenuItem(CMenu* menu, const CString& text)
{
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
    const int pos = CSndEditView::FindMenuItem(bar, text);
    if (pos >= 0)
        bar->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
}

void RemoveCommands(CMenu* bar, std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        bar->RemoveMenu(id, MF_BYCOMMAND);
}
} // namespace

void CSndEditView::UpdateProductBasedUI()
{
    PruneMenus();
    ApplyEditionControls();
}

void CSndEditView::PruneMenus()
{
    CMenu* bar = MainMenu();
    if (!bar)
        return;
    if (!NotesEnabled)
        RemoveCommands(bar, { kCmdExportNotes });
    if (!FeatureCdImage && !FeatureLanArchive && !FeatureWebArchive)
        RemoveCommands(bar, { kCmdCdImage });
    if (!FeatureEditedCopy)
        RemoveCommands(bar, { kCmdEditedCopy });
    if (!FeatureWebArchive)
        RemoveCommands(bar, { kCmdWebArchives });
    if (!FeatureLanArchive && !FeatureWebArchive)
        RemoveCommands(bar, { kCmdLanArchives });
    if (!FeatureMp3Import)
        RemoveCommands(bar, { kCmdImportMp3 });
    if (!FeatureCf3Export)
        RemoveCommands(bar, { kCmdCf3 });
    RemoveCommands(bar, { kCmdCancelUndo, kCmdEditVoiceBoost });

    switch (EditionCode) {
    case EDITION_LISKET:
        RemoveCommands(bar, { kCmdAutoArchive, kCmdNew, kCmdAppend });
        break;
    case EDITION_TOBRIN:
        if (!m_archiveListLoaded)
            RemoveCommands(bar, { kCmdOpen });
        RemoveCommands(bar, { kCmdOpenBackup, kCmdOpenLast, kCmdAppend, kCmdRestart, kCmdDelete, kCmdRename,
                                kCmdMakeBackup, kCmdAutoArchive, kCmdCopyName, kCmdConvert, kCmdExportMp3,
                                kCmdExportNotes });
        RemoveTopLevel(bar, "&View");
        RemoveTopLevel(bar, "&Agenda");
        break;
    case EDITION_HALDEN:
        RemoveCommands(bar, { kCmdAppend, kCmdConvert, kCmdExportMp3, kCmdExportNotes });
        if (!m_notesListMode) {
            RemoveTopLevel(bar, "&View");
            RemoveTopLevel(bar, "&Agenda");
        }
        break;
    case EDITION_VANTREL:
        RemoveCommands(bar, { kCmdNew, kCmdAppend, kCmdCopyName, kCmdRename, kCmdRestart, kCmdDelete,
                                kCmdImportMp3, kCmdConvert, kCmdExportMp3, kCmdEditedCopy, kCmdCf3, kCmdCdImage,
                                kCmdLanArchives, kCmdWebArchives, kCmdExportNotes, kCmdAutoArchive });
        break;
    case EDITION_TESSALY:
        RemoveCommands(bar, { kCmdAutoArchive });
        break;
    default:
        break;
    }
    if (m_recordingType != 2)
        UpdateUndoMenuItem();
    if (CFrameWnd* frame = GetParentFrame())
        frame->DrawMenuBar();
}

void CSndEditView::UpdateUndoMenuItem()
{
    CMenu* bar = MainMenu();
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
            edit->InsertMenu(static_cast<UINT>(pastePos + 1), MF_BYPOSITION | MF_SEPARATOR);
            edit->InsertMenu(static_cast<UINT>(pastePos + 2), MF_BYPOSITION | MF_STRING, kCmdUndo, kUndoText);
        }
    } else if (undoPos >= 0) {
        edit->RemoveMenu(static_cast<UINT>(undoPos), MF_BYPOSITION);
        if (undoPos > 0)
            edit->RemoveMenu(static_cast<UINT>(undoPos - 1), MF_BYPOSITION);
    }
}

void CSndEditView::RenameControlsMenuItems(CMenu* bar)
{
    if (!bar)
        return;
    switch (EditionCode) {
    case EDITION_HALDEN:
        bar->ModifyMenu(kCmdOptions, MF_BYCOMMAND, kCmdOptions, "&Lisket\tt");
        bar->RemoveMenu(kCmdMonitor, MF_BYCOMMAND);
        break;
    case EDITION_VANTREL:
        bar->ModifyMenu(kCmdRecord, MF_BYCOMMAND, kCmdRecord, "&Monitor\tt");
        bar->RemoveMenu(kCmdMonitor, MF_BYCOMMAND);
        break;
    case EDITION_TOBRIN:
        bar->ModifyMenu(kCmdDeleteNote, MF_BYCOMMAND, kCmdDeleteNote, "&Details\tt");
        break;
    default:
        break;
    }
}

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
                RenameControlsMenuItems(frame->GetMenu());
                Invalidate();
                UpdateProductBasedUI();
            }
        } else if (pos > 0) {
            RenameControlsMenuItems(bar);
        }
    } else if (pos >= 0) {
        bar->RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    }
    frame->DrawMenuBar();
}

void CSndEditView::LoadDocketMenu()
{
    CFrameWnd* frame = GetParentFrame();
    if (EditionCode != EDITION_HALDEN || !frame)
        return;
    CMenu fresh;
    if (!fresh.LoadMenu(kMenuId))
        return;
    fresh.ModifyMenu(kCmdAgendaView, MF_BYCOMMAND, kCmdAgendaView, "Docket");
    fresh.ModifyMenu(3, MF_BYPOSITION | MF_POPUP, 0, "&Docket");
    fresh.ModifyMenu(kCmdCopyAgenda, MF_BYCOMMAND, kCmdCopyAgenda, "Copy Docket From Template...");
    fresh.ModifyMenu(kCmdEditAgenda, MF_BYCOMMAND, kCmdEditAgenda, "Edit Docket...");
    fresh.ModifyMenu(kCmdClearAgenda, MF_BYCOMMAND, kCmdClearAgenda, "Clear All Docket Items...");
    fresh.ModifyMenu(kCmdOptions, MF_BYCOMMAND, kCmdOptions, "Lisket\tt");
    fresh.RemoveMenu(kCmdMonitor, MF_BYCOMMAND);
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

void CSndEditView::OnUpdateControlsJumps(CCmdUI* ui)
{
    ui->Enable(!m_isRecording.load() && (m_transport.m_canPlay.load() || m_transport.m_canStop.load()));
}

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
    if (ui->m_nID == kCmdOpen)
        on = on && !m_isRecording.load() && !m_isPlaying.load();
    ui->Enable(on);
}

// ---- Controls of the form by state

using formcontrols::Enable;
using formcontrols::EnableAll;
using formcontrols::Show;

void CSndEditView::ShowSpeedControls(int show)
{
    for (int id : { kNormal, kSlow, kFast, kSpeedLabel }) {
        Show(*this, id, show != 0);
        Enable(*this, id, show != 0);
    }
    Enable(*this, kOptions, show != 0);
    Enable(*this, kVoiceBoost, show != 0);
}

void CSndEditView::ShowLevelSlider(int recording)
{
    const bool has = m_pMixer && (recording ? m_pMixer->HasRecordVolume() : m_pMixer->PlaybackVolumeAvailable());
    if (has) {
        SetDlgItemText(kLevelLabel, recording ? "Rec\nLevel" : "Play\nLevel");
        if (!recording)
            OnMixerControlChange(0, 0);
    }
    Show(*this, kLevelSlider, has);
    Show(*this, kLevelLabel, has);
}

void CSndEditView::UpdateFileControls()
{
    if (m_fileState) {
        Enable(*this, kTitle, true);
    } else {
        m_strFileName.Empty();
        m_strDate.Empty();
        m_strTitle.Empty();
        UpdateData(FALSE);
        Enable(*this, kTitle, false);
        if (CWnd* n = GetDlgItem(kNew))
            n->SetFocus();
    }
    Enable(*this, kBackup, CanAutoArchive() != 0);
    Enable(*this, kAutoArchive, CanPlay() != 0);
    if (m_isPlaying.load() || m_isRecording.load()) {
        Enable(*this, kOpen, false);
        Enable(*this, kNew, false);
    } else {
        Enable(*this, kOpen, true);
        Enable(*this, kNew, true);
        // The status only: taking the play object's position here would move
        // where the next playback starts.
        UpdatePositionDisplay(0);
    }
}

void CSndEditView::UpdateControlStates()
{
    UpdateData(FALSE);
    const int edition = EditionCode;
    const bool path = !CurrentFilePath.IsEmpty();
    const bool hideNotes = edition == EDITION_HALDEN && !m_notesListMode;
    Show(*this, kAgenda, AgendaButtonShown() != 0);
    Enable(*this, kAgenda, AgendaButtonEnabled() != 0);
    Enable(*this, kMarkers, MarkersButtonEnabled() != 0);
    if (DocketMode)
        Enable(*this, kDocket, m_notesListMode && path);
    Enable(*this, kLisket, path);
    if (m_recordingType != 2)
        Show(*this, kUndo, false);
    Enable(*this, kBackup, CanAutoArchive() != 0);
    Enable(*this, kAutoArchive, CanPlay() != 0);

    if (m_isRecording.load()) {
        if (!hideNotes)
            EnableAll(*this, { kDeleteNote, kEditNote, kFind, kUp, kDown, kSearchField }, true);
        SetRecordButtonBitmaps(1);
        EnableAll(*this, { kRecord, kPlay, kUndo, kMixer }, false);
        EnableAll(*this, { kStop, kPause }, true);
        ShowLevelSlider(1);
        Enable(*this, kZoom, false);
        m_bSpeakers = 0;
        CheckDlgButton(kSpeakers, 0);
        Show(*this, kSpeakers, false);
        m_comboChannel.SetCurSel(m_channelIndex);
        Show(*this, kChannelCombo, false);
        Show(*this, kChannelLabel, false);
        switch (edition) {
        case EDITION_LISKET:
        case EDITION_TOBRIN:
            Enable(*this, kMonitor, false);
            Show(*this, kLisket, false);
            break;
        case EDITION_HALDEN:
            if (DocketMode && m_notesListMode && AgendaButtonEnabled()) {
                Show(*this, kDocket, true);
                Enable(*this, kDocket, true);
            }
            break;
        case EDITION_VANTREL:
            Enable(*this, kSpeakers, false);
            Show(*this, kUndo, false);
            break;
        case EDITION_POMBREY:
        case EDITION_TESSALY:
            Enable(*this, kMonitor, m_liveMonitoring != 0);
            break;
        default:
            break;
        }
        for (int id = kMonitorOff; id <= kMonitorPlayback; ++id)
            Enable(*this, id, false);
        EnableAll(*this, { kNormal, kSlow, kFast, kOptions, kVoiceBoost, kBegin, kRewind, kForward }, false);
    } else {
        if (edition == EDITION_VANTREL) {
            Show(*this, kPlayMon, true);
            EnableAll(*this, { kFind, kDown, kUp, kSearchField }, TypeKeepsNotes() != 0);
            Show(*this, kUndo, false);
            Enable(*this, kUndo, false);
        }
        Enable(*this, kPause, false);
        Enable(*this, kMixer, true);
        m_comboChannel.SetCurSel(m_channelIndex);
        Show(*this, kChannelCombo, true);
        Enable(*this, kMonitor, false);
        if (m_audio.GetFile() && m_audio.GetChannels() >= 2) {
            m_meterLeft.ShowWindow(SW_SHOW);
            m_meterLeft.SetPos(0);
        } else {
            Show(*this, kChannelCombo, false);
            Show(*this, kChannelLabel, false);
            m_meterLeft.ShowWindow(SW_HIDE);
        }
        if (m_isPlaying.load()) {
            Enable(*this, kPlay, false);
            EnableAll(*this, { kStop, kPause }, true);
            SetRecordButtonBitmaps(0);
            EnableAll(*this, { kRecord, kUndo }, false);
            if (edition == EDITION_VANTREL)
                EnableAll(*this, { kPause, kSpeakers, kBegin, kRewind, kForward, kNormal, kSlow, kFast, kZoom },
                    true);
            ShowLevelSlider(0);
        } else {
            EnableAll(*this, { kStop, kPause }, false);
            if (m_transport.m_canPlay.load()) {
                Enable(*this, kPlay, true);
                Enable(*this, kPlayMon, false);
                Show(*this, kPlayMon, false);
                EnableAll(*this, { kBegin, kRewind, kForward, kZoom }, true);
                if (edition == EDITION_HALDEN || edition == EDITION_POMBREY || edition == EDITION_TESSALY) {
                    ShowSpeedControls(edition == EDITION_HALDEN ? 0 : 1);
                    Enable(*this, kSpeakers, false);
                    if (!m_bSpeakers)
                        m_bSpeakers = 1;
                } else if (edition == EDITION_LISKET || edition == EDITION_TOBRIN) {
                    Enable(*this, kSpeakers, true);
                }
            } else {
                EnableAll(*this, { kPlay, kBegin, kRewind, kForward, kNormal, kSlow, kFast, kOptions, kEditNote,
                                     kDeleteNote, kDown, kUp, kFind, kSearchField, kVoiceBoost },
                    false);
                m_bZoom = 0;
                Enable(*this, kZoom, false);
                Show(*this, kChannelCombo, false);
                Show(*this, kChannelLabel, false);
                Enable(*this, kSpeakers, false);
            }
            ShowLevelSlider(0);
            SetRecordButtonBitmaps(0);
            Enable(*this, kRecord, m_channelComboEnabled != 0);
        }
    }
    if (!TypeKeepsNotes())
        EnableAll(*this, { kEditNote, kAddNote, kNotesList, kNewNote }, false);
    RestoreNoteFocus();
    UpdateData(FALSE);
    if (edition == EDITION_HALDEN)
        ApplyWindowSize();
}
