// Test helper: store through a real CArchive into a temporary file and give
// back its bytes, or load from bytes written out by a test.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "platform/archive/CArchive.h"

class ArchiveFile {
public:
    std::vector<uint8_t> Store(const std::function<void(CArchive&)>& write)
    {
        CFile file;
        if (!file.Open(m_path.c_str(), CFile::modeCreate | CFile::modeWrite))
            throw std::runtime_error("cannot create " + m_path);
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
        file.Close();
        return testsupport::ReadFileBytes(m_path);
    }

    // Runs `read` on an archive over exactly these bytes; exceptions pass out.
    void Load(const std::vector<uint8_t>& bytes, const std::function<void(CArchive&)>& read)
    {
        testsupport::WriteFileBytes(m_path, bytes);
        CFile file;
        if (!file.Open(m_path.c_str(), CFile::modeRead))
            throw std::runtime_error("cannot open " + m_path);
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Close();
    }

    // The cause of the archive exception that loading these bytes raises, or
    // -1 when the load completes.
    int LoadFailure(const std::vector<uint8_t>& bytes, const std::function<void(CArchive&)>& read)
    {
        try {
            Load(bytes, read);
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return -1;
    }

    const std::string& path() const { return m_path; }

private:
    testsupport::TempDir m_dir;
    std::string m_path = m_dir.file("record.bin");
};

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}
