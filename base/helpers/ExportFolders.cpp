/*
 * Holds the single definition of each folder global the exports share.
 */
#include "base/helpers/ExportFolders.h"

CString BackupPath;
CString LanArchivePath;
CString WebArchivePath;
