// The program's entry: the Qt application on the X display (or the platform
// QT_QPA_PLATFORM names), the program object, and the end of the session
// turned into Exit.
#include "platform/sys/SessionEndSignals.h"
#include "shell/app/CKelmAp1App.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdlib>

CKelmAp1App theApp;

int main(int argc, char** argv)
{
    // Exact placement of the main window and its panels needs X11: under an X
    // display (XWayland too) Qt is asked for xcb unless told otherwise.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") != nullptr)
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tamberlyn");
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    for (const QString& argument : arguments)
        theApp.m_arguments.push_back(argument.toStdString());
    theApp.m_programPath = QApplication::applicationFilePath().toStdString();

    sys::SessionEndSignals sessionEnd([](int) { theApp.OnSessionEnd(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
        theApp.OnSessionEnd();
    });
    return theApp.Run();
}
