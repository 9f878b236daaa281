// CSoundQualities: copying and the stored form.
#include "engine/records/CSoundQualities.h"

namespace {

using IntField = int CSoundQualities::*;

// The nineteen values in their stored order.
constexpr IntField kFields[] = {
    &CSoundQualities::m_rateIn,
    &CSoundQualities::m_widthIn,
    &CSoundQualities::m_channelsIn,
    &CSoundQualities::m_rateOut,
    &CSoundQualities::m_widthOut,
    &CSoundQualities::m_channelsOut,
    &CSoundQualities::m_formatIndex,
    &CSoundQualities::m_recordVoiceBoost,
    &CSoundQualities::m_bitrateClass,
    &CSoundQualities::m_qualityType,
    &CSoundQualities::m_micPlacement,
    &CSoundQualities::m_confirmStop,
    &CSoundQualities::m_enableUndo,
    &CSoundQualities::m_notesEnabled,
    &CSoundQualities::m_appendToFile,
    &CSoundQualities::m_noteDetails,
    &CSoundQualities::m_customType,
    &CSoundQualities::m_agcLink,
    &CSoundQualities::m_mp3Bitrate,
};
// Format 1 ends after these. The last two entries of kFields are read by version in Serialize, so
// a new value goes at the end of the table with a version test of its own.
constexpr size_t kAlwaysStored = 17; // m_rateIn .. m_customType

constexpr int kOlderMp3Bitrate = 48000;

} // namespace

std::unique_ptr<CSoundQualities> CSoundQualities::CreateObject()
{
    return std::make_unique<CSoundQualities>();
}

void CSoundQualities::CopyValues(const CSoundQualities& other)
{
    for (IntField field : kFields)
        this->*field = other.*field;
}

void CSoundQualities::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The current format is always written, even for a record loaded from an older one: 2
        // bytes of version and 19 ints of 4 bytes make the 78 of kStoredBytes.
        m_schema = kFormatVersion;
        ar << m_schema;
        for (IntField field : kFields)
            ar << this->*field;
        return;
    }

    ar >> m_schema;
    for (size_t i = 0; i < kAlwaysStored; ++i)
        ar >> this->*kFields[i];
    // The tests add up: format 2 reads the link and stops, format 3 reads both. Reading a value
    // the record lacks would take bytes from whatever follows it.
    if (m_schema >= 2)
        ar >> m_agcLink;
    else
        m_agcLink = 0;
    if (m_schema >= 3)
        ar >> m_mp3Bitrate;
    else
        m_mp3Bitrate = kOlderMp3Bitrate;
}
