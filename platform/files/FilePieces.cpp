/*
 * Resizes an open file if asked, then writes the pieces and syncs once at the end; a failure
 * leaves earlier changes in place.
 */
#include "platform/files/FilePieces.h"

namespace platform {

FileResult WritePieces(File& file, const std::vector<FilePiece>& pieces, std::optional<uint64_t> length, size_t* written)
{
    if (written)
        *written = 0;
    if (length) {
        if (const FileResult result = file.SetLength(*length); !result.ok())
            return result;
    }
    for (const FilePiece& piece : pieces) {
        if (const FileResult result = file.WriteAt(piece.offset, piece.bytes); !result.ok())
            return result;
        // When a WriteAt fails, this count is the index of that piece.
        if (written)
            ++*written;
    }
    return file.Sync();
}

} // namespace platform
