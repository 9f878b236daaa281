// Shared test helpers: temporary folders, outside tools, files, byte fixtures,
// test signals.
#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

// Gives tests disposable folders, child processes, whole-file I/O and generated data. Text I/O
// goes through the byte versions, and the 32-bit builders call the 16-bit ones, so each byte order
// is set in one place. The builders append to the caller's vector, so the order of calls is the
// order of bytes. Failures surface differently: a folder that cannot be made throws, a tool that
// cannot be run yields -1, and an unreadable file reads as empty.
extern char** environ;

namespace testsupport {

TempDir::TempDir()
{
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a name already taken as well as on an error, so either
    // way another random number is tried, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("tamberlyn-test-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

int RunTool(const std::vector<std::string>& argv, std::string* out)
{
    // These pointers borrow the strings in argv, which must hold at least the program name, since
    // args[0] is looked up on PATH.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        if (pipe(pipefd) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    }
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never see end of file
    // and the loop below would hang.
    if (out)
        close(pipefd[1]);
    if (rc != 0) {
        if (out)
            close(pipefd[0]);
        return -1;
    }
    if (out) {
        out->clear();
        char buf[65536];
        ssize_t n;
        // Draining the pipe comes before waitpid: a child blocked on a full pipe would never exit.
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
            out->append(buf, static_cast<size_t>(n));
        close(pipefd[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string p(path);
    size_t start = 0;
    // With "/a:/b" (size 5), start goes 0, 3, 6 and the loop ends; empty entries are skipped.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        auto dir = p.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void PutLE16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}

void PutLE32(std::vector<uint8_t>& b, uint32_t v)
{
    // Low half first: 0x11223344 becomes 44 33 22 11.
    PutLE16(b, v & 0xffff);
    PutLE16(b, v >> 16);
}

void PutBE16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back((v >> 8) & 0xff);
    b.push_back(v & 0xff);
}

void PutBE32(std::vector<uint8_t>& b, uint32_t v)
{
    PutBE16(b, v >> 16);
    PutBE16(b, v & 0xffff);
}

void PutText(std::vector<uint8_t>& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int32_t> Sine(
    double freq, double rate, int64_t frames, int channels, double amplitude, SineChannels spread)
{
    std::vector<int32_t> v;
    v.reserve(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch) {
            // Falling with amplitude 900 gives channels 0, 1 and 2 peaks of 900, 450 and 300.
            const double level = spread == SineChannels::Falling ? amplitude / (ch + 1) : amplitude;
            v.push_back(static_cast<int32_t>(level * std::sin(2 * std::numbers::pi * freq * i / rate)));
        }
    return v;
}

std::vector<int32_t> Ramp(int64_t frames, int channels, int32_t first)
{
    std::vector<int32_t> v;
    // With first 1 and two channels, the frames hold 2, 3, then 4, 5, each times 65536. The
    // largest, 29999 * 65536, still fits in int32_t, and shifting right by 16 recovers the count.
    for (int64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            v.push_back(static_cast<int32_t>(((first + i) * channels + ch) % 30000) * 65536);
    return v;
}

}  // namespace testsupport
