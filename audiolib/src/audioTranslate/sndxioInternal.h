// Internal routines shared by the library's stream sources: stream set-up and
// byte positioning, file sizes, the sample codings, the generic PCM reader and
// writer, and G.711. The format handlers are in formatHandlers.h. Nothing here
// is visible to the library's callers.
#pragma once

#include <cstdint>

#include "sndxioPrivate.h"

// Limits applied to values read from file headers before they are used.
constexpr int32_t QL_MAX_CHANNELS = 256;
constexpr float QL_MAX_RATE = 1000000.0f;

// Stores a code in the stream (when there is one) and returns it.
inline int AudioObjectSetError(AudioObject* stream, int code)
{
    if (stream)
        stream->error = code;
    return code;
}

// ---- Stream record and set-up (sndxioApi.cpp) ----

// A zero-filled stream record with no handler selected (actual code -1);
// null when memory runs out.
AudioObject* AudioObjectNewRecord();
// Runs the set-up of a stream whose constructor filled in kind, file, name,
// format and codes: selects the handler and reads or writes the header. The
// result is also left in the stream; the stream is marked opened on success.
int AudioObjectSetup(AudioObject* stream);
// Positions the stream at a byte offset of its sample data (memory streams:
// the sample at offset divided by bytes per sample). 1 on failure.
int AudioObjectSeekByte(AudioObject* stream, int64_t offset);
// Copies a text into a new heap block; null for null or when memory runs out.
char* AudioObjectCopyText(const char* text);

// ---- Shared by the header readers and writers (fileHeaders.cpp) ----

// Size of the stream's file in bytes; -1 when it cannot be learnt.
int64_t AudioObjectFileSize(AudioObject* stream);

// ---- Format checks, byte order and sample codings (sampleformat.cpp) ----

// 7 when the channels, rate or sample size of a format taken from a file
// header could divide by zero, allocate absurdly or are not a finite positive
// rate; else 0. Does not touch the stream's code.
int AudioObjectCheckHeaderFormat(const AudioObject* stream);

// How one stored sample is coded; None for a combination without a coder.
enum class PcmCoding { None, U8, S8, Ulaw, Alaw, U16, S16, S24, S32 };
// Codings of file samples (1 to 3 bytes) and of memory samples (1, 2 or 4 bytes).
PcmCoding AudioObjectFileCoding(int bytesPerSample, int style);
PcmCoding AudioObjectMemCoding(int bytesPerSample, int style);
int AudioObjectCodingBytes(PcmCoding coding);
// Converts a stored sample to the internal left-justified form and back.
// Words are little-endian unless swap is set.
int32_t AudioObjectDecodeSample(PcmCoding coding, bool swap, const uint8_t* stored);
void AudioObjectEncodeSample(PcmCoding coding, bool swap, int32_t value, uint8_t* stored);
// The same over count samples in a row (stored holds count * bytes of the coding).
void AudioObjectDecodeSamples(PcmCoding coding, bool swap, const uint8_t* stored, int32_t* out, int64_t count);
void AudioObjectEncodeSamples(PcmCoding coding, bool swap, const int32_t* values, uint8_t* stored, int64_t count);

// The generic PCM sample reader and writer of the file handlers.
int64_t AudioObjectPcmRead(AudioObject* stream, int32_t* buffer, int64_t count);
int AudioObjectPcmWrite(AudioObject* stream, const int32_t* buffer, int64_t count);
// Hands the samples still buffered for the file to the system. When that or
// any earlier write of the stream failed, what the system refused is dropped,
// the stream's position and length are cut to the samples the file holds, and
// 6 is returned (also by every later call). Either way the file may then be
// positioned and its header rewritten.
int AudioObjectSettleWrites(AudioObject* stream);
// The PCM writer, refused with 6 when the stream's data would grow beyond
// maxDataBytes, the most that the format's 32-bit size field can state.
int AudioObjectPcmWriteWithin(
    AudioObject* stream, const int32_t* buffer, int64_t count, uint64_t maxDataBytes);

// ---- G.711 on 16-bit linear values (g711.cpp) ----

uint8_t AudioObjectLinearToUlaw(int32_t linear);
int16_t AudioObjectUlawToLinear(uint8_t code);
uint8_t AudioObjectLinearToAlaw(int32_t linear);
int16_t AudioObjectAlawToLinear(uint8_t code);
