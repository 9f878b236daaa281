// The format handler table and the routines of its rows (auto, mem, au,
// aiff/aif, sf, wav, mp3, raw), with the lookup and what the handlers share.
// Private to the library.
#pragma once

#include <cstdint>
#include <new>

#include "sndxioInternal.h"

// ---- Handler table, lookup and detection (autorw.cpp) ----

extern const AudioObjectHandler AudioObjectHandlerTable[];
extern const int AudioObjectHandlerCount;
// Turns the requested format code into a handler name and selects the row.
int AudioObjectSelectHandler(AudioObject* stream);
// Selects the first row with the stream's handler name, ignoring letter case.
int AudioObjectFindHandler(AudioObject* stream);
// Replaces the stream's handler name; 2 when memory runs out.
int AudioObjectSetHandlerName(AudioObject* stream, const char* name);
// The "auto" row's header reader: detects the file's format and reads its header.
int AudioObjectDetectFormat(AudioObject* stream);
// Routines of a row that do nothing.
int AudioObjectNoOp(AudioObject* stream);
int64_t AudioObjectNoRead(AudioObject* stream, int32_t* buffer, int64_t count);
int AudioObjectNoWrite(AudioObject* stream, const int32_t* buffer, int64_t count);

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

// ---- WAV handler (wav.cpp) ----

int AudioObjectWavReadHeader(AudioObject* stream);
int AudioObjectWavOpenWrite(AudioObject* stream);
int AudioObjectWavWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count);
int AudioObjectWavClose(AudioObject* stream);
int AudioObjectWavWriteHeader(AudioObject* stream, uint64_t dataBytes);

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

// ---- MP3 (mp3-thomson.cpp; the stream core's other MP3 routines are in mp3-thomson.h) ----

int AudioObjectMp3ReadHeader(AudioObject* stream);
int64_t AudioObjectMp3ReadSamples(AudioObject* stream, int32_t* buffer, int64_t count);
int AudioObjectMp3WriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count);
int AudioObjectMp3Close(AudioObject* stream);

// ---- Memory handler (memrw.cpp) ----

int64_t AudioObjectMemReadSamples(AudioObject* stream, int32_t* buffer, int64_t count);
int AudioObjectMemWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count);
