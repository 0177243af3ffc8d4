// winhelp: tells the user that a help file cannot be found, in a box of its own, and ends when
// the box is closed. Arguments: the file name as the program gave it, the path looked at.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString file = args.value(1);
    const QString path = args.value(2, file);

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Help"),
                    QStringLiteral("Cannot find the %1 file.\n\nIt is not in the folder %2. "
                                   "Copy the help file there, or ask the makers of the program for it.")
                        .arg(file, QFileInfo(path).absolutePath()),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::NonModal);
    QObject::connect(&box, &QMessageBox::finished, &app, &QApplication::quit);
    box.show();
    return app.exec();
}
