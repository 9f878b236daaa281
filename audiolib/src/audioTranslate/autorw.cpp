// The format handler table, the lookup of a row by name or format code, and the
// detection of a file's format from its first bytes.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatHandlers.h"
#include "mp3-thomson.h"
#include "sndxioInternal.h"

// Turns a format code or a file's first bytes into a row of handler functions and leaves that row
// in the stream. AudioObjectSelectHandler starts from the requested code; AudioObjectDetectFormat,
// itself the header reader of the auto row, starts from the actual code or from the file. Both
// first store a handler name in the stream, which AudioObjectFindHandler then matches against the
// table. Detection goes on to call the found row's header reader, so on success the auto row has
// been replaced. The no-op functions fill slots where a row has nothing to do, which leaves no
// slot null.
int AudioObjectNoOp(AudioObject*)
{
    return QL_SUCCESS;
}

int64_t AudioObjectNoRead(AudioObject*, int32_t*, int64_t)
{
    return 0;
}

// Reports success although the samples are dropped, so a caller cannot tell from the result that
// nothing was stored.
int AudioObjectNoWrite(AudioObject*, const int32_t*, int64_t)
{
    return QL_SUCCESS;
}

namespace {
// Each list ends with a null pointer because AudioObjectFindHandler walks it until it meets one; a
// list without it would be read past its end.
const char* const kAutoNames[] = { "auto", nullptr };
const char* const kMemNames[] = { "mem", nullptr };
const char* const kAuNames[] = { "au", nullptr };
const char* const kAiffNames[] = { "aiff", "aif", nullptr };
const char* const kSfNames[] = { "sf", nullptr };
const char* const kWavNames[] = { "wav", nullptr };
const char* const kMp3Names[] = { "mp3", nullptr };
const char* const kRawNames[] = { "raw", nullptr };
} // namespace

// Rows in lookup order: auto, mem, au, aiff/aif, sf, wav, mp3, raw.
const AudioObjectHandler AudioObjectHandlerTable[] = {
    { kAutoNames, AudioObjectDetectFormat, AudioObjectNoRead, AudioObjectNoOp, AudioObjectNoWrite,
        AudioObjectNoOp },
    { kMemNames, AudioObjectNoOp, AudioObjectMemReadSamples, AudioObjectNoOp, AudioObjectMemWriteSamples,
        AudioObjectNoOp },
    { kAuNames, AudioObjectAuReadHeader, AudioObjectAuReadSamples, AudioObjectAuOpenWrite,
        AudioObjectAuWriteSamples, AudioObjectAuClose },
    { kAiffNames, AudioObjectAiffReadHeader, AudioObjectPcmRead, AudioObjectAiffOpenWrite,
        AudioObjectAiffWriteSamples, AudioObjectAiffClose },
    { kSfNames, AudioObjectSfReadHeader, AudioObjectPcmRead, AudioObjectSfOpenWrite, AudioObjectPcmWrite,
        AudioObjectSfClose },
    { kWavNames, AudioObjectWavReadHeader, AudioObjectPcmRead, AudioObjectWavOpenWrite,
        AudioObjectWavWriteSamples, AudioObjectWavClose },
    { kMp3Names, AudioObjectMp3ReadHeader, AudioObjectMp3ReadSamples, AudioObjectNoOp,
        AudioObjectMp3WriteSamples, AudioObjectMp3Close },
    { kRawNames, AudioObjectNoOp, AudioObjectRawReadSamples, AudioObjectNoOp, AudioObjectNoWrite, AudioObjectNoOp },
};
const int AudioObjectHandlerCount = sizeof(AudioObjectHandlerTable) / sizeof(AudioObjectHandlerTable[0]);

namespace {

// Handler name of a format code; null for a code that names none.
const char* HandlerNameOfCode(int code)
{
    // A name returned here need not have a row: "sd2" and "ra" are in no list of the table, so the
    // lookup that follows refuses them. AIFC has no case and gives null, which is why detection
    // maps that code itself.
    switch (code) {
    case QL_FORMAT_AIFF:
        return "aiff";
    case QL_FORMAT_WAV:
        return "wav";
    case QL_FORMAT_AU:
        return "au";
    case QL_FORMAT_SF:
        return "sf";
    case QL_FORMAT_MEM:
        return "mem";
    case QL_FORMAT_SD2:
        return "sd2";
    case QL_FORMAT_RA:
        return "ra";
    case QL_FORMAT_MP3:
        return "mp3";
    case QL_FORMAT_RAW:
        return "raw";
    }
    return nullptr;
}

} // namespace

// The stream owns its name as a heap copy. Copying before freeing keeps the old name when memory
// runs out, and lets `name` point into the current one.
int AudioObjectSetHandlerName(AudioObject* stream, const char* name)
{
    char* copy = AudioObjectCopyText(name);
    if (!copy)
        return QL_OUT_OF_MEMORY;
    std::free(stream->handlerName);
    stream->handlerName = copy;
    return QL_SUCCESS;
}

int AudioObjectSelectHandler(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    stream->error = QL_SUCCESS;
    // Stays at this value if the code has no name or the copy fails; the requested code is taken
    // over before the lookup, so it remains set even when no row matches.
    stream->actualCode = QL_FORMAT_DETECT;
    const char* name = HandlerNameOfCode(stream->requestedCode);
    if (!name)
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    if (AudioObjectSetHandlerName(stream, name) != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
    stream->actualCode = stream->requestedCode;
    return AudioObjectSetError(stream, AudioObjectFindHandler(stream));
}

// Compares without regard to case, and the first match wins. On failure stream->handler keeps its
// former value, and the error is only returned, leaving the caller to record it.
int AudioObjectFindHandler(AudioObject* stream)
{
    if (!stream || !stream->handlerName)
        return QL_INTERNAL_ERROR;
    for (int row = 0; row < AudioObjectHandlerCount; ++row) {
        for (const char* const* name = AudioObjectHandlerTable[row].names; *name; ++name) {
            if (strcasecmp(*name, stream->handlerName) == 0) {
                stream->handler = &AudioObjectHandlerTable[row];
                return QL_SUCCESS;
            }
        }
    }
    return QL_UNSUPPORTED_FORMAT;
}

// Hands back the former code so that a caller can put it back later.
AudioObjectFormatCode AudioObjectSwapFormatCode(AudioObject* stream, AudioObjectFormatCode code)
{
    if (!stream)
        return QL_FORMAT_DETECT;
    const AudioObjectFormatCode previous = stream->requestedCode;
    stream->requestedCode = code;
    return previous;
}

int AudioObjectDetectFormat(AudioObject* stream)
{
    if (!stream || !stream->file)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    stream->error = QL_SUCCESS;

    const char* name = nullptr;
    bool aifc = false;
    // A code that is already known skips the look at the file, and also the rewind, so the file
    // must then stand at its start.
    if (stream->actualCode != QL_FORMAT_DETECT) {
        switch (stream->actualCode) {
        case QL_FORMAT_AIFC:
            aifc = true;
            name = "aiff";
            break;
        case QL_FORMAT_RAW:
        case QL_FORMAT_RA:
            name = nullptr;
            break;
        default:
            name = HandlerNameOfCode(stream->actualCode);
            break;
        }
        if (!name)
            return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    } else {
        // Zero filling lets a file shorter than the signatures be compared without reading
        // undefined bytes; it simply fails to match.
        unsigned char head[132] = {};
        const size_t got = std::fread(head, 1, sizeof head, stream->file);
        if (got == 0)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        // The header readers read on from the current position and expect the signature there, so
        // the bytes taken for detection must be given back.
        if (fseeko(stream->file, 0, SEEK_SET) != 0)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        auto at = [&](size_t offset, const char* text) { return std::memcmp(head + offset, text, 4) == 0; };
        if (at(0, ".snd") || at(0, "dns.") || (head[0] == 0 && std::memcmp(head + 1, "ds.", 3) == 0)) {
            name = "au";
        } else if (at(0, "FORM") && at(8, "AIFF")) {
            name = "aiff";
        } else if (at(0, "FORM") && at(8, "AIFC")) {
            name = "aiff";
            aifc = true;
        } else if (at(0, "RIFF") && at(8, "WAVE")) {
            name = "wav";
        } else {
            // Tried last, for a file with none of the signatures above; the probe's own code
            // becomes the error.
            const int code = AudioObjectMp3Probe(stream);
            if (code != QL_SUCCESS)
                return AudioObjectSetError(stream, code);
            name = "mp3";
        }
    }

    if (AudioObjectSetHandlerName(stream, name) != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
    // Must run while the stream still holds the row's name: "aifc (uncompressed)", set below, is
    // in no list and would not be found.
    int code = AudioObjectFindHandler(stream);
    if (code != QL_SUCCESS)
        return AudioObjectSetError(stream, code);
    // The AIFF reader takes this name as the sign that the file is AIFC.
    if (aifc && AudioObjectSetHandlerName(stream, "aifc (uncompressed)") != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);

    const bool wav = std::strcmp(name, "wav") == 0;
    code = stream->handler->readHeader(stream);
    if (code != QL_SUCCESS)
        return AudioObjectSetError(stream, code);

    // A WAV file holding MPEG Layer III data is read by the MP3 row.
    if (wav && stream->requestedCode == QL_FORMAT_MP3) {
        code = AudioObjectMp3Probe(stream);
        if (code != QL_SUCCESS)
            return AudioObjectSetError(stream, code);
        // No lookup is made after the WAV header, so stream->handler must already point to the MP3
        // row here.
        return AudioObjectSetError(stream, stream->handler->readHeader(stream));
    }
    return AudioObjectSetError(stream, QL_SUCCESS);
}
