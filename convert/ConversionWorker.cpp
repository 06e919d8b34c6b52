#include "convert/ConversionWorker.h"

#include "EncoderTools.h"
#include "FileText.h"
#include "Folders.h"
#include "Paths.h"
#include "ProcessRunner.h"
#include "RowCommand.h"

std::string RowResult::statusText() const {
    switch (outcome) {
    case Failed:
        return "Failed";
    case Aborted:
        return "Abort";
    case Done:
        break;
    }
    return "Done";
}

ConversionWorker::ConversionWorker(QObject* parent) : QObject(parent) {
    qRegisterMetaType<RowResult>();
    qRegisterMetaType<ConversionSummary>();
}

ConversionWorker::~ConversionWorker() {
    wait();
}

void ConversionWorker::start(ConversionPlan plan) {
    m_thread = std::thread([this, plan = std::move(plan)] {
        run(plan);
        m_finished = true;
    });
}

void ConversionWorker::cancel() {
    pocketreel::CancelConversion(this);
}

bool ConversionWorker::isFinished() const {
    return m_finished;
}

void ConversionWorker::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

void ConversionWorker::RequestStop() {
    m_stopRequested = true;
}

bool ConversionWorker::StopRequested() const {
    return m_stopRequested;
}

void ConversionWorker::run(const ConversionPlan& plan) {
    ConversionSummary summary;
    for (const pocketreel::ConversionJob& row : plan.rows) {
        const int index = summary.rowCount++;
        emit rowStarted(index);
        const RowResult result = convertRow(plan, row);
        if (result.outcome == RowResult::Failed)
            summary.failedNames.push_back(pocketreel::FileNameTail(row.Source));
        emit rowFinished(index, result);
        if (StopRequested())
            return;
    }
    emit finished(summary);
}

RowResult ConversionWorker::convertRow(const ConversionPlan& plan,
                                       const pocketreel::ConversionJob& row) {
    // The cache folder may have been cleaned while the program ran.
    if (pocketreel::IsRealMediaSource(row.Source))
        pocketreel::MakeFolders(plan.tempFolder);
    const pocketreel::RowCommand command = pocketreel::BuildRowCommand(
        row, plan.settings, pocketreel::CurrentEncoderTools(), plan.tempFolder);
    // The trace is a courtesy for whoever looks into a failed row; a trace that cannot be
    // written must not stop the conversion.
    pocketreel::ReplaceFileAtomically(plan.traceFile, command.Text() + "\r\n");
    const int exitStatus = pocketreel::RunHidden(command, this);
    // A chain ended by the user's cancel is no failure of the row.
    if (StopRequested())
        return {RowResult::Aborted, {}};
    if (exitStatus != 0)
        return {RowResult::Failed, {}};
    return {RowResult::Done, {}};
}
