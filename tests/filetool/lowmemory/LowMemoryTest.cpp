// Corvello with little address space left: a load or an event that cannot get its memory ends
// with "Out of memory" in the Error box, and the program goes on with what it had.
#include "../CorvelloFixture.h"
#include "support/PrintReadback.h"
#include "system/SysUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <sys/resource.h>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

qint64 AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Qt's own work on an event: here it asks for more than is left.
class Greedy : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        std::vector<char> buffer(size_t(1) << 30);
        buffer.back() = 1;
        return true;
    }
};

class Counter : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++delivered;
        return true;
    }
    int delivered = 0;
};

class LowMemoryChild : public CorvelloTest {
protected:
    static void SetUpTestSuite()
    {
        // The programs' own Qt application object, as RunProgram makes it.
        static int argc = 1;
        static char name[] = "corvello";
        static char* argv[] = {name, nullptr};
        if (!qApp)
            new QtApplication(argc, argv);
    }
};

}  // namespace

TEST_F(LowMemoryChild, DISABLED_LoadAndEventsThatRunOutSayOutOfMemoryAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<QtApplication*>(qApp), nullptr);
    const QString big = Path("c/start/big.txt");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArrayLiteral("The quick brown fox jumps over the lazy dog\r\n");
        const QByteArray block = line.repeated(1 << 16);
        for (qint64 written = 0; written < (qint64(160) << 20); written += block.size())
            ASSERT_EQ(file.write(block), block.size());
    }
    Form7->RichEdit1->SetText(QStringLiteral("unsaved"));

    const qint64 inUse = AddressSpaceInUse();
    ASSERT_GT(inUse, 0);
    const rlimit limit{rlim_t(inUse + (qint64(96) << 20)), RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);

    dialogs.Accept(big);
    Form7->N3->Click();
    EXPECT_EQ(errors.Texts(), QStringList{"Out of memory."});
    EXPECT_EQ(Form7->RichEdit1->PlainText(), QStringLiteral("unsaved"));

    errors.shown.clear();
    Greedy greedy;
    Counter after;
    QCoreApplication::postEvent(&greedy, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&after, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(errors.Texts(), QStringList{"Out of memory."});
    EXPECT_EQ(after.delivered, 1) << "the loop goes on";

    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &none);
}

TEST(CorvelloLowMemory, LoadAndEventsThatRunOutSayOutOfMemoryAndTheProgramGoesOn)
{
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
    const ChildRun child = RunChildTest(QStringLiteral("LowMemoryChild.*"), QProcessEnvironment());
    EXPECT_TRUE(child.Passed()) << child.output.toStdString();
}
