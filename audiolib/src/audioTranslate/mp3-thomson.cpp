// The MP3 handler: MPEG Layer III files read through the decoder interface and
// written through the encoder interface, with the embedded notes block that
// conference and archive files carry after their audio.
#include "mp3-thomson.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "formatHandlers.h"
#include "platform/mp3/Mp3Decoder.h"
#include "platform/mp3/Mp3Frames.h"
#include "platform/notesblock/NotesBlock.h"
#include "sndxioInternal.h"

namespace {

constexpr int kPcmBytes = 4608;
constexpr int kInputBytes = 2048;
constexpr int kProbeBytes = 8192;
constexpr int kEncodeOutputBytes = 8192;
constexpr int kTagBytes = 12288;
constexpr int kDefaultBitRate = 48000;

namespace notesblock = platform::notesblock;

} // namespace

struct AudioObjectMp3Decoder {
    Mp3Dec* decoder = nullptr;
    Mp3DecInfo* info = nullptr;
    bool infoReady = false;
    alignas(4) uint8_t pcm[kPcmBytes];
    int32_t pcmLeft = 0; // bytes of pcm not yet handed out
    int32_t pcmOffset = 0; // read offset into pcm
    int64_t dataStart = 0; // the region handed to the decoder
    int64_t dataEnd = 0;
    int64_t inputPos = 0; // next file offset to hand over
    bool fed = false; // input was handed over since the last reset
    int64_t fileSize = 0;
    int64_t blockBytes = 0; // the embedded notes block after the audio
};

// State of an MP3 stream being written. It outlives the encoder: finishing the
// stream ends one encoder, and writing on afterwards starts the next.
struct AudioObjectMp3Encoder {
    Mp3Enc* encoder = nullptr;
    int64_t regionStart = 0; // first byte of the MP3 data (the tag frame when there is one)
    int64_t writeOffset = 0; // where the next frames go
    int64_t tailStart = 0; // the end of the audio
    int64_t fileEnd = 0;
    std::vector<uint8_t> block; // the embedded notes block, ending the file
    int64_t blockAt = 0; // where the file's copy of it starts (tailStart once it is settled)
    bool tagReserved = false; // the current encoder keeps the first frame for the tag
    std::vector<uint8_t> tag; // the Info frame at regionStart, while only appends followed it
    int64_t audioFrames = 0; // frames after it
};

// ---- Status words and the decoder state ----

namespace {

int CodeOfStatus(Mp3DecStatus status)
{
    if (!Mp3DecFailed(status))
        return QL_SUCCESS;
    switch (status) {
    case MP3DEC_BAD_PARAMETER:
        return QL_PARAMETER_OUT_OF_RANGE;
    case MP3DEC_OUT_OF_MEMORY:
        return QL_OUT_OF_MEMORY;
    case MP3DEC_NULL_HANDLE:
        return QL_NULL_POINTER;
    case MP3DEC_NOT_MPEG:
        return QL_UNSUPPORTED_FORMAT;
    default:
        return QL_COMPRESSED_READ_ERROR;
    }
}

int64_t FileSize(FILE* file)
{
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0)
        return -1;
    return size;
}

bool ReadAt(FILE* file, int64_t offset, void* bytes, size_t count)
{
    return fseeko(file, offset, SEEK_SET) == 0 && std::fread(bytes, 1, count, file) == count;
}

bool WriteAt(FILE* file, int64_t offset, const void* bytes, size_t count)
{
    return fseeko(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, count, file) == count;
}

} // namespace

int64_t AudioObjectMp3AudioLimit(FILE* file, int64_t fileSize, int64_t* blockBytes)
{
    const int64_t length
        = file && fileSize > 0 ? static_cast<int64_t>(notesblock::Find(fileno(file), static_cast<uint64_t>(fileSize))) : 0;
    if (blockBytes)
        *blockBytes = length;
    return fileSize - length;
}

int AudioObjectMp3DecoderOpen(AudioObjectMp3Decoder** decoder)
{
    if (!decoder)
        return QL_NULL_POINTER;
    *decoder = nullptr;
    auto* d = new (std::nothrow) AudioObjectMp3Decoder;
    if (!d)
        return QL_OUT_OF_MEMORY;
    if (mp3dec2GetVersion() != MP3DEC_VERSION) {
        delete d;
        return QL_WRONG_CODEC_VERSION;
    }
    Mp3DecStatus status = mp3decInfoOpen(&d->info);
    if (!Mp3DecFailed(status))
        status = mp3decOpen(&d->decoder, 0, 0, 0);
    if (Mp3DecFailed(status)) {
        AudioObjectMp3DecoderClose(d);
        return CodeOfStatus(status);
    }
    *decoder = d;
    return QL_SUCCESS;
}

int AudioObjectMp3DecoderClose(AudioObjectMp3Decoder* decoder)
{
    if (!decoder)
        return QL_SUCCESS;
    Mp3DecStatus status = MP3DEC_OK;
    if (decoder->info)
        status = mp3decInfoClose(decoder->info);
    if (decoder->decoder) {
        Mp3DecStatus closed = mp3decClose(decoder->decoder);
        if (!Mp3DecFailed(status))
            status = closed;
    }
    delete decoder;
    return CodeOfStatus(status);
}

void AudioObjectMp3FreeCodecs(AudioObject* stream)
{
    if (!stream)
        return;
    AudioObjectMp3DecoderClose(stream->mp3Decoder);
    stream->mp3Decoder = nullptr;
    if (stream->mp3Encoder)
        AudioObjectMp3EncoderFree(stream->mp3Encoder->encoder);
    delete stream->mp3Encoder;
    stream->mp3Encoder = nullptr;
}

// ---- Information and detection ----

namespace {

// Looks at the file once per decoder: its MPEG audio starts where the file
// stands now (0, or the data of a WAV file) and ends at the last complete
// frame before an embedded notes block.
int InitInfo(AudioObject* stream)
{
    AudioObjectMp3Decoder* d = stream->mp3Decoder;
    if (d->infoReady)
        return QL_SUCCESS;
    FILE* file = stream->file;
    const off_t here = ftello(file);
    const int64_t size = FileSize(file);
    if (here < 0 || size < 0)
        return QL_FILE_IO_ERROR;
    const int64_t end = AudioObjectMp3AudioLimit(file, size, &d->blockBytes);
    d->fileSize = size;
    // Tags before the frames may be longer than the look at the start.
    int64_t start = here;
    uint8_t id3[10];
    for (int tags = 0; tags < 4 && start + 10 <= end && ReadAt(file, start, id3, sizeof id3); ++tags) {
        const int64_t length = Mp3Id3v2Length(id3, sizeof id3);
        if (length == 0 || start + length >= end)
            break;
        start += length;
    }
    if (end <= start)
        return QL_UNSUPPORTED_FORMAT;
    std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(kProbeBytes, end - start)));
    if (!ReadAt(file, start, head.data(), head.size()))
        return QL_FILE_IO_ERROR;
    if (fseeko(file, here, SEEK_SET) != 0)
        return QL_FILE_IO_ERROR;
    if (!mp3decInfoInit(d->info, head.data(), static_cast<int32_t>(head.size()), end - start))
        return QL_UNSUPPORTED_FORMAT;
    // The frames are counted, so that the length is exact and the end of the
    // audio is known (for reading and for appending).
    if (!mp3decInfoScan(d->info, file, start, end))
        return QL_UNSUPPORTED_FORMAT;
    if (fseeko(file, here, SEEK_SET) != 0)
        return QL_FILE_IO_ERROR;
    const Mp3DecInfoRecord* info = mp3decInfoGetInfo(d->info);
    if (!info)
        return QL_COMPRESSED_READ_ERROR;
    d->dataStart = info->dataStart;
    d->dataEnd = info->dataEnd;
    d->inputPos = d->dataStart;
    d->infoReady = true;
    return QL_SUCCESS;
}

} // namespace

int AudioObjectMp3Probe(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!stream->file)
        return QL_CALLER_ERROR;
    if (!stream->mp3Decoder) {
        const int code = AudioObjectMp3DecoderOpen(&stream->mp3Decoder);
        if (code != QL_SUCCESS)
            return code;
    }
    return InitInfo(stream);
}

// ---- Reading ----

int AudioObjectMp3ReadHeader(AudioObject* stream)
{
    if (!stream || !stream->mp3Decoder || !stream->file)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    int code = InitInfo(stream);
    if (code != QL_SUCCESS)
        return AudioObjectSetError(stream, code);
    AudioObjectMp3Decoder* d = stream->mp3Decoder;
    const Mp3DecInfoRecord* info = mp3decInfoGetInfo(d->info);
    if (!info)
        return AudioObjectSetError(stream, QL_COMPRESSED_READ_ERROR);
    code = CodeOfStatus(mp3decConfigure(d->decoder, info));
    if (code != QL_SUCCESS)
        return AudioObjectSetError(stream, code);
    AudioObjectFormatSet(
        stream->format, static_cast<float>(info->sampleRate), 2, QL_STYLE_SIGNED, info->channels);
    stream->totalSamples = info->samples * info->channels;
    stream->actualCode = QL_FORMAT_MP3;
    stream->position = 0;
    stream->bitRate = info->bitRate;

    // Opened for update: writing goes on from the start of the data, or after
    // the last complete frame once the caller seeks to the end.
    if (stream->kind == QL_KIND_FILE_WRITE) {
        auto* w = new (std::nothrow) AudioObjectMp3Encoder;
        if (!w)
            return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
        w->regionStart = d->dataStart;
        w->writeOffset = d->dataStart;
        w->tailStart = d->dataEnd;
        w->fileEnd = d->fileSize;
        if (d->blockBytes > 0) {
            w->block.resize(static_cast<size_t>(d->blockBytes));
            if (!ReadAt(stream->file, d->fileSize - d->blockBytes, w->block.data(), w->block.size())) {
                delete w;
                return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
            }
            w->blockAt = d->fileSize - d->blockBytes;
        }
        if (info->tagFrameBytes > 0) {
            w->tag.resize(static_cast<size_t>(info->tagFrameBytes));
            w->audioFrames = info->frames;
            if (!ReadAt(stream->file, d->dataStart, w->tag.data(), w->tag.size())) {
                delete w;
                return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
            }
        }
        delete stream->mp3Encoder;
        stream->mp3Encoder = w;
    }
    if (fseeko(stream->file, d->dataStart, SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, QL_SUCCESS);
}

namespace {

// Hands the next input block to the decoder; a short block is the end.
int FeedInput(AudioObject* stream)
{
    AudioObjectMp3Decoder* d = stream->mp3Decoder;
    int32_t room = 0;
    Mp3DecStatus status = mp3decGetInputFree(d->decoder, &room);
    if (Mp3DecFailed(status))
        return CodeOfStatus(status);
    uint8_t input[kInputBytes];
    const int64_t want = std::min<int64_t>({ kInputBytes, room, d->dataEnd - d->inputPos });
    size_t got = 0;
    if (want > 0) {
        if (fseeko(stream->file, d->inputPos, SEEK_SET) != 0)
            return QL_FILE_IO_ERROR;
        got = std::fread(input, 1, static_cast<size_t>(want), stream->file);
        if (got < static_cast<size_t>(want) && std::ferror(stream->file))
            return QL_FILE_IO_ERROR;
    }
    d->inputPos += static_cast<int64_t>(got);
    if (got < static_cast<size_t>(kInputBytes))
        mp3decSetInputEof(d->decoder);
    int32_t used = 0;
    status = mp3decFill(d->decoder, input, static_cast<int32_t>(got), &used);
    d->fed = true;
    return CodeOfStatus(status);
}

} // namespace

int64_t AudioObjectMp3ReadSamples(AudioObject* stream, int32_t* buffer, int64_t count)
{
    if (!stream || !buffer)
        return 0;
    AudioObjectMp3Decoder* d = stream->mp3Decoder;
    if (!d || !d->infoReady || !stream->file) {
        AudioObjectSetError(stream, QL_CALLER_ERROR);
        return 0;
    }
    // Never more than the length reported: a damaged file may decode to a
    // frame or two more than its frames and tag promised.
    const int64_t room = stream->totalSamples - stream->position;
    if (room <= 0) {
        AudioObjectSetError(stream, QL_END_OF_FILE);
        return 0;
    }
    count = std::min(count, room);
    int64_t got = 0;
    int code = QL_SUCCESS;
    bool ended = false;
    while (got < count) {
        if (d->pcmLeft > 0) {
            const uint8_t* pcm = d->pcm + d->pcmOffset;
            const int64_t n = std::min<int64_t>(d->pcmLeft / 2, count - got);
            for (int64_t i = 0; i < n; ++i) {
                int16_t v;
                std::memcpy(&v, pcm + 2 * i, 2);
                buffer[got + i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16);
            }
            got += n;
            d->pcmOffset += static_cast<int32_t>(n * 2);
            d->pcmLeft -= static_cast<int32_t>(n * 2);
            continue;
        }
        if (mp3decIsEof(d->decoder)) {
            ended = true;
            break;
        }
        int32_t left = 0;
        mp3decGetInputLeft(d->decoder, &left);
        if (left == 0) {
            code = FeedInput(stream);
            if (code != QL_SUCCESS)
                break;
        }
        int32_t bytes = 0;
        const Mp3DecStatus status = mp3decDecode(d->decoder, d->pcm, kPcmBytes, &bytes);
        d->pcmOffset = 0;
        d->pcmLeft = bytes & ~1;
        if (status == MP3DEC_END_OF_STREAM || status == MP3DEC_END_OF_OUTPUT) {
            ended = d->pcmLeft == 0;
            if (ended)
                break;
            continue;
        }
        if (Mp3DecFailed(status)) {
            code = CodeOfStatus(status);
            d->pcmLeft = 0;
            break;
        }
    }
    stream->position += got;
    // The end of the audio is reported when a read finds nothing more.
    if (code == QL_SUCCESS && ended && got == 0)
        code = QL_END_OF_FILE;
    AudioObjectSetError(stream, code);
    return got;
}

// ---- Seeking ----

int AudioObjectMp3Reset(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (stream->mp3Encoder && stream->kind == QL_KIND_FILE_WRITE) {
        stream->mp3Encoder->writeOffset = stream->mp3Encoder->regionStart;
        return QL_SUCCESS;
    }
    AudioObjectMp3Decoder* d = stream->mp3Decoder;
    if (!d)
        return QL_SUCCESS;
    const int code = CodeOfStatus(mp3decReset(d->decoder));
    d->pcmLeft = d->pcmOffset = 0;
    d->inputPos = d->dataStart;
    d->fed = false;
    if (code == QL_SUCCESS && stream->file && fseeko(stream->file, d->dataStart, SEEK_SET) != 0)
        return QL_FILE_IO_ERROR;
    return code;
}

int AudioObjectMp3Seek(AudioObject* stream, double seconds, int relative)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!stream->file || (stream->kind != QL_KIND_FILE_READ && stream->kind != QL_KIND_FILE_WRITE))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    AudioObjectMp3Decoder* d = stream->mp3Decoder;
    AudioObjectMp3Encoder* w = stream->mp3Encoder;
    const bool writing = stream->kind == QL_KIND_FILE_WRITE;
    if ((!writing && (!d || !d->info)) || (writing && !w))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    if (seconds == 0.0 && !relative)
        return AudioObjectSetError(stream, QL_SUCCESS);
    const int64_t channels = AudioObjectGetChannels(stream);
    const double rate = AudioObjectGetRate(stream);
    if (relative) {
        if (!(channels * rate > 0.0) || stream->position < 0)
            return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
        seconds += static_cast<double>(stream->position) / (static_cast<double>(channels) * rate);
    }
    if (!(seconds >= 0.0) || !std::isfinite(seconds))
        return AudioObjectSetError(stream, QL_PARAMETER_OUT_OF_RANGE);
    if (channels <= 0 || !(rate > 0.0))
        return AudioObjectSetError(stream, QL_FAILURE);
    const int64_t totalFrames = stream->totalSamples / channels;
    // A frame number turned into seconds and back must land on itself.
    const double exact = seconds * rate + 1e-6;
    const int64_t frame
        = exact < static_cast<double>(totalFrames) ? static_cast<int64_t>(std::floor(exact)) : totalFrames;

    if (writing) {
        // New frames can only follow the last complete frame; writing inside
        // the audio would leave the rest of it garbled.
        if (frame < totalFrames)
            return AudioObjectSetError(stream, QL_FAILURE);
        w->writeOffset = w->tailStart;
        stream->position = totalFrames * channels;
        return AudioObjectSetError(stream, QL_SUCCESS);
    }

    int code = InitInfo(stream);
    if (code != QL_SUCCESS)
        return AudioObjectSetError(stream, code);
    // The decoder learns the stream's layout from its first frames before it
    // can place a sample.
    if (!d->fed) {
        d->inputPos = d->dataStart;
        code = FeedInput(stream);
        if (code != QL_SUCCESS)
            return AudioObjectSetError(stream, code);
        for (int i = 0; i < 7 && d->inputPos < d->dataEnd; ++i)
            if ((code = FeedInput(stream)) != QL_SUCCESS)
                return AudioObjectSetError(stream, code);
    }
    int64_t inputOffset = 0;
    Mp3DecStatus status = mp3decSeekSample(d->decoder, frame, &inputOffset);
    if (Mp3DecFailed(status))
        return AudioObjectSetError(
            stream, status == MP3DEC_BAD_PARAMETER ? QL_COMPRESSED_READ_ERROR : CodeOfStatus(status));
    d->inputPos = d->dataStart + inputOffset;
    if (d->inputPos > d->dataEnd)
        d->inputPos = d->dataEnd;
    if (fseeko(stream->file, d->inputPos, SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    d->pcmLeft = d->pcmOffset = 0;
    stream->position = frame * channels;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

// ---- Writing ----

namespace {

// Room left between the audio and the notes block while frames are added, so
// that the block moves only now and then.
constexpr int64_t kBlockMargin = 1 << 18;

std::string_view BlockBytes(const AudioObjectMp3Encoder* w)
{
    return { reinterpret_cast<const char*>(w->block.data()), w->block.size() };
}

// Writes a copy of the notes block at `at`, beyond the copy the file ends in
// now, and makes it durable; on failure the old copy ends the file again.
int CopyBlockTo(FILE* file, AudioObjectMp3Encoder* w, int64_t at)
{
    // Frames still buffered go out first, so that none lands after the copy.
    if (std::fflush(file) != 0)
        return QL_FILE_IO_ERROR;
    notesblock::Tail tail { static_cast<uint64_t>(w->blockAt), static_cast<uint64_t>(w->fileEnd) };
    if (notesblock::WriteBeyond(fileno(file), BlockBytes(w), static_cast<uint64_t>(at), &tail) != 0)
        return QL_FILE_IO_ERROR;
    w->blockAt = static_cast<int64_t>(tail.blockAt);
    w->fileEnd = static_cast<int64_t>(tail.end);
    return QL_SUCCESS;
}

// Writes new frames at the write offset. A file with a notes block ends in a
// complete copy of it at every moment: before frames would reach the copy, a
// new one is made durable further on, so that a crash or a full disk never
// leaves the file without it. SettleBlock puts it back after the audio.
int PlaceFrames(AudioObject* stream, AudioObjectMp3Encoder* w, const std::vector<uint8_t>& frames)
{
    FILE* file = stream->file;
    const int64_t end = w->writeOffset + static_cast<int64_t>(frames.size());
    if (!w->block.empty() && end > w->blockAt) {
        const int code = CopyBlockTo(file, w, std::max(w->fileEnd, end + kBlockMargin));
        if (code != QL_SUCCESS)
            return code;
    }
    if (!frames.empty() && !WriteAt(file, w->writeOffset, frames.data(), frames.size()))
        return QL_FILE_IO_ERROR;
    w->writeOffset = end;
    if (end < w->tailStart)
        return QL_SUCCESS;
    w->tailStart = end;
    if (w->block.empty()) {
        // What followed the audio (a torn frame, a tag) is cut off.
        if (w->fileEnd > end
            && (std::fflush(file) != 0 || ftruncate(fileno(file), static_cast<off_t>(end)) != 0))
            return QL_FILE_IO_ERROR;
        w->fileEnd = end;
    }
    return QL_SUCCESS;
}

// Moves the notes block to right after the audio and cuts the file there. The
// copy that ends the file stays until the moved one is durable; when the two
// places overlap, another copy is made beyond first.
int SettleBlock(AudioObject* stream, AudioObjectMp3Encoder* w)
{
    if (w->block.empty() || w->blockAt == w->tailStart)
        return QL_SUCCESS;
    FILE* file = stream->file;
    if (std::fflush(file) != 0)
        return QL_FILE_IO_ERROR;
    notesblock::Tail tail { static_cast<uint64_t>(w->blockAt), static_cast<uint64_t>(w->fileEnd) };
    const int error
        = notesblock::Place(fileno(file), BlockBytes(w), static_cast<uint64_t>(w->tailStart), &tail);
    w->blockAt = static_cast<int64_t>(tail.blockAt);
    w->fileEnd = static_cast<int64_t>(tail.end);
    return error == 0 ? QL_SUCCESS : QL_FILE_IO_ERROR;
}

// Runs the encoder over count 16-bit samples (none: finishes it) and collects
// its output, all of it even when the encoder fails part-way. 0, or -1 when
// the encoder fails.
int EncodeToMemory(Mp3Enc* encoder, int64_t count, const int16_t* samples, std::vector<uint8_t>* out)
{
    uint8_t output[kEncodeOutputBytes];
    const uint8_t* input = reinterpret_cast<const uint8_t*>(samples);
    int64_t left = count * 2;
    while (true) {
        int32_t consumed = 0;
        const int32_t give = static_cast<int32_t>(std::min<int64_t>(left, 1 << 20));
        const int n = mp3EncEncodeFrame(encoder, reinterpret_cast<const int16_t*>(input), give, &consumed,
            output, kEncodeOutputBytes, 0, 0);
        if (n < 0)
            return -1;
        out->insert(out->end(), output, output + n);
        input += consumed;
        left -= consumed;
        if (count > 0 ? left == 0 : n == 0)
            return QL_SUCCESS;
    }
}

// Encodes samples (none: finishes the encoder) at the write offset.
int EncodeAt(AudioObject* stream, AudioObjectMp3Encoder* w, const int16_t* pcm, int64_t samples)
{
    std::vector<uint8_t> frames;
    const int code = EncodeToMemory(w->encoder, samples, pcm, &frames);
    const int placed = PlaceFrames(stream, w, frames);
    if (code != QL_SUCCESS)
        return QL_FAILURE;
    return placed;
}

} // namespace

Mp3Enc* AudioObjectMp3EncoderCreate(int rate, int channels, int bitRate, bool infoTag)
{
    Mp3Enc* encoder = mp3EncOpen(rate, channels, 0);
    if (!encoder)
        return nullptr;
    Mp3EncConfiguration configuration = *mp3EncGetConfiguration(encoder);
    configuration.allowIntensity = 0;
    configuration.allowDownmix = 0;
    configuration.infoTag = infoTag ? 1 : 0;
    if (!mp3EncSetConfiguration(encoder, &configuration)) {
        mp3EncClose(encoder);
        return nullptr;
    }
    const Mp3EncOutputFormatList* list = mp3EncGetOutputFormats(encoder);
    for (int i = 0; i < list->count; ++i)
        if (list->entries[i].bitRate == bitRate)
            mp3EncSetOutputFormat(encoder, &list->entries[i]);
    return encoder;
}

void AudioObjectMp3EncoderFree(Mp3Enc* encoder)
{
    mp3EncClose(encoder);
}

int AudioObjectMp3WriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count)
{
    if (!stream || !buffer)
        return AudioObjectSetError(stream, QL_NULL_POINTER);
    if (!stream->file || stream->kind != QL_KIND_FILE_WRITE)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    if (count <= 0)
        return AudioObjectSetError(stream, QL_SUCCESS);
    AudioObjectMp3Encoder* w = stream->mp3Encoder;
    if (!w) {
        // A new file: the MP3 data begin where the header would stand.
        w = new (std::nothrow) AudioObjectMp3Encoder;
        if (!w)
            return AudioObjectSetError(stream, QL_OUT_OF_MEMORY);
        w->regionStart = w->writeOffset = w->tailStart = static_cast<int64_t>(stream->dataOffset);
        const int64_t size = FileSize(stream->file);
        w->fileEnd = size < 0 ? w->regionStart : size;
        stream->mp3Encoder = w;
    }
    if (!w->encoder) {
        const int channels = AudioObjectGetChannels(stream);
        const float rate = AudioObjectGetRate(stream);
        const int bitRate = stream->bitRate != 0 ? stream->bitRate : kDefaultBitRate;
        // Only an encoder that starts the file keeps its first frame for the
        // Info tag; one that continues earlier frames must not put a tag frame
        // in the middle of the stream.
        const bool fresh = w->writeOffset == w->regionStart && w->tailStart == w->regionStart;
        w->encoder = (rate == std::floor(rate))
            ? AudioObjectMp3EncoderCreate(static_cast<int>(rate), channels, bitRate, fresh)
            : nullptr;
        if (!w->encoder)
            return AudioObjectSetError(stream, QL_FAILURE);
        w->tagReserved = fresh;
        // Frames written anywhere but after the last one leave the tag's
        // counts unknown.
        if (w->writeOffset != w->tailStart)
            w->tag.clear();
    }
    std::vector<int16_t> pcm(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(pcm.size()));
        for (int64_t i = 0; i < n; ++i)
            pcm[static_cast<size_t>(i)] = static_cast<int16_t>(buffer[done + i] >> 16);
        const int code = EncodeAt(stream, w, pcm.data(), n);
        if (code != QL_SUCCESS)
            return AudioObjectSetError(stream, code);
        done += n;
    }
    stream->position += count;
    stream->totalSamples += count;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

// ---- Finishing ----

namespace {

// Brings the Info tag at the start of the data up to date with the frames
// that now follow it, after an encoder added frames to an existing stream.
// The file may be open for writing only, so the tag comes from memory.
int UpdateTag(AudioObject* stream, AudioObjectMp3Encoder* w, int64_t frames, int padding)
{
    w->audioFrames += frames;
    Mp3FrameHeader header;
    if (w->tag.size() < 4 || !Mp3ParseFrameHeader(w->tag.data(), &header)
        || !Mp3PatchInfoTag(w->tag.data(), w->tag.size(), header, static_cast<uint32_t>(w->audioFrames),
            static_cast<uint32_t>(w->writeOffset - w->regionStart), padding))
        return QL_SUCCESS;
    if (!WriteAt(stream->file, w->regionStart, w->tag.data(), w->tag.size()))
        return QL_FILE_IO_ERROR;
    return QL_SUCCESS;
}

} // namespace

int AudioObjectMp3Close(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    AudioObjectMp3Encoder* w = stream->mp3Encoder;
    // Nothing is pending once the encoder was finished: a second close
    // writes nothing.
    if (!w || !w->encoder || !stream->file)
        return QL_SUCCESS;
    int code = EncodeAt(stream, w, nullptr, 0);
    if (code == QL_SUCCESS) {
        const int64_t frames = AudioObjectMp3EncoderFrames(w->encoder);
        if (w->tagReserved) {
            uint8_t tag[kTagBytes];
            const int n = mp3EncGetVbrHeader(w->encoder, tag, sizeof tag);
            if (n > 0 && !WriteAt(stream->file, w->regionStart, tag, static_cast<size_t>(n)))
                code = QL_FILE_IO_ERROR;
            w->tag.assign(tag, tag + std::max(n, 0));
            w->audioFrames = frames;
        } else if (frames > 0) {
            code = UpdateTag(stream, w, frames, AudioObjectMp3EncoderPadding(w->encoder));
        }
    }
    const int settled = SettleBlock(stream, w);
    if (code == QL_SUCCESS)
        code = settled;
    AudioObjectMp3EncoderFree(w->encoder);
    w->encoder = nullptr;
    w->tagReserved = false;
    if (std::fflush(stream->file) != 0 && code == QL_SUCCESS)
        code = QL_FILE_IO_ERROR;
    if (fseeko(stream->file, w->writeOffset, SEEK_SET) != 0 && code == QL_SUCCESS)
        code = QL_FILE_IO_ERROR;
    return AudioObjectSetError(stream, code);
}
