// Free space of a file system in 64 bits: the bytes the program may still write
// on the drive of a path. A test can put a figure of its own in place of the
// system's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Bytes available to an unprivileged writer on the file system that holds
// path (or, when path does not exist, its folder); nullopt when neither can
// be asked.
std::optional<uint64_t> FreeBytesAvailable(const std::string& path);

// Test hook: every query answers `bytes` until called with nullopt.
void SimulateFreeSpace(std::optional<uint64_t> bytes);

} // namespace platform
