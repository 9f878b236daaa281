// Message boxes on Qt.
#include "platform/win/MessageBox.h"

#include "platform/win/ModalService.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <cstdio>

namespace platform {
namespace {

// What a box answers when it cannot be shown (no window system): the safe choice.
int NoWindowAnswer(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int ShowQtBox(QWidget* owner, const std::string& text, const std::string& title, unsigned flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MB_YESNOCANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    default:
        break;
    }
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons, owner);
    box.setWindowModality(owner && !(flags & MB_TASKMODAL) ? Qt::WindowModal : Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    }
}

} // namespace

int MessageBox(QWidget* owner, const std::string& text, const std::string& title, unsigned flags)
{
    ModalRequest request { "MessageBox", title, text, flags };
    return RunModal(request, [&]() -> ModalAnswer {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) {
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
            return { NoWindowAnswer(flags), {} };
        }
        if (QThread::currentThread() == app->thread())
            return { ShowQtBox(owner, text, title, flags), {} };
        int result = NoWindowAnswer(flags);
        QMetaObject::invokeMethod(
            app, [&] { result = ShowQtBox(owner, text, title, flags); }, Qt::BlockingQueuedConnection);
        return { result, {} };
    }).result;
}

} // namespace platform
