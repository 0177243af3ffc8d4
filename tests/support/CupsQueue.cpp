#include "support/CupsQueue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int waitMs = 60000;

bool runTool(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(waitMs))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString stringAttr(ipp_t* response, const char* name)
{
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* v = a ? ippGetString(a, 0, nullptr) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

int intAttr(ipp_t* response, const char* name, int fallback)
{
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return a ? ippGetInteger(a, 0) : fallback;
}

void pollPause()
{
    QThread::msleep(50);
}

}  // namespace

QString CupsNoSchedulerReason()
{
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cupsLastError();
    ippDelete(response);
    // "not found" only says there is no default: the scheduler answered.
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND)
        return {};
    return QStringLiteral("no CUPS scheduler answers at %1 (%2); start it with scripts/services")
        .arg(QString::fromUtf8(cupsServer()), QString::fromUtf8(cupsLastErrorString()));
}

QString CupsDefaultDestination()
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    const QString name = dest ? QString::fromUtf8(dest->name) : QString();
    cupsFreeDests(dest ? 1 : 0, dest);
    return name;
}

bool CupsQueueExists(const QString& name)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    cupsFreeDests(dest ? 1 : 0, dest);
    return dest != nullptr;
}

CupsJob CupsJobAttributes(int id)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(id).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    CupsJob job;
    if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        job.id = id;
        const QString printerUri = stringAttr(response, "job-printer-uri");
        job.queue = printerUri.mid(printerUri.lastIndexOf(QLatin1Char('/')) + 1);
        job.name = stringAttr(response, "job-name");
        job.user = stringAttr(response, "job-originating-user-name");
        job.state = intAttr(response, "job-state", 0);
        job.copies = intAttr(response, "copies", 1);
        ipp_attribute_t* collate = ippFindAttribute(response, "Collate", IPP_TAG_BOOLEAN);
        job.collate = collate && ippGetBoolean(collate, 0);
        job.media = stringAttr(response, "media");
        job.spoolFile = QStringLiteral("/var/spool/cups/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
    }
    ippDelete(response);
    return job;
}

int CupsLastJobId(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < n; ++i)
        last = std::max(last, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return last;
}

CupsJob CupsWaitForJob(const QString& queue, int after)
{
    QDeadlineTimer deadline(waitMs);
    int id = 0;
    while ((id = CupsLastJobId(queue)) <= after) {
        if (deadline.hasExpired())
            return {};
        pollPause();
    }
    CupsJob job;
    while ((job = CupsJobAttributes(id)).state < IPP_JSTATE_STOPPED && !deadline.hasExpired())
        pollPause();
    return job;
}

CupsJob CupsCapture(const QString& queue, const std::function<void()>& print)
{
    const int before = CupsLastJobId(queue);
    print();
    return CupsWaitForJob(queue, before);
}

QString CupsPdfOutputFile(const CupsJob& job)
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    if (conf.open(QIODevice::ReadOnly)) {
        static const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S+)\\s*$"),
                                                QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = outLine.match(QString::fromLocal8Bit(conf.readAll()));
        if (m.hasMatch())
            out = m.captured(1);
    }
    const QByteArray user = job.user.toLocal8Bit();
    const passwd* pw = getpwnam(user.constData());
    out.replace(QStringLiteral("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QString());
    out.replace(QStringLiteral("${USER}"), job.user);
    // cups-pdf labels every untitled job with its id.
    QDeadlineTimer deadline(waitMs);
    const QString pattern = QStringLiteral("*job_%1*.pdf").arg(job.id);
    do {
        const QStringList found = QDir(out).entryList({pattern}, QDir::Files);
        if (!found.isEmpty())
            return QDir(out).filePath(found.first());
        pollPause();
    } while (!deadline.hasExpired());
    return {};
}

CupsTempQueue::CupsTempQueue()
{
    static int serial = 0;
    name_ = QStringLiteral("suite-tmp-%1-%2").arg(getpid()).arg(++serial);
    ok_ = runTool(QStringLiteral("lpadmin"), {"-p", name_, "-v", "file:///dev/null", "-E"});
}

CupsTempQueue::~CupsTempQueue()
{
    Remove();
}

void CupsTempQueue::Remove()
{
    if (ok_)
        runTool(QStringLiteral("lpadmin"), {"-x", name_});
    ok_ = false;
}

bool CupsTempQueue::SetAccepting(bool accepting)
{
    return ok_ && runTool(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {name_});
}
