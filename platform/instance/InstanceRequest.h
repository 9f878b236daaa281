// What a second start of the program asks of the running instance, and how a
// request travels over the instance socket.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

namespace instance {

// Every request also asks the running instance to come to the front.
enum class InstanceCommand : uint8_t {
    Activate = 1,        // only come to the front
    StopExit = 2,        // "STOPEXIT"
    StopArchiveExit = 3, // "STOPARCHIVEEXIT"
    StartRecording = 4,  // "STARTRECORDING": argument and command line
    OpenFile = 5,        // "TAMBERLYN_OPENFILE": another program left a path on the clipboard
};

struct InstanceRequest {
    InstanceCommand command = InstanceCommand::Activate;
    std::string argument;    // the first argument as typed (a path or a command word)
    std::string commandLine; // the whole command line when the argument is a command word, else empty

    bool operator==(const InstanceRequest&) const = default;
};

// The shared record a start request stands for holds the argument, one
// separator and the command line in at most this many bytes (a 260-byte record
// with room for its terminating zero). A longer request is refused, never cut.
inline constexpr size_t kMaxRecordBytes = 259;

// Whether the argument, its separator and the command line fit the record.
bool FitsRecord(const InstanceRequest& request);

// The bytes sent for a request: one command byte; a start request then carries
// the argument and the command line as separate fields, each a 16-bit
// little-endian length and that many bytes, so that no character of either can
// move the border between them. Only requests that fit the record are encoded
// (empty result otherwise).
QByteArray EncodeRequest(const InstanceRequest& request);

// The most bytes an encoded request takes; a reader never buffers more.
inline constexpr size_t kMaxEncodedBytes = 1 + 2 + 2 + kMaxRecordBytes;

enum class DecodeStatus { Incomplete, Complete, Invalid };

// Reads one request from the bytes received so far. Complete only when the
// bytes are exactly one request; Invalid for an unknown command, a request
// that does not fit the record, or bytes after the request.
DecodeStatus DecodeRequest(const QByteArray& bytes, InstanceRequest* request);

// The byte the running instance answers with once a request has been taken.
inline constexpr char kAcknowledge = 0x06;

} // namespace instance
