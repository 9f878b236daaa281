// Routines of the AIFF/AIFC, AU, IRCAM and raw handler rows, and the helpers
// they share. Private to the library.
#pragma once

#include <cstdint>
#include <new>

#include "sndxioInternal.h"

// A handler's own record, kept in the stream's handler-state area: made anew
// by the routine that reads or writes the header, then used by the others.
template <class T> T& AudioObjectNewHandlerState(AudioObject* stream)
{
    static_assert(sizeof(T) <= QL_HANDLER_STATE_BYTES, "handler state must fit its area");
    return *new (stream->handlerState) T {};
}

template <class T> T& AudioObjectHandlerState(AudioObject* stream)
{
    return *std::launder(reinterpret_cast<T*>(stream->handlerState));
}

// ---- AIFF and AIFC (aiff.cpp) ----

int AudioObjectAiffReadHeader(AudioObject* stream);
int AudioObjectAiffOpenWrite(AudioObject* stream);
int AudioObjectAiffWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count);
int AudioObjectAiffClose(AudioObject* stream);
int AudioObjectAiffWriteHeader(AudioObject* stream, uint32_t frames);
// The 80-bit IEEE 754 extended number, big-endian, as AIFF stores its rate.
void AudioObjectExtendedToBytes(double value, uint8_t bytes[10]);
double AudioObjectExtendedFromBytes(const uint8_t bytes[10]);

// ---- AU (au.cpp) ----

int AudioObjectAuReadHeader(AudioObject* stream);
int64_t AudioObjectAuReadSamples(AudioObject* stream, int32_t* buffer, int64_t count);
int AudioObjectAuOpenWrite(AudioObject* stream);
int AudioObjectAuWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count);
int AudioObjectAuClose(AudioObject* stream);
int AudioObjectAuWriteHeader(AudioObject* stream, uint32_t dataBytes);
// True for an AU stream whose samples are decoded from ADPCM codes: its file
// position says nothing of its sample position, which only the stream's
// position field holds.
bool AudioObjectAuIsAdpcm(AudioObject* stream);

// ---- IRCAM (sf.cpp) and raw (raw.cpp) ----

int AudioObjectSfReadHeader(AudioObject* stream);
int AudioObjectSfOpenWrite(AudioObject* stream);
int AudioObjectSfClose(AudioObject* stream);
int64_t AudioObjectRawReadSamples(AudioObject* stream, int32_t* buffer, int64_t count);
