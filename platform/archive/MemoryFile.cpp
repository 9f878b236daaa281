// The in-memory CFile.
#include "platform/archive/MemoryFile.h"

#include <algorithm>
#include <cstring>

UINT CMemoryFile::Read(void* buffer, UINT count)
{
    // Seek or a shorter SetLength can leave the position past the end. Returning here keeps the
    // unsigned subtraction below from wrapping.
    if (m_position >= m_bytes.size())
        return 0;
    UINT n = static_cast<UINT>(std::min<uint64_t>(count, m_bytes.size() - m_position));
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

void CMemoryFile::Write(const void* buffer, UINT count)
{
    // A gap left by seeking past the end is filled with zero bytes.
    if (m_position > m_bytes.size())
        m_bytes.resize(m_position);
    // Existing bytes are overwritten first and the rest is appended. With 10 bytes, position 8 and
    // count 5, 2 are overwritten, 3 appended, and the length becomes 13.
    size_t overlap = std::min<uint64_t>(count, m_bytes.size() - m_position);
    std::memcpy(m_bytes.data() + m_position, buffer, overlap);
    m_bytes.append(static_cast<const char*>(buffer) + overlap, count - overlap);
    m_position += count;
}

uint64_t CMemoryFile::Seek(int64_t offset, UINT from)
{
    int64_t base = from == begin ? 0
        : from == current        ? static_cast<int64_t>(m_position)
                                 : static_cast<int64_t>(m_bytes.size());
    if (base + offset < 0)
        throw CFileException(CFileException::badSeek, 22, m_path);
    m_position = static_cast<uint64_t>(base + offset);
    return m_position;
}
