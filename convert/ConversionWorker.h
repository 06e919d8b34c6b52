#pragma once

#include "ConversionJob.h"
#include "EncodingSettings.h"
#include "StopRequestable.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Everything a conversion needs, handed over at "Convert": the worker reads nothing else.
struct ConversionPlan {
    std::vector<pocketreel::ConversionJob> rows; // in conversion order
    pocketreel::EncodingSettings settings;
    std::string tempFolder; // where a RealMedia row's pre-pass writes temp.avi
    std::string traceFile;  // receives each row's command line
};

// How one row ended.
struct RowResult {
    enum Outcome { Done, Failed, Aborted };
    Outcome outcome = Done;
    std::string reason; // why a failed row failed, in words for the user

    // The row's status as the list shows it.
    std::string statusText() const;
};

// The end of a whole list that was not cancelled.
struct ConversionSummary {
    int rowCount = 0;
    std::vector<std::string> failedNames; // the failed rows' source file names, in order
};

Q_DECLARE_METATYPE(RowResult)
Q_DECLARE_METATYPE(ConversionSummary)

// Converts the rows of a plan one after the other on a thread of its own. It owns no widget
// and reads no window: it reports through its signals, which reach the windows queued on
// their own thread, in the order it sends them.
class ConversionWorker : public QObject, public pocketreel::StopRequestable {
    Q_OBJECT

public:
    explicit ConversionWorker(QObject* parent = nullptr);
    // Waits for the thread; a running chain goes on unless cancel() came first.
    ~ConversionWorker() override;
    ConversionWorker(const ConversionWorker&) = delete;
    ConversionWorker& operator=(const ConversionWorker&) = delete;

    void start(ConversionPlan plan);
    // Ends the running chain at once and converts no further row; the row is reported as
    // aborted and finished() is not sent.
    void cancel();
    bool isFinished() const;
    // Returns when the thread has ended.
    void wait();

    void RequestStop() override;
    bool StopRequested() const override;

signals:
    void rowStarted(int row);
    void rowFinished(int row, const RowResult& result);
    void finished(const ConversionSummary& summary);

private:
    void run(const ConversionPlan& plan);
    RowResult convertRow(const ConversionPlan& plan, const pocketreel::ConversionJob& row);

    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
