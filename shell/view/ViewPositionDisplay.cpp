// The view's position and status displays that the transport drives: the time
// and position texts, the position shown with the time line's clamps and growth,
// the status text, the zoom window, and reopening the current file (also while
// it grows).
#include "shell/view/CSndEditView.h"

#include "base/helpers/TimeFormat.h"
#include "platform/files/SafeFiles.h"

void CSndEditView::SetTimeText(const CString& text)
{
    m_strTime = text;
    m_editTime.SetWindowText(text);
}

void CSndEditView::SetTimeTextString(const CString& text)
{
    SetTimeText(text);
}

void CSndEditView::UpdateTimeField(double seconds)
{
    const CString text = FormatTimeTenths(seconds);
    if (text != m_strTime)
        SetTimeTextString(text);
}

void CSndEditView::SetPositionText(const CString& text)
{
    if (!m_isRecording)
        SetTimeTextString(text);
    m_strPosition = text;
    m_editPosition.SetWindowText(text);
}

void CSndEditView::UpdatePositionText(double seconds)
{
    const CString text = FormatTimeTenths(seconds);
    if (text != m_strPosition)
        SetPositionText(text);
}

void CSndEditView::ClearNoteTimeText(const CString& text)
{
    if (!m_isRecording)
        SetTimeText(text);
    m_strPosition = text;
    m_editTime.SetWindowText(text);
}

void CSndEditView::ShowPlayPosition(double seconds)
{
    double x = seconds + 0.0005;
    if (m_isPlaying && x < 0.0)
        x = 0.0;
    SetPositionText(FormatTimeTenths(x));
    const int whole = static_cast<int>(x);
    if (m_bZoom) {
        if (x >= m_lineEnd || x <= m_lineStart)
            OnZoom();
    } else if (m_isRecording) {
        const int top = m_sliderLine.GetRangeMax();
        if (x >= top - m_replaySeconds) {
            m_sliderLine.SetRange(0, static_cast<int>(whole + m_replaySeconds));
            m_lineEnd = whole;
        }
    } else if (m_followLive && m_lineEnd < whole) {
        m_sliderLine.SetRange(0, whole);
        m_lineEnd = whole;
    }
    m_sliderLine.SetPos(whole);
}

void CSndEditView::ShowPosition(double seconds)
{
    const double x = seconds + 0.0005;
    SetPositionText(FormatTimeTenths(x));
    if (m_bZoom && (x >= m_lineEnd || x <= m_lineStart))
        OnZoom();
    m_sliderLine.SetPos(static_cast<int>(x));
}

void CSndEditView::ResetPositionDisplay(int flag)
{
    if (!flag) {
        WarningBox("Position-display in frames is not yet supported!");
        return;
    }
    m_position = 0.0f;
    ShowPlayPosition(0.0);
}

void CSndEditView::UpdatePositionDisplay(int flag)
{
    if (flag) {
        const double now = m_audio.GetCurrentTime();
        m_position = static_cast<float>(now);
        m_playStart = now;
        ShowPlayPosition(now);
    }
    UpdateStatusText();
}

void CSndEditView::UpdateStatusText()
{
    UpdateData(TRUE);
    if (m_fileState == 0) {
        m_strStatus = "NO FILE LOADED";
        m_strDate.Empty();
        m_sliderLine.SetRange(0, 0);
        m_sliderLine.SetPos(0);
    } else if (m_isRecording) {
        if (LowLevelWarning) {
            m_strStatus = "RECORDING\r\nCheck Low Level!";
        } else {
            m_strTimeAvailable = GetRecordingTimeLeftText();
            m_strStatus.Format("RECORDING\r\n%s", m_strTimeAvailable.GetString());
        }
    } else if (m_isPlaying) {
        m_strStatus = "PLAYING";
    } else if (m_newEmptyRecording) {
        m_strTimeAvailable = GetTimeAvailableText();
        m_strStatus.Format("READY TO RECORD\r\n%s", m_strTimeAvailable.GetString());
    } else if (m_atEndOfFile) {
        m_strStatus = "End Of File";
    } else {
        m_strStatus = "READY";
    }
    UpdateData(FALSE);
}

void CSndEditView::OnZoom()
{
    UpdateData(TRUE);
    // While playing, the worker owns the file: its last position stands in.
    int p = static_cast<int>(m_isPlaying ? m_audio.GetPlayedTime() : m_audio.GetCurrentTime());
    int start = 0;
    int end = 0;
    if (m_bZoom) {
        if (p >= 30) {
            start = p - 30;
            end = p + 30;
        } else {
            end = 60;
        }
        const double duration = m_audio.GetDuration();
        if (duration < end)
            end = static_cast<int>(duration);
    } else {
        end = static_cast<int>(GetRecordingLength());
        if (p > end)
            p = end;
    }
    m_lineStart = start;
    m_lineEnd = end;
    m_sliderLine.SetRange(start, end);
    m_sliderLine.SetPos(p);
    m_sliderLine.ShowWindow(SW_SHOW);
    m_sliderLine.EnableWindow(TRUE);
    SafeUpdateData(FALSE);
    RestoreNoteFocus();
}

void CSndEditView::ReloadCurrentFile()
{
    if (m_isPlaying)
        StopPlaybackOnly();
    // The place is kept by its frame: its seconds, sought again, would be
    // truncated to the frame before.
    const int64_t frame = m_audio.UpdateCurrentFrame();
    const double pos = m_audio.GetCurrentTime();
    m_audio.CloseFile();
    m_lastFileSize = static_cast<int64_t>(platform::FileLength(m_playFileName.str()).value_or(0));
    m_audio.OpenFile(m_playFileName.str());
    // A file still being written (followed from another instance, or our own
    // recording, heard live or gone to a note) holds more than its header
    // says: its length is what is on disk, so that playback can start behind
    // the recording point and a note's place within it can be reached.
    if (m_followLive || m_isRecording)
        m_audio.SetLengthFromFileSize(m_playFileName.str());
    if (m_audio.GetFile() && frame <= AudioObjectGetFrames(m_audio.GetFile()))
        m_audio.SeekToFrame(frame);
    else
        m_audio.SeekToTime(pos); // the file shrank: its end
    m_playStart = pos;
    m_lengthSeconds = static_cast<int>(m_audio.GetDuration());
    m_sliderLine.SetRange(0, m_lengthSeconds);
    m_lineEnd = m_sliderLine.GetRangeMax();
    ShowPlayPosition(m_audio.GetCurrentTime());
    if (m_bZoom)
        OnZoom();
}

int CSndEditView::RereadGrowingFile()
{
    const int pos = static_cast<int>(m_audio.GetCurrentTime());
    m_audio.CloseFile();
    m_audio.OpenFile(m_playFileName.str());
    m_lastFileSize = static_cast<int64_t>(platform::FileLength(m_playFileName.str()).value_or(0));
    m_audio.SetLengthFromFileSize(m_playFileName.str());
    m_audio.SeekToTime(pos);
    return static_cast<int>(m_audio.GetDuration());
}
