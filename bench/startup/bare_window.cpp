// The yardstick of the start-up bench: the smallest Qt Widgets program with a window, a
// QMainWindow holding one label.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Velora Desktop")));
    window.resize(1280, 800);
    window.show();
    return application.exec();
}
