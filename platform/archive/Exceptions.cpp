// File and archive exceptions: causes and messages.
#include "platform/archive/Exceptions.h"

#include <cerrno>
#include <cstring>

CFileException::CFileException(int cause, int osError, const CString& fileName)
    : m_cause(cause)
    , m_lOsError(osError)
    , m_strFileName(fileName)
{
    // The message is built once, from whichever parts are present. ENOENT on a.wav gives "file
    // error 2 (No such file or directory): a.wav".
    m_message = "file error " + std::to_string(cause);
    if (osError != 0)
        m_message += std::string(" (") + std::strerror(osError) + ")";
    if (!fileName.IsEmpty())
        m_message += ": " + fileName.str();
}

// Several errno values share one cause, so the exact one survives only in m_lOsError. Values not
// listed, such as the EINVAL that CFile::Open reports for bad access bits, become
// genericException.
int CFileException::OsErrorToCause(int osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    case ESPIPE:
        return badSeek;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return sharingViolation;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(int osError, const CString& fileName)
{
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}

CArchiveException::CArchiveException(int cause, const CString& fileName)
    : m_cause(cause)
    , m_strFileName(fileName)
{
    // The cause is the index into this table, so its order must follow the Cause enum: 3 gives
    // "end of file". The range check below keeps other integers, such as 8, from reading outside
    // it.
    static const char* const kCauses[] = { "none", "generic error", "read-only archive", "end of file",
        "write-only archive", "bad index", "bad class", "bad schema" };
    m_message = "archive error: ";
    m_message += (cause >= none && cause <= badSchema) ? kCauses[cause] : "unknown";
    if (!fileName.IsEmpty())
        m_message += ": " + fileName.str();
}
