// The displays the transport leaves: dragging and releasing the time line, the
// level slider over the mixer and the mixer's change notifications, the file's
// date, and the duration of any audio file.
#include "shell/view/CSndEditView.h"

#include "base/helpers/TimeFormat.h"
#include "platform/files/SafeFiles.h"
#include "platform/sound/Mixer.h"
#include "res/ControlIds.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

int RecordLevel = 0;
int PlayLevel = 0;

namespace {
// The size of a plain WAV header, taken off every non-MP3 file's size.
constexpr double kPlainHeaderBytes = 44.0;
} // namespace

void CSndEditView::OnHScroll(UINT /*code*/, UINT /*pos*/, CWnd* scrollBar)
{
    const int id = scrollBar ? scrollBar->GetDlgCtrlID() : 0;
    if (id == IDC_TIME_LINE) {
        if (m_isPlaying.load()) {
            m_sliderDragging = 1;
            StopPlaybackOnly();
            m_resumeAfterSeek = 1;
        }
        const int seconds = m_sliderLine.GetPos();
        UpdatePositionText(seconds);
        m_playStart = seconds;
        m_audio.SeekToTime(seconds);
        return;
    }
    if (id != IDC_LEVEL_SLIDER || !m_pMixer)
        return;
    const int value = m_sliderLevel.GetPos() * m_levelScale;
    if (m_isRecording.load()) {
        if (m_pMixer->HasRecordVolume()) {
            RecordLevel = value;
            m_pMixer->SetRecordVolume(value);
        }
    } else if (m_pMixer->PlaybackVolumeAvailable()) {
        PlayLevel = value;
        if (!m_pMixer->SetMasterVolume(static_cast<uint16_t>(value)))
            m_pMixer->SetPlaybackVolume(value);
    }
}

void CSndEditView::OnTimeLineReleased()
{
    const int p = m_sliderLine.GetPos();
    SetPositionText(FormatTimeTenths(p));
    m_position = static_cast<float>(p);
    m_playStart = p;
    if (m_followLive)
        m_audio.SetLengthFromFileSize(m_playFileName.str());
    m_audio.SeekToTime(m_position);
    m_atEndOfFile = 0;
    m_sliderDragging = 0;
    if (m_resumeAfterSeek)
        OnPlay();
    m_resumeAfterSeek = 0;
    UpdateStatusText();
    m_positionMoved = 1;
    RestoreNoteFocus();
}

void CSndEditView::OnLevelSliderReleased() { RestoreNoteFocus(); }

LRESULT CSndEditView::OnNotifyMessage(WPARAM /*id*/, LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != NM_RELEASEDCAPTURE)
        return 0;
    if (header->idFrom == IDC_TIME_LINE)
        OnTimeLineReleased();
    else if (header->idFrom == IDC_LEVEL_SLIDER)
        OnLevelSliderReleased();
    return 0;
}

LRESULT CSndEditView::OnMixerControlChange(WPARAM mixer, LPARAM /*control*/)
{
    CMixLine* line = m_pMixer ? m_pMixer->GetMixLine() : nullptr;
    if (!line || (mixer != 0 && mixer != reinterpret_cast<uintptr_t>(line->GetHandle())))
        return 1;
    const bool slider = m_sliderLevel.GetSafeHwnd().value != 0;
    if (m_isRecording.load()) {
        RecordLevel = m_pMixer->GetRecordVolume() / m_levelScale;
        if (slider)
            m_sliderLevel.SetPos(RecordLevel);
    } else {
        uint16_t master = 0;
        if (m_pMixer->GetMasterVolume(master)) {
            PlayLevel = master / m_levelScale;
            if (slider)
                m_sliderLevel.SetPos(PlayLevel);
        }
    }
    UpdateData(FALSE);
    return 1;
}

LRESULT CSndEditView::OnMixerLineChange(WPARAM, LPARAM) { return 1; }

void CSndEditView::ShowFileDate(const CString& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path.str(), error);
    m_strDate.Empty();
    if (!error) {
        const std::time_t t = std::chrono::system_clock::to_time_t(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written)));
        std::tm local {};
        char text[32] = {};
        if (localtime_r(&t, &local) && std::strftime(text, sizeof text, "%b %d, %Y", &local))
            m_strDate = text;
    }
    UpdateData(FALSE);
    RestoreNoteFocus();
}

double CSndEditView::GetFileDuration(const CString& path)
{
    // A missing file answers 0 without the play object's "not found" box.
    const std::optional<uint64_t> size = platform::FileLength(path.str());
    if (!size)
        return 0.0;
    CAudioObjectRecord probe;
    if (probe.OpenFile(path.str()) != 0)
        return 0.0;
    double seconds = 0.0;
    if (probe.GetOpenFormatCode() == QL_FORMAT_MP3) {
        seconds = probe.GetDuration();
    } else {
        const double perSecond = static_cast<double>(probe.GetFileSampleRate()) * probe.GetChannels()
            * probe.GetFileSampleWidth();
        if (perSecond > 0.0)
            seconds = (static_cast<double>(*size) - kPlainHeaderBytes) / perSecond;
    }
    probe.CloseFile();
    // A file shorter than its header has no sound, not a negative length.
    return seconds > 0.0 ? seconds : 0.0;
}

// The device selection calls this when the input source changes. The form's
// source field is parked out of sight in every edition, so there is nothing to
// refresh.
void CSndEditView::UpdateInputSourceText() { }
