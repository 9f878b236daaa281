// CArchive: buffering over CFile and the byte encoding of every primitive.
#include "platform/archive/CArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/bytes/ByteOrder.h"
#include "platform/text/TextCodec.h"

namespace {

// Each constant is the top value or next to it of its width, kept out of the lengths and counts so
// it can announce a wider field. A length of 254 fits the single byte; 255 equals kLongLength and
// has to move to the WORD after it.
constexpr BYTE kLongLength = 0xFF;
constexpr WORD kWideMarker = 0xFFFE;
constexpr WORD kWordOverflow = 0xFFFF;
constexpr DWORD kDwordOverflow = 0xFFFFFFFF;
// Largest piece handed to Read or Write at once, so that a size_t length always fits their UINT
// count.
constexpr size_t kChunk = size_t(1) << 30;

// The stored word of each primitive's width, little-endian.
template <typename T> void PutLE(BYTE* out, T value)
{
    // The width is settled at compile time, so only the branch that fits T is instantiated.
    if constexpr (sizeof(T) == 1)
        out[0] = value;
    else if constexpr (sizeof(T) == 2)
        platform::WriteLE16(out, value);
    else if constexpr (sizeof(T) == 4)
        platform::WriteLE32(out, value);
    else
        platform::WriteLE64(out, value);
}

template <typename T> T GetLE(const BYTE* in)
{
    if constexpr (sizeof(T) == 1)
        return in[0];
    else if constexpr (sizeof(T) == 2)
        return platform::ReadLE16(in);
    else if constexpr (sizeof(T) == 4)
        return platform::ReadLE32(in);
    else
        return platform::ReadLE64(in);
}

} // namespace

// A bufferSize of zero or less falls back to kBufferSize. With an empty buffer, Write would loop
// without ever moving a byte.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file)
    , m_loading((mode & load) != 0)
    , m_buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : kBufferSize))
{
}

CArchive::~CArchive()
{
    // Flush can throw, which must not happen in a destructor, so the buffer is dropped instead.
    // When loading, the file stays wherever the last fill left it, usually past the last byte
    // taken.
    Abort();
}

void CArchive::Throw(int cause) const
{
    throw CArchiveException(cause, m_file ? m_file->GetFilePath() : CString());
}

void CArchive::CheckLoading()
{
    // A closed archive or a null file is reported before the direction is looked at, so the
    // generic error wins over writeOnly.
    if (m_closed || !m_file)
        Throw(CArchiveException::genericException);
    if (!m_loading)
        Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring()
{
    if (m_closed || !m_file)
        Throw(CArchiveException::genericException);
    if (m_loading)
        Throw(CArchiveException::readOnly);
}

void CArchive::Flush()
{
    if (m_closed || !m_file)
        return;
    if (m_loading) {
        // Example: a fill took 4096 bytes and 100 were used, so the file moves back 3996 bytes to
        // position 100.
        if (m_max > m_cur)
            m_file->Seek(-static_cast<int64_t>(m_max - m_cur), CFile::current);
        // Both marks at zero mean an empty buffer, so a later Read fills it again from the new
        // file position.
        m_cur = m_max = 0;
        return;
    }
    if (m_cur == 0)
        return;
    size_t pending = m_cur;
    // What a refused write held is gone either way; a later Close must not
    // try it a second time.
    m_cur = 0;
    m_file->Write(m_buffer.data(), static_cast<UINT>(pending));
}

void CArchive::Close()
{
    if (m_closed)
        return;
    // Must come before m_closed is set, because Flush does nothing on a closed archive. If it
    // throws, the archive stays open.
    Flush();
    m_closed = true;
}

void CArchive::Abort()
{
    // From here every Read or Write throws the generic error, and Close returns at once.
    m_closed = true;
    m_cur = m_max = 0;
}

bool CArchive::FillBuffer()
{
    m_cur = 0;
    // The file may give less than a full buffer; Read keeps calling until it has enough, and only
    // zero bytes counts as the end.
    m_max = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    return m_max > 0;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    // A request larger than the buffer is served in several rounds, each copying what is buffered
    // and then refilling.
    while (done < count) {
        if (m_cur == m_max && !FillBuffer())
            break;
        size_t n = std::min<size_t>(count - done, m_max - m_cur);
        std::memcpy(out + done, m_buffer.data() + m_cur, n);
        m_cur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* buffer, size_t count)
{
    auto* out = static_cast<BYTE*>(buffer);
    while (count > 0) {
        UINT chunk = static_cast<UINT>(std::min<size_t>(count, kChunk));
        // The bytes before the shortage are already taken from the archive by the time this
        // throws.
        if (Read(out, chunk) != chunk)
            Throw(CArchiveException::endOfFile);
        out += chunk;
        count -= chunk;
    }
}

void CArchive::WriteExact(const void* buffer, size_t count)
{
    auto* in = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        UINT chunk = static_cast<UINT>(std::min<size_t>(count, kChunk));
        Write(in, chunk);
        in += chunk;
        count -= chunk;
    }
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckStoring();
    auto* in = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        // The buffer goes out only when more bytes arrive for it, so a write that exactly fills it
        // stays pending until the next Write, Flush or Close.
        if (m_cur == m_buffer.size())
            Flush();
        size_t n = std::min<size_t>(count - done, m_buffer.size() - m_cur);
        std::memcpy(m_buffer.data() + m_cur, in + done, n);
        m_cur += n;
        done += static_cast<UINT>(n);
    }
}

uint64_t CArchive::BytesLeft()
{
    CheckLoading();
    uint64_t length = m_file->GetLength();
    uint64_t position = m_file->GetPosition();
    // The file position is ahead of the archive by the unread buffered bytes, so these are added.
    // In a 10000-byte file with 4096 bytes buffered and 100 taken, 3996 + 5904 gives 9900.
    return (m_max - m_cur) + (length > position ? length - position : 0);
}

void CArchive::RequireBytes(uint64_t count)
{
    CheckLoading();
    // The buffer is checked first, so the file is asked for its length only when the buffered
    // bytes do not suffice.
    if (count > m_max - m_cur && count > BytesLeft())
        Throw(CArchiveException::endOfFile);
}

// Defines both operators for one type through an unsigned integer of the same size, as bit_cast
// demands; int -1 is stored as FF FF FF FF. The value is assigned only after all its bytes are
// read, so a short file leaves v unchanged.
#define TAMBERLYN_ARCHIVE_NUMBER(Type, Stored)                                                               \
    CArchive& CArchive::operator<<(Type v)                                                                   \
    {                                                                                                        \
        BYTE bytes[sizeof(Stored)];                                                                          \
        PutLE(bytes, std::bit_cast<Stored>(v));                                                              \
        Write(bytes, sizeof bytes);                                                                          \
        return *this;                                                                                        \
    }                                                                                                        \
    CArchive& CArchive::operator>>(Type& v)                                                                  \
    {                                                                                                        \
        BYTE bytes[sizeof(Stored)];                                                                          \
        ReadExact(bytes, sizeof bytes);                                                                      \
        v = std::bit_cast<Type>(GetLE<Stored>(bytes));                                                       \
        return *this;                                                                                        \
    }

TAMBERLYN_ARCHIVE_NUMBER(BYTE, uint8_t)
TAMBERLYN_ARCHIVE_NUMBER(WORD, uint16_t)
TAMBERLYN_ARCHIVE_NUMBER(DWORD, uint32_t)
TAMBERLYN_ARCHIVE_NUMBER(int, uint32_t)
TAMBERLYN_ARCHIVE_NUMBER(float, uint32_t)
TAMBERLYN_ARCHIVE_NUMBER(double, uint64_t)

#undef TAMBERLYN_ARCHIVE_NUMBER

void CArchive::WriteCount(uint64_t count)
{
    // 65534 is stored as a WORD alone; 65535 would look like the marker and takes the marker plus
    // a DWORD.
    if (count < kWordOverflow) {
        *this << static_cast<WORD>(count);
        return;
    }
    if (count > kDwordOverflow)
        Throw(CArchiveException::genericException);
    *this << kWordOverflow << static_cast<DWORD>(count);
}

DWORD CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != kWordOverflow)
        return w;
    DWORD d;
    *this >> d;
    return d;
}

namespace {

// The length prefix of a string of n characters, without the wide marker.
void WriteStringLength(CArchive& ar, uint64_t n)
{
    // 300 gives FF 2C 01. 65534 equals the wide marker, so it skips the WORD form and goes out as
    // FF, FFFF and a DWORD. The casts choose the operator and so the stored width.
    if (n < kLongLength) {
        ar << static_cast<BYTE>(n);
    } else if (n < kWideMarker) {
        ar << kLongLength << static_cast<WORD>(n);
    } else if (n < kDwordOverflow) {
        ar << kLongLength << kWordOverflow << static_cast<DWORD>(n);
    } else {
        ar << kLongLength << kWordOverflow << kDwordOverflow << static_cast<DWORD>(n)
           << static_cast<DWORD>(n >> 32);
    }
}

} // namespace

CArchive& CArchive::operator<<(const CString& v)
{
    CheckStoring();
    if (auto narrow = textcodec::Utf8ToWindows1252(v.str())) {
        WriteStringLength(*this, narrow->size());
        WriteExact(narrow->data(), narrow->size());
        return *this;
    }
    // Characters beyond Windows-1252 go out as UTF-16 behind the wide marker.
    std::u16string wide = textcodec::Utf8ToUtf16(v.str());
    *this << kLongLength << kWideMarker;
    // Counts UTF-16 units, not bytes or characters. A lone Greek capital omega is stored as FF FE
    // FF 01 A9 03.
    WriteStringLength(*this, wide.size());
    for (char16_t unit : wide)
        *this << static_cast<WORD>(unit);
    return *this;
}

uint64_t CArchive::ReadStringLength(bool& wide)
{
    // Mirrors WriteStringLength, widening the field each time its marker is met. After the wide
    // marker the length starts afresh from a single byte.
    wide = false;
    BYTE b;
    WORD w;
    *this >> b;
    if (b < kLongLength)
        return b;
    *this >> w;
    if (w == kWideMarker) {
        wide = true;
        *this >> b;
        if (b < kLongLength)
            return b;
        *this >> w;
    }
    if (w < kWordOverflow)
        return w;
    DWORD d;
    *this >> d;
    if (d < kDwordOverflow)
        return d;
    DWORD low, high;
    *this >> low >> high;
    // Lengths that need the upper half of the 64-bit form are refused.
    if (high != 0)
        Throw(CArchiveException::genericException);
    return low;
}

CArchive& CArchive::operator>>(CString& v)
{
    CheckLoading();
    bool wide = false;
    uint64_t n = ReadStringLength(wide);
    // A length beyond the end of the file is a cut-short file; nothing is
    // allocated for it.
    uint64_t bytes = wide ? 2 * n : n;
    // With n at most 0xFFFFFFFF, doubling it cannot overflow 64 bits.
    RequireBytes(bytes);
    std::string raw(static_cast<size_t>(bytes), '\0');
    ReadExact(raw.data(), raw.size());
    if (!wide) {
        v = CString(textcodec::Windows1252ToUtf8(raw));
        return *this;
    }
    std::u16string units(static_cast<size_t>(n), u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i]
            = static_cast<char16_t>(platform::ReadLE16(reinterpret_cast<const BYTE*>(raw.data()) + 2 * i));
    v = CString(textcodec::Utf16ToUtf8(units));
    return *this;
}

void CArchive::WriteString(const CString& line)
{
    std::string bytes = textcodec::EncodeTextFile(line.str());
    WriteExact(bytes.data(), bytes.size());
    *this << static_cast<BYTE>('\n');
}

bool CArchive::ReadString(CString& line)
{
    CheckLoading();
    std::string bytes;
    bool any = false;
    BYTE c;
    while (Read(&c, 1) == 1) {
        // Set before the line feed test, so an empty line returns true and differs from the end of
        // the file. A last line without a line feed is returned as well.
        any = true;
        if (c == '\n')
            break;
        bytes += static_cast<char>(c);
    }
    // A line ends at its line feed, with the carriage return of a pair before
    // it dropped; a carriage return anywhere else stays in the line, so no
    // value can end early and move the lines after it.
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = CString(textcodec::DecodeTextFile(bytes));
    return any;
}
