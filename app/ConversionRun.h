#pragma once

#include "core/EncodingSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ConversionListModel;
class ConversionWorker;
class ProgressDialog;
class QTimer;
struct ConversionSummary;
struct RowResult;

namespace pocketreel {
class ListProgress;
struct ConversionJob;
} // namespace pocketreel

// Where a run's files go besides the outputs.
struct RunFolders {
    std::string tempFolder; // a RealMedia row's pre-pass file
    std::string traceFile;  // each row's command line
};

// One press of "Convert" after another: the rows a run converts (ConversionList's rule), the
// worker that converts them, the statuses it reports written into the list, and the progress
// window's gauge and caption while it runs. The UI thread never waits for a worker: a run
// whose cancelled worker is still ending its rows waits for it in the progress window, so two
// workers never write one output.
class ConversionRun : public QObject {
    Q_OBJECT

public:
    ConversionRun(ConversionListModel& list, RunFolders folders, QObject* parent = nullptr);
    // Running chains are ended first, so closing the program never waits for an encode.
    ~ConversionRun() override;

    void setProgressDialog(ProgressDialog* dialog);
    // How many rows convert at once: one a core (at most four) unless told otherwise.
    void setParallelRows(int rows) { m_parallelRows = rows; }

    // Converts what the list has not made yet while the progress window is shown; returns when
    // the window closes. False, and nothing converted, when the user cancelled the wait for an
    // earlier run's end.
    bool run(const pocketreel::EncodingSettings& settings);
    // True while a worker has not ended.
    bool isConverting() const;
    // "Cancel" in the progress window.
    void cancel();

signals:
    // The run has started the row with that key.
    void rowStarted(std::uint64_t key);
    // The whole run is over without a cancel; note: what the progress window and the desktop
    // tell.
    void finished(const QString& note);

private:
    bool waitForEarlierRun();
    void onRowStarted(int row);
    void onRowProgressed(int row, double rowFraction);
    void onRowFinished(int row, const RowResult& result);
    void onFinished(const ConversionSummary& summary);
    void showProgress();

    ConversionListModel& m_list;
    const RunFolders m_folders;
    ProgressDialog* m_progressDialog = nullptr;
    QTimer* m_progressTimer = nullptr;
    int m_parallelRows = 1;
    // The rows of the latest run, in the worker's order.
    std::vector<pocketreel::ConversionJob> m_jobs;
    std::unique_ptr<ConversionWorker> m_worker;
    // The latest run's gauge; none while a new run waits for a cancelled one to end.
    std::unique_ptr<pocketreel::ListProgress> m_progress;
    QElapsedTimer m_clock;
};
