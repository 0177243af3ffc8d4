/*
 * Opens the production font dialog on the start font, then 300 ms later saves a grab of the active
 * modal widget as a PNG file and closes it.
 */
#include "support/AppFixture.h"
#include "vcl/PrintDialogs.h"
#include <QApplication>
#include <QFontDialog>
#include <QTimer>
TEST(Shot, FontDialog)
{
    EnsureQApplication();
    InstallFontSubstitutes();
    QTimer::singleShot(300, [] {
        auto* d = QApplication::activeModalWidget();
        d->grab().save("/tmp/fontdialog.png");
        d->close();
    });
    TFont start(QStringLiteral("MS Sans Serif"), -11, 0, clWindowText);
    TFont chosen(start);
    ProductionDialogHost()->ExecuteFont(start, chosen);
}
