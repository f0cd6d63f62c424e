// A frameless 831 x 601 Qt Widgets window with one line of text, nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(831, 601);
    window.setWindowTitle(QStringLiteral("bare window"));
    // Text, so that the benchmark can tell a painted window from an empty one.
    QLabel text(QStringLiteral("砚川加密"), &window);
    text.setGeometry(24, 0, 200, 24);
    window.show();
    return app.exec();
}
