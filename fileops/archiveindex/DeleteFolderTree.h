// DeleteFolderTree: empties a folder tree, the delete the archive manager, the
// archive exporter and the backup share.
#pragma once

#include <string>

// Deletes every entry of `folder` matching `pattern` ("*.*" or "*": all; else
// a shell pattern), emptying and removing sub-folders on the way. A link is
// removed as a link: its target is never entered nor touched, and `folder`
// itself is never entered through one. Each item that cannot go is reported
// in a message box. 0 when the folder cannot be listed, else 1 (also when
// single items failed).
int DeleteFolderTree(const std::string& folder, const std::string& pattern);
