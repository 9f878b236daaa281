// A CFile over bytes in memory, so that a record can be put together completely
// before any byte of it reaches the disk, and read from bytes already in memory.
#pragma once

#include "platform/archive/CFile.h"

#include <string>

class CMemoryFile : public CFile {
public:
    CMemoryFile() = default;
    explicit CMemoryFile(std::string bytes)
        : m_bytes(std::move(bytes))
    {
    }

    const std::string& Bytes() const { return m_bytes; }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetLength() const override { return m_bytes.size(); }
    void SetLength(uint64_t length) override { m_bytes.resize(length); }
    uint64_t GetPosition() const override { return m_position; }
    void Flush() override { }
    void Close() override { }

private:
    std::string m_bytes;
    uint64_t m_position = 0;
};
