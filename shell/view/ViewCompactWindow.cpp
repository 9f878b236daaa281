// The compact window: the "Popup" box shrinks the main window to a small
// window above all others that keeps the transport, time, meters, time line,
// notes list and note entry; unchecking it restores the full window as it was.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "res/ControlIds.h"

#include <QSlider>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kCompactWidth = 400;
constexpr int kCompactHeight = 200;
// The on-top window that keeps its full size stays this much inside the screen.
constexpr int kOnTopKeepWidth = 788;
constexpr int kOnTopKeepHeight = 510;

// Record's place is Play-Monitor's in the following edition.
int RecordPlace()
{
    return EditionCode == EDITION_VANTREL ? IDC_PLAY_MONITOR : IDC_RECORD;
}
// The controls the small layout moves.
constexpr int kMovedControls[] = { IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_RECORD, IDC_PLAY_MONITOR, IDC_FORWARD,
    IDC_REWIND, IDC_BEGIN, IDC_ADD_NOTE, IDC_TIME_FIELD, IDC_LOWER_METER, IDC_UPPER_METER, IDC_METER_SCALE,
    IDC_TIME_LINE, IDC_NOTES_LIST, IDC_NOTE_ENTRY };

// Controls the switch leaves as they are: the hidden ones of the form and a
// few the layouts of the editions place themselves.
bool LeftAlone(int id)
{
    switch (id) {
    case IDC_SOURCE_FIELD:
    case IDC_MIXER:
    case IDC_SOURCE_SLIDER:
    case IDC_POSITION_FIELD:
    case IDC_SOURCE_LABEL:
    case IDC_EDIT_AGENDA:
    case IDC_SMALL_STOP:
    case IDC_SOURCE_TIME_LABEL:
    case IDC_MONITOR_OFF:
    case IDC_MONITOR_LIVE:
    case IDC_MONITOR_CONFIDENCE:
    case IDC_MONITOR_PLAYBACK:
    case IDC_DIRECTION_UP:
    case IDC_DIRECTION_DOWN:
    case IDC_CHANNEL_LABEL:
    case IDC_PLAYBACK_LEVEL_LABEL:
    case IDC_UNDO:
    case IDC_SEARCH:
    case IDC_LOWER_METER:
    case IDC_UPPER_METER:
    case IDC_METER_SCALE:
    case IDC_TIME_FIELD:
    case IDC_TIME_LINE:
    case IDC_ADD_NOTE:
    case IDC_NOTES_LIST:
    case IDC_NOTE_ENTRY:
        return true;
    default:
        return false;
    }
}

// The transport buttons' large and small face sets.
const char* FaceSet(int id, bool small)
{
    switch (id) {
    case IDC_PLAY:
        return small ? "MYPLAYS" : "MYPLAY";
    case IDC_STOP:
        return small ? "MYSTOPS" : "MYSTOP";
    case IDC_BEGIN:
        return small ? "MYBEGS" : "MYBEG";
    case IDC_REWIND:
        return small ? "MYRWS" : "MYRW";
    case IDC_FORWARD:
        return small ? "MYFFS" : "MYFF";
    case IDC_PAUSE:
        return small ? "MYPAUSES" : "MYPAUSE";
    default: return nullptr;
    }
}

void LoadFaces(CWnd* control, const std::string& base, const std::string& disabled)
{
    if (auto* button = dynamic_cast<CBitmapButton*>(control))
        button->LoadBitmaps((base + "U").c_str(), (base + "D").c_str(), nullptr, disabled.c_str());
}

// The form's controls (the direct children of the view's widget).
std::vector<CWnd*> FormControls(const CWnd& view)
{
    std::vector<CWnd*> controls;
    if (QWidget* form = view.GetWidget())
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (CWnd* control = CWnd::FromWidget(child))
                controls.push_back(control);
    return controls;
}

CRect PlaceOf(const CWnd* control)
{
    const QRect g = control->GetWidget()->geometry();
    return CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
}

QSlider* TimeLineSlider(const CWnd& view)
{
    CWnd* line = view.GetDlgItem(IDC_TIME_LINE);
    return line ? qobject_cast<QSlider*>(line->GetWidget()) : nullptr;
}

// The main window as a tool window above all others (or back to a normal
// one); a change of flags hides a window, so it is shown again.
void SetToolWindow(CFrameWnd& frame, bool tool)
{
    QWidget* w = frame.GetWidget();
    if (!w || w->windowFlags().testFlag(Qt::Tool) == tool)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::Tool, tool);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, tool);
    if (visible)
        w->show();
}
} // namespace

bool CSndEditView::IsCompact() const
{
    return m_smallWindow && IsDlgButtonChecked(IDC_POPUP);
}

void CSndEditView::OnPopupCheck()
{
    SetCompactMode(IsDlgButtonChecked(IDC_POPUP) ? 1 : 0);
}

void CSndEditView::ShowPopupCheckBox()
{
    if (CWnd* box = GetDlgItem(IDC_POPUP))
        box->ShowWindow(m_popupEnabled ? SW_SHOW : SW_HIDE);
}

void CSndEditView::SetControlForCompactMode(CWnd* control)
{
    if (!control || control == this)
        return;
    const bool compact = IsDlgButtonChecked(IDC_POPUP) != 0;
    const int id = control->GetDlgCtrlID();
    if (LeftAlone(id))
        return;
    if (const char* set = FaceSet(id, compact)) {
        LoadFaces(control, set, std::string(set) + "X");
        return;
    }
    if (id == IDC_RECORD && EditionCode != EDITION_VANTREL) {
        // The disabled face of a running recording is lit.
        const bool recording = m_isRecording.load() != 0;
        if (compact)
            LoadFaces(control, "MYRECS", recording ? "MYRECINGSX" : "MYRECSX");
        else
            LoadFaces(control, "MYRECORD", recording ? "MYRECORDINGX" : "MYRECORDX");
        return;
    }
    // The following edition's Play-Monitor button takes Record's place; its
    // Record button goes with the other controls.
    if (id == IDC_PLAY_MONITOR && EditionCode == EDITION_VANTREL)
        return;
    control->ShowWindow(compact ? SW_HIDE : SW_SHOW);
}

void CSndEditView::SetCompactMode(int compact)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    const bool small = m_smallWindow != 0;
    const bool zoomed = frame->IsZoomed() != 0;
    if (compact) {
        if (m_compactWindowPos.x == -1)
            m_compactWindowPos.x = m_windowPos.x;
        if (m_compactWindowPos.y == -1)
            m_compactWindowPos.y = m_windowPos.y;
        int x = m_compactWindowPos.x;
        int y = m_compactWindowPos.y;
        CRect r;
        frame->GetWindowRect(&r);
        if (small) {
            m_savedMenuShown = frame->IsMenuBarShown() ? 1 : 0;
            m_savedWidth = r.Width();
            m_savedHeight = r.Height();
            m_savedRects.clear();
            for (int id : kMovedControls)
                if (CWnd* control = GetDlgItem(id))
                    m_savedRects.emplace_back(id, PlaceOf(control));
            m_savedVisibility.clear();
            for (CWnd* control : FormControls(*this))
                m_savedVisibility.emplace_back(control, control->IsWindowVisible() != 0);
            x = std::clamp(x, 0, std::max(0, ScreenWidth - kCompactWidth));
            y = std::clamp(y, 0, std::max(0, ScreenHeight - kCompactHeight));
            m_savedShowState = m_windowShowState;
            frame->ShowWindow(SW_SHOWNORMAL);
            SetToolWindow(*frame, true);
            if (QSlider* line = TimeLineSlider(*this)) {
                m_savedTickPosition = static_cast<int>(line->tickPosition());
                line->setTickPosition(QSlider::NoTicks);
            }
            // The menu bar is hidden, never taken away.
            frame->ShowMenuBar(false);
            for (CWnd* control : FormControls(*this))
                SetControlForCompactMode(control);
        } else {
            x = std::clamp(x, 0, std::max(0, ScreenWidth - kOnTopKeepWidth));
            y = std::max(0, y);
            if (y > ScreenHeight - kOnTopKeepHeight)
                y = ScreenHeight - r.Height();
        }
        if (!frame->IsZoomed())
            m_compactWindowPos = CPoint(x, y);
        if (small) {
            frame->SetWindowPos(&CWnd::wndTopMost, x, y, kCompactWidth, kCompactHeight, 0);
            // The small window keeps its size: it has no sizing frame.
            if (QWidget* w = frame->GetWidget())
                w->setFixedSize(w->size());
        } else
            frame->SetWindowPos(&CWnd::wndTopMost, x, y, 0, 0, SWP_NOSIZE | (zoomed ? SWP_NOMOVE : 0));
        if (small) {
            ApplyCompactLayout();
            m_editNewNote.SetFocus();
            ShowCompanionWindows(1);
        }
        RestoreNoteFocus();
        return;
    }

    const int x = m_windowPos.x;
    const int y = m_windowPos.y;
    CRect r;
    frame->GetWindowRect(&r);
    m_compactWindowPos = CPoint(r.left, r.top);
    if (small) {
        SetToolWindow(*frame, false);
        if (QSlider* line = TimeLineSlider(*this))
            line->setTickPosition(static_cast<QSlider::TickPosition>(m_savedTickPosition));
        CheckDlgButton(IDC_POPUP, BST_UNCHECKED);
        frame->ShowMenuBar(m_savedMenuShown != 0);
        for (CWnd* control : FormControls(*this))
            SetControlForCompactMode(control);
        if (QWidget* w = frame->GetWidget()) {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        frame->SetWindowPos(&CWnd::wndNoTopMost, x, y, m_savedWidth, m_savedHeight, 0);
        // The frame's own limits hold again.
        frame->ApplyMinMaxInfo();
        for (const auto& [id, place] : m_savedRects)
            if (CWnd* control = GetDlgItem(id))
                control->MoveWindow(place, TRUE);
        // Each control shows again as it did before, whatever the switch showed.
        for (const auto& [control, visible] : m_savedVisibility)
            control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
        m_savedVisibility.clear();
        UpdateProductBasedUI();
        UpdateAllControls();
        frame->ShowWindow(m_savedShowState ? m_savedShowState : SW_SHOWNORMAL);
        ShowCompanionWindows(0);
    } else {
        frame->SetWindowPos(&CWnd::wndNoTopMost, x, y, 0, 0, SWP_NOSIZE | (zoomed ? SWP_NOMOVE : 0));
    }
    RestoreNoteFocus();
}

void CSndEditView::ApplyCompactLayout()
{
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width();
    const int ch = client.Height();
    auto item = [this](int id) { return GetDlgItem(id); };
    auto size = [](CWnd* c) { return c ? c->GetWidget()->size() : QSize(); };
    auto place = [](CWnd* c, int x, int y, int w, int h) {
        if (c)
            c->MoveWindow(x, y, std::max(0, w), std::max(0, h), TRUE);
    };

    // Row 1: Record (or Play-Monitor), Stop, Play, Pause; the time; the meters.
    CWnd* record = item(RecordPlace());
    const int hR = size(record).height();
    const QSize scale = size(item(IDC_METER_SCALE));
    int x = 8;
    for (int id : { RecordPlace(), IDC_STOP, IDC_PLAY, IDC_PAUSE }) {
        CWnd* c = item(id);
        const QSize s = size(c);
        place(c, x, 8, s.width(), s.height());
        x += s.width() + 4;
    }
    const int meterX = cw - scale.width() - 12;
    const int meterH = (hR - scale.height()) / 2;
    place(item(IDC_LOWER_METER), meterX, 8, scale.width(), meterH);
    place(item(IDC_METER_SCALE), meterX, 8 + meterH, scale.width(), scale.height());
    place(item(IDC_UPPER_METER), meterX, 8 + meterH + scale.height(), scale.width(), meterH);
    place(item(IDC_TIME_FIELD), x, 8, meterX - 8 - x, hR);

    // Row 2: Begin, Rewind, the time line, Forward.
    const int row2 = 8 + hR + 6;
    const QSize begin = size(item(IDC_BEGIN));
    const QSize rewind = size(item(IDC_REWIND));
    const QSize forward = size(item(IDC_FORWARD));
    place(item(IDC_BEGIN), 8, row2, begin.width(), begin.height());
    const int rewindX = 8 + begin.width() + 4;
    place(item(IDC_REWIND), rewindX, row2, rewind.width(), rewind.height());
    const int forwardX = cw - forward.width() - 12;
    place(item(IDC_FORWARD), forwardX, row2, forward.width(), forward.height());
    const int lineX = rewindX + rewind.width() + 4;
    place(item(IDC_TIME_LINE), lineX, row2, forwardX - 8 - lineX, forward.height());

    // The bottom row: the note entry and Add Note; the notes list between.
    const QSize add = size(item(IDC_ADD_NOTE));
    const int bottom = ch - add.height() - 14;
    const int addX = cw - add.width() - 12;
    place(item(IDC_ADD_NOTE), addX, bottom, add.width(), add.height());
    place(item(IDC_NOTE_ENTRY), 8, bottom, addX - 8 - 8, add.height());
    const int listY = row2 + forward.height() + 6;
    place(item(IDC_NOTES_LIST), 8, listY, cw - 20, bottom - 12 - listY);
}
