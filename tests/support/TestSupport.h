// Small helpers shared by the tests: a private temporary folder per test,
// running an outside tool (sox, ffmpeg, ...) with an argument list, whole
// files as bytes or text, byte builders, and test signals.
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
// The same, with the bytes in a string.
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// Little-endian byte builders for fixtures written out byte by byte.
void PutLE16(std::vector<uint8_t>& b, uint32_t v);
void PutLE32(std::vector<uint8_t>& b, uint32_t v);
void PutBE16(std::vector<uint8_t>& b, uint32_t v);
void PutBE32(std::vector<uint8_t>& b, uint32_t v);
void PutText(std::vector<uint8_t>& b, const std::string& s);
// a followed by b.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b);

// How a test sine is spread over the channels.
enum class SineChannels {
    Falling, // channel n (from 0) at amplitude / (n + 1), so that channels tell apart
    Same,    // every channel the same
};

// A sine of `frames` interleaved frames, as 32-bit samples.
std::vector<int32_t> Sine(double freq, double rate, int64_t frames, int channels, double amplitude,
    SineChannels spread = SineChannels::Falling);

// Frames counting up (left-justified 16-bit values, wrapping at 30000) so that
// order and position show in every sample.
std::vector<int32_t> Ramp(int64_t frames, int channels, int32_t first = 1);

}  // namespace testsupport
