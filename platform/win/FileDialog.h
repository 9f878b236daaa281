// File and folder dialogs through the modal service: Open, Save and folder
// choice with filters written as "Label|*.a;*.b|...||" pairs, a start folder,
// a file name, a default extension and a filter index from 1. Cancel is told
// apart from OK. In a test the modal script answers: the request's kind is
// "FileOpen", "FileSave" or "Folder", its title the dialog's title and its text
// the filter as Qt takes it; the answer is IDOK with the chosen path as its
// text, or IDCANCEL.
#pragma once

#include <string>

class QWidget;

namespace platform {

struct FileDialogRequest {
    enum Kind { Open, Save, Folder };
    Kind kind = Open;
    std::string title; // empty: "Open", "Save As" or "Select Folder"
    std::string filter; // "Label|patterns|Label|patterns||"
    int filterIndex = 1;
    std::string defaultExtension; // without the dot; empty for none
    std::string startFolder;
    std::string fileName;
    bool overwritePrompt = false;
};

struct FileDialogResult {
    bool ok = false; // false: cancelled
    std::string path;
};

// "AU Files (*.au)|*.au|All (*.wav, *.au)|*.wav;*.au||" becomes
// "AU Files (*.au);;All (*.wav, *.au) (*.wav *.au)".
std::string QtFilterFromPairs(const std::string& pairs);

FileDialogResult RunFileDialog(const FileDialogRequest& request, QWidget* owner);

} // namespace platform
