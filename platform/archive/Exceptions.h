// The exceptions of files and archives: CException, CFileException (with the
// operating-system error and the file's path) and CArchiveException.
#pragma once

#include <exception>
#include <string>

#include "platform/text/CString.h"

class CException : public std::exception {
public:
    // The pointer refers to m_message, so it is valid only while the exception object lives and
    // its message is unchanged.
    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    std::string m_message;
};

class CFileException : public CException {
public:
    // The number itself appears in the message (diskFull reads "file error 13"), so inserting a
    // value shifts the numbers after it.
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(int cause = none, int osError = 0, const CString& fileName = CString());

    // The cause that an errno value stands for.
    static int OsErrorToCause(int osError);
    [[noreturn]] static void ThrowOsError(int osError, const CString& fileName);

    // The cause and the system error are stored independently: CFile::Seek passes badSeek with
    // whatever errno lseek left.
    int m_cause;
    int m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    // These values index the text table in the constructor, so both must change together.
    enum Cause {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    CArchiveException(int cause = none, const CString& fileName = CString());

    int m_cause;
    CString m_strFileName;
};
