// A bare Qt window: the floor the program's start-up is measured against.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("bare");
    window.resize(788, 566);
    window.show();
    return QApplication::exec();
}
