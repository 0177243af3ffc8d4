#pragma once
// Print tests against the real CUPS scheduler.
//
// A test prints to a raw queue of its own (CupsTempQueue, onto /dev/null), so that tests running
// in parallel never see each other's jobs, and reads back the very document that was handed to
// CUPS from its spool (the scheduler keeps job files: scripts/services). Typical use:
//
//     if (QString why = CupsNoSchedulerReason(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
//     CupsTempQueue queue;               // then choose queue.Name() as the printer
//     CupsJob job = queue.Capture([&] { ...print... });
//     QString text = PdfText(job.spoolFile);
#include <QString>

#include <functional>

// Empty when a scheduler answers; otherwise why print tests cannot run.
QString CupsNoSchedulerReason();

// The scheduler's default destination, empty when there is none.
QString CupsDefaultDestination();

bool CupsQueueExists(const QString& name);

constexpr int CupsJobCompleted = 9;  // IPP job state

struct CupsJob {
    int id = 0;  // 0: no job came
    QString queue;
    QString name;
    QString user;
    int state = 0;  // IPP job state: 7 canceled, 8 aborted, 9 completed
    int copies = 1;
    bool collate = false;
    QString media;
    QString spoolFile;  // the document as handed over: /var/spool/cups/d<id>-001
};

// The job's attributes as the scheduler reports them; id 0 when it does not know the job.
CupsJob CupsJobAttributes(int id);

// The highest job id the queue has seen (any state), 0 before its first job.
int CupsLastJobId(const QString& queue);

// Waits until the queue has a job newer than `after` and the scheduler is done with it;
// returns it, or a job with id 0 when none comes.
CupsJob CupsWaitForJob(const QString& queue, int after);

// Runs `print`, which hands one job to `queue`, and returns that job once it is done.
CupsJob CupsCapture(const QString& queue, const std::function<void()>& print);

// The file that the cups-pdf backend made of a finished job on a cups-pdf queue; empty if none.
QString CupsPdfOutputFile(const CupsJob& job);

// A raw queue onto /dev/null, named suite-tmp-<pid>-<n>, deleted with the object.
class CupsTempQueue {
public:
    CupsTempQueue();
    ~CupsTempQueue();
    CupsTempQueue(const CupsTempQueue&) = delete;
    CupsTempQueue& operator=(const CupsTempQueue&) = delete;

    const QString& Name() const { return name_; }
    bool Ok() const { return ok_; }
    // Deletes the queue now (lpadmin -x), as a user's administrator might.
    void Remove();
    // Makes the queue refuse new jobs (cupsreject) or take them again (cupsaccept).
    bool SetAccepting(bool accepting);
    CupsJob Capture(const std::function<void()>& print) const { return CupsCapture(name_, print); }

private:
    QString name_;
    bool ok_ = false;
};
