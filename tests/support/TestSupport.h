// Small helpers shared by the tests: a private temporary folder per test and
// running an outside tool (sox, ffmpeg, ...) with an argument list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system temporary folder, removed with everything in
// it when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a program found on PATH with the given arguments (no shell) and returns
// its exit status; standard output is captured into *out when given.
int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr);

// True when a program of that name is on PATH.
bool HaveTool(const std::string& name);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Little-endian byte builders for fixtures written out byte by byte.
void PutLE16(std::vector<uint8_t>& b, uint32_t v);
void PutLE32(std::vector<uint8_t>& b, uint32_t v);
void PutBE16(std::vector<uint8_t>& b, uint32_t v);
void PutBE32(std::vector<uint8_t>& b, uint32_t v);
void PutText(std::vector<uint8_t>& b, const std::string& s);

}  // namespace testsupport
