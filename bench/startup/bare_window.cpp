// A bare Qt window program: one window with a label, shown centred.
#include <QApplication>
#include <QLabel>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("bare"));
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(775, 479);
    window.show();
    return app.exec();
}
