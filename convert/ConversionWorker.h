#pragma once

#include "core/CompletionMessage.h"
#include "core/ConversionJob.h"
#include "core/ConversionList.h"
#include "core/EncodingSettings.h"
#include "platform/ProcessRunner.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Everything a conversion needs, handed over at "Convert": the worker reads nothing else.
struct ConversionPlan {
    std::vector<pocketreel::ConversionJob> rows; // the rows to convert, in list order
    pocketreel::EncodingSettings settings;
    std::string tempFolder; // where a RealMedia row's pre-pass writes this program's temp file
    std::string traceFile;  // receives each row's command line, and a failed row's reason
    int parallelRows = 1;   // how many rows may convert at once
};

// How many rows convert at once here: one a core, at most four. Rows side by side keep the
// cores busier than one encoder spread over them (its sound, muxing and start-up run on one
// core), and more rows than cores would only make each slower.
int ParallelRowsForThisMachine();

// How many threads each row's encoder may keep busy when up to parallelRows of rowCount rows
// run at once: the cores shared among them, at least one; 0 (the encoder's own choice, which
// is every core) when one row runs at a time. An encoder such as libx264 spreads itself over
// every core, so rows side by side would otherwise keep more threads busy than there are
// cores and spend their time in each other's way.
int EncoderThreadsPerRow(int parallelRows, int rowCount, int cores);

// How one row ended: Done, Failed or Cancelled.
struct RowResult {
    pocketreel::RowStatus outcome = pocketreel::RowStatus::Done;
    std::string reason; // why a failed row failed, in words for the user
};

// The end of a whole list that was not cancelled.
struct ConversionSummary {
    int rowCount = 0;
    std::vector<pocketreel::FailedFile> failures; // in list order
};

Q_DECLARE_METATYPE(RowResult)
Q_DECLARE_METATYPE(ConversionSummary)

// Converts the rows of a plan, up to plan.parallelRows at once, each row's chain of encoder
// steps in a process group of its own. Rows start in list order; two RealMedia rows never
// run at once, as their pre-passes share this program's temporary file. The worker owns no widget
// and reads no window: it reports through its signals, which reach the windows queued on their own
// thread, each row's in the order it sends them. Rows are counted in the plan's order. It needs
// no window: a QCoreApplication's thread can take its signals as well.
class ConversionWorker : public QObject {
    Q_OBJECT

public:
    explicit ConversionWorker(QObject* parent = nullptr);
    // Waits for the rows; running chains go on unless cancel() came first.
    ~ConversionWorker() override;
    ConversionWorker(const ConversionWorker&) = delete;
    ConversionWorker& operator=(const ConversionWorker&) = delete;

    void start(ConversionPlan plan);
    // Ends every running chain at once and starts no further row; the running rows are
    // reported as cancelled, with nothing of theirs left at their output names, and finished()
    // is not sent.
    void cancel();
    bool isFinished() const;
    // Returns when every row's thread has ended.
    void wait();

signals:
    void rowStarted(int row);
    // rowFraction: 0..1 of the row's own work, rising.
    void rowProgressed(int row, double rowFraction);
    void rowFinished(int row, const RowResult& result);
    void finished(const ConversionSummary& summary);
    // The worker's last word, also after a cancel: every row's thread has ended, and nothing
    // of theirs is written any more.
    void ended();

private:
    void run();
    // The next row that may start now, or -1.
    int nextRowToStart() const;
    void convertRow(int row);
    RowResult runRow(int row);
    void writeTrace(const std::string& text);

    ConversionPlan m_plan;
    pocketreel::ConversionStop m_stop;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;

    // Guarded by m_mutex: which rows have started, which run, and what ended.
    mutable std::mutex m_mutex;
    std::condition_variable m_rowEnded;
    std::vector<bool> m_started;
    std::vector<bool> m_running;
    std::vector<RowResult> m_results;
    std::vector<std::thread> m_rowThreads;
    std::mutex m_traceMutex;
};
