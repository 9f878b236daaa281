// Owning handles for what the library hands out: a stream, a format record, a
// converter state, an encoder, and the descriptor of the file an encoder's
// frames go to. Each frees its object with the library's own call when it
// goes out of scope; release() gives the object up without freeing it.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include <unistd.h>
#include <utility>

namespace sndxio {

template <typename T, void (*FreeIt)(T*)>
class Owned {
public:
    Owned() = default;
    explicit Owned(T* object) : m_object(object) {}
    ~Owned() { FreeIt(m_object); }
    Owned(Owned&& other) noexcept : m_object(other.release()) {}
    Owned& operator=(Owned&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    T* release() { return std::exchange(m_object, nullptr); }
    // Frees the object held, then holds `object`.
    void reset(T* object = nullptr) { FreeIt(std::exchange(m_object, object)); }
    // The place of the pointer, for the calls that make the object on first
    // use and keep it there between calls (the chunked converter).
    T** slot() { return &m_object; }

private:
    T* m_object = nullptr;
};

using Stream = Owned<AudioObject, AudioObjectFree>;
using Format = Owned<AudioObjectFormat, AudioObjectFormatFree>;
using Resampler = Owned<AudioObjectResampleState, AudioObjectResampleFreeState>;
using Encoder = Owned<Mp3Enc, mp3EncClose>;

// A file descriptor closed with its owner; -1 holds none.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes the descriptor held, then holds `fd`.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace sndxio
