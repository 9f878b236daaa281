// CConvertDialog: the file conversion dialog (236): the source format, the
// output channels (Mono, Stereo, Left, Right), the channel pair of a
// multi-device recording and the single output type, a 22.05 kHz WAV.
#pragma once

#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

class CConvertDialog : public CDialog {
public:
    static constexpr UINT IDD = IDD_CONVERT;

    explicit CConvertDialog(CWnd* parent = nullptr);

    void SetSourceFormat(int rate, int bytesPerSample, int channels, int fileType, int pairCount, int sourceFlag);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeChannelPair();
    void OnChannelsRadio();
    void FillNewFileTypeList();

    std::string m_sourceText;
    int m_sourceChannels = 1;
    int m_sourceFlag = 0;
    int m_outputRate = 44100;
    int m_outputBytes = 2;
    int m_outputChannels = 1;
    int m_mp3Output = 1;
    int m_channelMode = 0;
    int m_monoMix = 0;
    int m_channelPair = 0;
    int m_pairCount = 1;

private:
    DECLARE_MESSAGE_MAP()
};
