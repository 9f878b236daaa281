// CArchive: writes and reads the stored records field by field, in the fixed
// little-endian encoding that files of the Windows program use, through a
// 4096-byte buffer over a CFile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/archive/CFile.h"
#include "platform/archive/Exceptions.h"
#include "platform/archive/WinTypes.h"
#include "platform/text/CString.h"

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };
    static constexpr int kBufferSize = 4096;

    // The archive works from the file's current position. Loading and storing
    // never mix: the wrong direction throws readOnly or writeOnly.
    CArchive(CFile* file, UINT mode, int bufferSize = kBufferSize);
    // An archive destroyed without Close() writes nothing more to its file.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }

    // Storing: writes what is buffered. Loading: moves the file back to just
    // after the last byte taken, so the file can be read on from there.
    void Close();
    void Abort();
    void Flush();

    // Raw bytes. Read gives fewer than asked only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(int v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(const char* v) { return *this << CString(v); }
    // No implicit widening or narrowing: these have no stored form.
    CArchive& operator<<(bool) = delete;
    CArchive& operator<<(char) = delete;
    CArchive& operator<<(signed char) = delete;
    CArchive& operator<<(short) = delete;
    CArchive& operator<<(long) = delete;
    CArchive& operator<<(unsigned long) = delete;
    CArchive& operator<<(long long) = delete;
    CArchive& operator<<(unsigned long long) = delete;

    // Each throws CArchiveException endOfFile when the bytes are not all there.
    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& v);

    // Element count of an array: a WORD, or WORD 0xFFFF and a DWORD.
    void WriteCount(uint64_t count);
    DWORD ReadCount();

    // A text line: the characters, then a line feed.
    void WriteString(const CString& line);
    // Reads up to a line feed (a carriage return just before it dropped; one
    // elsewhere stays in the line). False when no character was left.
    bool ReadString(CString& line);

    // Bytes between the archive's position and the end of the file.
    uint64_t BytesLeft();
    // Throws endOfFile unless `count` more bytes are there; used before
    // anything is allocated for a length or count read from the file.
    void RequireBytes(uint64_t count);

private:
    void CheckLoading();
    void CheckStoring();
    void ReadExact(void* buffer, size_t count);
    void WriteExact(const void* buffer, size_t count);
    bool FillBuffer();
    uint64_t ReadStringLength(bool& wide);
    [[noreturn]] void Throw(int cause) const;

    CFile* m_file;
    bool m_loading;
    bool m_closed = false;
    std::vector<BYTE> m_buffer;
    size_t m_cur = 0; // next byte to read or write
    size_t m_max = 0; // loading: end of the valid bytes
};
