#pragma once
// Corvello's windows created as its start-up routine creates them, on drives of the test's own:
// c (the start folder c/start), d, e (a CD drive without a disc), f (a network share), g (removable).
#include "Project7.h"
#include "Unit11.h"
#include "Unit14.h"
#include "Unit7.h"
#include "Unit8.h"
#include "support/AppFixture.h"
#include "support/FakeDriveTable.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class CorvelloTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"c/start/sub1", "c/start/sub2", "c/start/.hidden", "d/dsub", "e", "f", "g"})
            ASSERT_TRUE(QDir().mkpath(Path(folder)));
        for (const char* file : {"c/start/A.rtf", "c/start/b.txt", "c/start/c.TXT", "c/start/.secret.txt",
                                 "c/start/sub1/inner.txt", "d/x.rtf"})
            Write(file, "{\\rtf1 text}");
        drives.Add(Path("c"), DriveInfo::Fixed, true, QStringLiteral("SYSTEM"))
            .Add(Path("d"), DriveInfo::Fixed, true, QStringLiteral("DATA"))
            .Add(Path("e"), DriveInfo::CdRom, false, QStringLiteral("DISC"))
            .Add(Path("f"), DriveInfo::Network, true, QStringLiteral("//server/share"))
            .Add(Path("g"), DriveInfo::Removable, true);
        savedFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Path("c/start")));
        Application->SetTitle(QStringLiteral("Corvello 3.1+"));
        Application->SetHelpFile(QStringLiteral("Crvl3.hlp"));
        Application->CreateForm(Form7);
        Application->CreateForm(AboutBox1);
        Application->CreateForm(Form11);
        Application->CreateForm(howto);
        Form7->SetVisible(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form7->Widget()));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        QDir::setCurrent(savedFolder);
    }

    QString Path(const QString& relative) const { return root.path() + u'/' + relative; }
    // A path under the test's folder as "/c/start".
    QString Rel(const QString& path) const
    {
        return path.startsWith(root.path()) ? path.mid(root.path().size()) : path;
    }
    QString Cwd() const { return Rel(QDir::currentPath()); }
    void Write(const QString& relative, const QByteArray& data)
    {
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QTemporaryDir root;
    FakeDriveTable drives;
    const ScopedServices installed{{.drives = &drives}};
    QString savedFolder;
};

// Start-up as the program runs it, in a folder of the test's own on a drive of its own.
class CorvelloStartUpTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(root.isValid());
        drives.Add(root.path());
        saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root.path()));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        QDir::setCurrent(saved);
    }
    // Runs the start-up routine; `check` runs once the message loop is going, then the program ends.
    void Start(const std::function<void()>& check)
    {
        bool checked = false;
        QTimer::singleShot(0, [&] {
            checked = true;
            check();
            Application->Terminate();
        });
        Project7();
        EXPECT_TRUE(checked);
    }
    QTemporaryDir root;
    FakeDriveTable drives;
    const ScopedServices installed{{.drives = &drives}};
    QString saved;
};

// What the user does to the browser, as the widgets receive it.
inline void UserPicks(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline QPoint RowCenter(QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

inline int RowOf(QAbstractItemView* view, const QString& text)
{
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, 0).data().toString() == text)
            return row;
    return -1;
}

inline QStringList Entries(const QAbstractItemView* view)
{
    QStringList out;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        out << view->model()->index(row, 0).data().toString();
    return out;
}

// Logs the events of the window's components, each with a note of the moment, before the handler runs.
class EventLog {
public:
    explicit EventLog(std::function<QString()> note) : note_(std::move(note)) { }
    void Watch(TNotifyEvent& event, const QString& name)
    {
        spies_.push_back(std::make_unique<Spy>(Spy{this, name, event}));
        event = TNotifyEvent(spies_.back().get(), &Spy::Fire);
    }
    QStringList entries;

private:
    struct Spy {
        EventLog* log;
        QString name;
        TNotifyEvent inner;
        void Fire(TObject* sender)
        {
            log->entries << (name + u' ' + log->note_()).trimmed();
            if (inner)
                inner(sender);
        }
    };
    std::function<QString()> note_;
    std::vector<std::unique_ptr<Spy>> spies_;
};
