// Header-sized updates in place: stretches of bytes written into an open file
// at their offsets and flushed to disk together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files/SafeFiles.h"

namespace platform {

// One stretch of bytes and the offset it goes to.
struct FilePiece {
    uint64_t offset;
    std::string_view bytes;
};

// Gives the file `length` bytes when one is given, writes the pieces in order
// and flushes the file to disk; stops at the first failure, which it returns.
// *written (may be null) receives the number of pieces written.
FileResult WritePieces(File& file, const std::vector<FilePiece>& pieces, std::optional<uint64_t> length = std::nullopt,
    size_t* written = nullptr);

} // namespace platform
