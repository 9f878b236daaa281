// Bounds and wire form of the requests a second start sends.
#include "platform/instance/InstanceRequest.h"

namespace instance {

namespace {

// Turns a request into bytes for the socket and back. Text fields carry their length first, low
// byte then high byte, so 259 is sent as 03 01. Decoding works on whatever has arrived so far and
// starts from the first byte at each call, so a reader keeps its buffer and calls again while the
// result is Incomplete.
void PutField(QByteArray& out, const std::string& text)
{
    out.append(char(text.size() & 0xFF));
    out.append(char((text.size() >> 8) & 0xFF));
    out.append(text.data(), qsizetype(text.size()));
}

// Reads a length-prefixed field at *pos; false when the bytes end first.
bool GetField(const QByteArray& bytes, qsizetype* pos, size_t limit, std::string* text, bool* tooLong)
{
    if (bytes.size() - *pos < 2)
        return false;
    const size_t length = uint8_t(bytes[*pos]) | (size_t(uint8_t(bytes[*pos + 1])) << 8);
    // Tested before the field's bytes are awaited, so an oversized length is refused at once and
    // not reported as incomplete.
    if (length > limit) {
        *tooLong = true;
        return false;
    }
    if (size_t(bytes.size() - *pos - 2) < length)
        return false;
    text->assign(bytes.constData() + *pos + 2, length);
    *pos += 2 + qsizetype(length);
    return true;
}

} // namespace

bool FitsRecord(const InstanceRequest& request)
{
    return request.argument.size() + 1 + request.commandLine.size() <= kMaxRecordBytes;
}

QByteArray EncodeRequest(const InstanceRequest& request)
{
    QByteArray out;
    out.append(char(request.command));
    // Other commands travel as their single command byte; any argument or command line set on them
    // is not sent.
    if (request.command == InstanceCommand::StartRecording) {
        if (!FitsRecord(request))
            return {};
        PutField(out, request.argument);
        PutField(out, request.commandLine);
    }
    return out;
}

DecodeStatus DecodeRequest(const QByteArray& bytes, InstanceRequest* request)
{
    if (bytes.isEmpty())
        return DecodeStatus::Incomplete;
    if (size_t(bytes.size()) > kMaxEncodedBytes)
        return DecodeStatus::Invalid;

    // Filled locally, so the caller's request changes only when decoding completes.
    InstanceRequest result;
    const uint8_t command = uint8_t(bytes[0]);
    if (command < uint8_t(InstanceCommand::Activate) || command > uint8_t(InstanceCommand::OpenFile))
        return DecodeStatus::Invalid;
    result.command = InstanceCommand(command);
    qsizetype pos = 1;

    if (result.command == InstanceCommand::StartRecording) {
        bool tooLong = false;
        if (!GetField(bytes, &pos, kMaxRecordBytes - 1, &result.argument, &tooLong))
            return tooLong ? DecodeStatus::Invalid : DecodeStatus::Incomplete;
        // The separator is counted though it is never sent: a 100-byte argument leaves 259 - 1 -
        // 100 = 158 bytes. The limit on the first field keeps this from going below zero.
        const size_t room = kMaxRecordBytes - 1 - result.argument.size();
        if (!GetField(bytes, &pos, room, &result.commandLine, &tooLong))
            return tooLong ? DecodeStatus::Invalid : DecodeStatus::Incomplete;
    }
    // Bytes left over make the request invalid, for example a second byte after Activate.
    if (pos != bytes.size())
        return DecodeStatus::Invalid;
    *request = std::move(result);
    return DecodeStatus::Complete;
}

} // namespace instance
