// Scratch folder, whole-file helpers and in-memory files for the fuzz targets.
#include "FuzzSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzzsupport {

const std::string& ScratchFolder()
{
    // Never destroyed, so that the exit handler still finds it.
    static const std::string& folder = *[] {
        struct stat st {};
        std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        if (const char* tmp = std::getenv("TAMBERLYN_FUZZ_TMP"))
            base = tmp;
        auto* made = new std::string(base + "/tamberlyn-fuzz-XXXXXX");
        if (!::mkdtemp(made->data()))
            std::abort();
        // Removed when the fuzzer ends its run (a crash leaves it for a look).
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(ScratchFolder(), error);
        });
        return made;
    }();
    return folder;
}

std::string ScratchFile(const std::string& name)
{
    return ScratchFolder() + "/" + name;
}

bool WriteWhole(const std::string& path, const uint8_t* data, size_t size)
{
    ::chmod(path.c_str(), 0600); // a target may have left it read-only
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FILE* MemoryFile(const uint8_t* data, size_t size)
{
    const int fd = ::memfd_create("fuzz-input", 0);
    if (fd < 0)
        return nullptr;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return nullptr;
        }
        done += static_cast<size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    FILE* file = ::fdopen(fd, "rb+");
    if (!file)
        ::close(fd);
    return file;
}

uint64_t Mix(const uint8_t* data, size_t size)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 0x100000001b3ull;
    return h;
}

} // namespace fuzzsupport
