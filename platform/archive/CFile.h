// CFile: an unbuffered binary file over a POSIX descriptor. Failures throw
// CFileException, except Open, which reports through its error record.
#pragma once

#include <cstdint>

#include "platform/archive/Exceptions.h"
#include "platform/archive/WinTypes.h"
#include "platform/text/CString.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Sharing modes have no counterpart here; they are accepted and ignored.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate creates the file or truncates it (unless modeNoTruncate). A
    // folder is refused with accessDenied. Descriptors are never inherited.
    virtual bool Open(const CString& path, UINT flags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without reporting any error.
    void Abort();
    bool IsOpen() const { return m_fd >= 0; }

    // Fewer bytes than asked only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes every byte or throws (diskFull when the disk is full).
    virtual void Write(const void* buffer, UINT count);
    virtual uint64_t Seek(int64_t offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    virtual uint64_t GetPosition() const;
    // Makes what was written durable on the disk.
    virtual void Flush();

    const CString& GetFilePath() const { return m_path; }

protected:
    [[noreturn]] void ThrowErrno(int osError) const;

    int m_fd = -1;
    CString m_path;
};
