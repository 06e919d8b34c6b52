#include "convert/TestThread.h"

#include "app/ConversionList.h"
#include "app/Unit1.h"
#include "convert/OutputUnit.h"

#include "CompletionMessage.h"
#include "EncoderTools.h"
#include "FileText.h"
#include "Paths.h"
#include "ProcessRunner.h"
#include "RowCommand.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <chrono>

std::atomic<std::int32_t> CurrentRow{0};

namespace {

constexpr auto kFillStepDelay = std::chrono::milliseconds(10);
constexpr int kFillStep = 5;

// Thrown on the worker once the user-interface thread has closed the bridge (the program is
// ending): the worker stops where it is.
struct WorkerAbandoned {};

// What the worker needs of a row, read in one go on the user-interface thread.
struct RowInput {
    pocketreel::ConversionJob job;
    pocketreel::EncodingSettings settings;
    std::string executableFolder;
    std::string traceFile;
};

} // namespace

TestThread::TestThread() = default;

TestThread::~TestThread() {
    m_ui.Close();
    if (m_thread.joinable())
        m_thread.join();
}

void TestThread::Start() {
    m_thread = std::thread([this] {
        try {
            Execute();
        } catch (const WorkerAbandoned&) {
        }
        m_ui.MarkEnded();
    });
}

void TestThread::RequestStop() {
    m_stopRequested = true;
}

bool TestThread::StopRequested() const {
    return m_stopRequested;
}

bool TestThread::Finished() const {
    return m_ui.Ended();
}

void TestThread::WaitFor() {
    m_ui.ServeUntilEnded();
    if (m_thread.joinable())
        m_thread.join();
}

void TestThread::OnUi(std::function<void()> work) {
    if (!m_ui.Call(std::move(work)))
        throw WorkerAbandoned{};
}

TOutputForm& TestThread::OutputForm() const {
    return *MainForm->OutputForm;
}

void TestThread::Execute() {
    std::vector<std::string> failedNames;
    int row = 0;
    for (;;) {
        int rowCount = 0;
        OnUi([&] { rowCount = ConversionList::RowCount(MainForm->ListView1); });
        if (row >= rowCount)
            break;
        ConvertRow(row, failedNames);
        if (StopRequested())
            return;
        ++row;
    }
    ShowCompletion(row, failedNames);
}

void TestThread::ConvertRow(int row, std::vector<std::string>& failedNames) {
    QTreeWidget* list = MainForm->ListView1;
    OnUi([&] { MainForm->Timer1->start(); });
    CurrentRow = row;
    OnUi([&] { OutputForm().SetGaugeValue(0); });
    OnUi([&] { ConversionList::SelectRow(list, row); });
    RowInput input;
    OnUi([&] {
        input = {ConversionList::ReadRow(list, row), MainForm->Settings(),
                 MainForm->Paths().ExecutableFolder, MainForm->Paths().TraceFile};
    });
    OnUi([&] { ConversionList::SetStatus(list, row, "Progressing"); });

    const pocketreel::RowCommand command = pocketreel::BuildRowCommand(
        input.job, input.settings, pocketreel::CurrentEncoderTools(), input.executableFolder);
    // The trace is a courtesy for whoever looks into a failed row; a trace that cannot be
    // written must not stop the conversion.
    pocketreel::ReplaceFileAtomically(input.traceFile, command.Text() + "\r\n");
    const int exitStatus = pocketreel::RunHidden(command, this);

    OnUi([&] { MainForm->Timer1->stop(); });
    FillProgressToEnd();
    // A chain ended by the user's cancel is no failure of the row: it is marked "Abort".
    const bool failed = exitStatus != 0 && !StopRequested();
    if (failed)
        failedNames.push_back(pocketreel::FileNameTail(input.job.Source));
    OnUi([&] { ConversionList::SetStatus(list, row, failed ? "Failed" : "Done"); });
    if (StopRequested())
        OnUi([&] { ConversionList::SetStatus(list, row, "Abort"); });
}

void TestThread::ShowCompletion(int rowCount, const std::vector<std::string>& failedNames) {
    OnUi([&] { MainForm->SpeedButton4->setEnabled(true); });
    OnUi([&] {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Note"),
            QString::fromStdString(pocketreel::CompletionMessage(rowCount, failedNames)),
            QMessageBox::Ok, &OutputForm());
        box.exec();
    });
    OnUi([&] { OutputForm().SpeedButton2->setText(QStringLiteral("Close")); });
    OnUi([&] {
        OutputForm().SpeedButton1->setEnabled(true);
        OutputForm().spSkinButton1->setEnabled(true);
    });
}

void TestThread::FillProgressToEnd() {
    for (;;) {
        bool full = false;
        OnUi([&] { full = OutputForm().GaugeValue() >= TOutputForm::kGaugeMaximum; });
        if (full)
            break;
        std::this_thread::sleep_for(kFillStepDelay);
        OnUi([&] { OutputForm().SetGaugeValue(OutputForm().GaugeValue() + kFillStep); });
    }
    OnUi([&] { MainForm->repaint(); });
}
