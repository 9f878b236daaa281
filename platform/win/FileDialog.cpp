// File and folder dialogs: the filter translation and the modal run.
#include "platform/win/FileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QStringList>
#include <QTreeView>

#include <algorithm>

#include "platform/win/DialogPlace.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"

namespace platform {
namespace {

// Turns a request for a file or folder into a ModalRequest, lets RunModal have it answered, and
// maps the answer to a path or a cancel. The bar-separated filter is cut up here and joined again
// in Qt's form by QtFilterFromPairs; that one text goes into the modal request and is later split
// at ";;" for the real dialog. The QFileDialog is built, shown and deleted inside the function
// given to RunModal.
std::vector<std::string> SplitBars(const std::string& s)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : s) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // A last part without a closing bar still counts: "A|*.a" gives "A" and "*.a".
    if (!part.empty())
        parts.push_back(part);
    // The closing "||" leaves an empty part: "A|*.a||" is cut into "A", "*.a" and "", and the last
    // is dropped. Empty parts in the middle stay, since labels and patterns are told apart by
    // position alone.
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    return parts;
}

const char* KindName(FileDialogRequest::Kind kind)
{
    return kind == FileDialogRequest::Open ? "FileOpen" : kind == FileDialogRequest::Save ? "FileSave" : "Folder";
}

// Wide enough for the file list's size, type and date in full: those columns
// take their contents' width once the folder is read, the name the rest.
void ShowEveryColumn(QFileDialog& dialog)
{
    // Only ever widens: a dialog already wider than 760 keeps its width.
    dialog.resize(std::max(dialog.width(), 760), dialog.height());
    // Both are looked up among the dialog's children; when either is missing, only the width has
    // changed.
    auto* view = dialog.findChild<QTreeView*>("treeView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Runs again for each folder read, as the contents' widths differ. The view is the
    // connection's context, so the call ends with it. Column 0 is left out because it stretches.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        for (int column = 1; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    });
}

std::string DefaultTitle(FileDialogRequest::Kind kind)
{
    return kind == FileDialogRequest::Open ? "Open" : kind == FileDialogRequest::Save ? "Save As" : "Select Folder";
}

} // namespace

std::string QtFilterFromPairs(const std::string& pairs)
{
    const std::vector<std::string> parts = SplitBars(pairs);
    std::string out;
    // Steps by whole pairs; a label left at the end without patterns is skipped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        // Qt separates the patterns of one filter by spaces, so "*.wav;*.au" becomes "*.wav *.au".
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        std::string entry = parts[i];
        // Qt reads the patterns from the last parentheses of the label: a label
        // that ends in its own list of patterns gets the real ones in its place,
        // any other label gets them added.
        const size_t open = entry.rfind('(');
        // "All (*.wav, *.au)" with "*.wav;*.au" gives "All (*.wav *.au)"; "Text" with "*.txt"
        // gives "Text (*.txt)".
        if (entry.ends_with(")") && open != std::string::npos)
            entry = entry.substr(0, open) + "(" + patterns + ")";
        else
            entry += " (" + patterns + ")";
        if (!out.empty())
            out += ";;";
        out += entry;
    }
    return out;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request, QWidget* owner)
{
    ModalRequest modal;
    modal.kind = KindName(request.kind);
    modal.title = request.title.empty() ? DefaultTitle(request.kind) : request.title;
    modal.text = QtFilterFromPairs(request.filter);
    modal.folder = request.startFolder;
    // The function borrows modal, request and owner by reference, so it may run only while this
    // call is active.
    const ModalAnswer answer = RunModal(modal, [&]() {
        // Watched: it goes with its owner when the owner is destroyed while it is open.
        QPointer<QFileDialog> shown = new QFileDialog(
            win::OwnerWindow(owner), QString::fromStdString(modal.title), QString::fromStdString(request.startFolder));
        QFileDialog& dialog = *shown;
        if (request.kind == FileDialogRequest::Folder) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else {
            // The order of the pairs is kept, so filterIndex 2 is filters[1]. An index outside the
            // list leaves Qt's own choice.
            const QStringList filters = QString::fromStdString(modal.text).split(";;", Qt::SkipEmptyParts);
            dialog.setNameFilters(filters);
            if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
                dialog.selectNameFilter(filters[request.filterIndex - 1]);
            dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
            dialog.setAcceptMode(
                request.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // AnyFile lets a save name a file that does not exist yet; opening insists on one that
            // does.
            dialog.setFileMode(
                request.kind == FileDialogRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            if (!request.overwritePrompt)
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
            if (!request.fileName.empty())
                dialog.selectFile(QString::fromStdString(request.fileName));
        }
        ShowEveryColumn(dialog);
        // Comes after the widening, because the placement takes half the width off the owner's
        // centre: 380 for a width of 760.
        win::PlaceOverOwner(&dialog, dialog.width(), dialog.height());
        const int result = dialog.exec();
        // exec runs an event loop in which the owner can be destroyed and take the dialog along.
        // The pointer is then null and `dialog` must not be touched, so this counts as a cancel.
        if (!shown)
            return ModalAnswer { IDCANCEL, {} };
        // Copied out before the dialog is deleted.
        const QStringList chosen = shown->selectedFiles();
        delete shown.data();
        if (result != QDialog::Accepted || chosen.isEmpty())
            return ModalAnswer { IDCANCEL, {} };
        return ModalAnswer { IDOK, chosen.front().toStdString() };
    });
    // Any result but IDOK gives the default: ok false and an empty path.
    if (answer.result != IDOK)
        return {};
    return { true, answer.text };
}

} // namespace platform
