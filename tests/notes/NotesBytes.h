// Byte builders for notes records in the tests: primitives as the archive stores them.
#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace notesbytes {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& W(uint32_t v)
    {
        testsupport::PutLE16(b, v);
        return *this;
    }
    Bytes& D(uint32_t v)
    {
        testsupport::PutLE32(b, v);
        return *this;
    }
    Bytes& S(const std::string& s) // short CString: one length byte
    {
        b.push_back(static_cast<uint8_t>(s.size()));
        testsupport::PutText(b, s);
        return *this;
    }
    Bytes& Strings(const std::vector<std::string>& v)
    {
        W(static_cast<uint32_t>(v.size()));
        for (const auto& s : v)
            S(s);
        return *this;
    }
    Bytes& Words(const std::vector<uint32_t>& v)
    {
        W(static_cast<uint32_t>(v.size()));
        for (uint32_t x : v)
            W(x);
        return *this;
    }
    Bytes& DWords(const std::vector<uint32_t>& v)
    {
        W(static_cast<uint32_t>(v.size()));
        for (uint32_t x : v)
            D(x);
        return *this;
    }
    // A sound-quality record in format 3 with these nineteen values.
    Bytes& SoundQualities(const std::vector<uint32_t>& values)
    {
        W(3);
        for (uint32_t v : values)
            D(v);
        return *this;
    }
    // The constructor's sound-quality values.
    static std::vector<uint32_t> NewSoundQualities()
    {
        std::vector<uint32_t> v(19, 1);
        v[7] = 0;
        v[18] = 80000;
        return v;
    }
    Bytes& DefaultSoundQualities() { return SoundQualities(NewSoundQualities()); }
    std::string str() const { return std::string(b.begin(), b.end()); }
};

// The per-list tail of a version 13 record from the marker labels on.
inline Bytes& V13Tail(
    Bytes& x, const std::vector<std::string>& markerLabels, uint32_t exportCopy, uint32_t edition)
{
    return x.Strings(markerLabels)
        .D(exportCopy)
        .Words(std::vector<uint32_t>(25, 0))
        .Words(std::vector<uint32_t>(25, 1))
        .D(edition)
        .S("8.0.26");
}

} // namespace notesbytes
