// CSoundQualities: the record of the custom recording type (capture and file
// formats, file type, switches of the type, AGC link, MP3 bit rate) and its
// stored form.
#pragma once

#include <memory>

#include "platform/archive/CArchive.h"
#include "platform/archive/CObject.h"

class CSoundQualities : public CObject {
public:
    static constexpr WORD kFormatVersion = 3;
    static constexpr size_t kStoredBytes = 78;

    CSoundQualities() = default;

    static std::unique_ptr<CSoundQualities> CreateObject();

    // The nineteen values, not the format version.
    void CopyValues(const CSoundQualities& other);

    // Stores format 3; loads formats 1 to 3 (format 1 has no AGC link, read
    // as 0, and formats 1 and 2 no MP3 bit rate, read as 48000).
    void Serialize(CArchive& ar) override;

    WORD m_schema = kFormatVersion;
    int m_rateIn = 1;
    int m_widthIn = 1;
    int m_channelsIn = 1;
    int m_rateOut = 1;
    int m_widthOut = 1;
    int m_channelsOut = 1;
    int m_formatIndex = 1; // SoundFormatIndex: 0 AU, 1 WAV, 2 AIFF, 3 MP3
    int m_recordVoiceBoost = 0;
    int m_bitrateClass = 1; // VoiceBoostBitrateClass
    int m_qualityType = 1;
    int m_micPlacement = 1; // 0 close, 1 far
    int m_confirmStop = 1;
    int m_enableUndo = 1;
    int m_notesEnabled = 1;
    int m_appendToFile = 1;
    int m_noteDetails = 1;
    int m_customType = 1;
    int m_agcLink = 1;
    int m_mp3Bitrate = 80000; // bit/s
};
