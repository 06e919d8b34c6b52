#include "app/Unit1.h"

#include "app/PocketReelApplication.h"

#include "app/ConversionList.h"
#include "convert/OutputUnit.h"
#include "convert/TestThread.h"

#include "Paths.h"
#include "ProcessRunner.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

void TForm1::ConnectConversionCommands() {
    connect(SpeedButton4, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::SpeedButton4Click));
    connect(Timer1, &QTimer::timeout, this, ShowingErrors(this, &TForm1::Timer1Timer));
}

void TForm1::WorkerDeleter::operator()(TestThread* worker) const {
    delete worker;
}

void TForm1::SpeedButton4Click() {
    const int rowCount = ConversionList::RowCount(ListView1);
    if (rowCount == 0) {
        QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                    QStringLiteral("Please add video files to list"), QMessageBox::Ok, this)
            .exec();
        return;
    }
    // Cancel closes the progress window at once while the worker still finishes its row; it
    // ends first, so two workers never write the list, the timer and the gauge at once.
    if (Worker)
        Worker->WaitFor();

    OutputForm->setWindowTitle(QStringLiteral("Output"));
    OutputForm->SpeedButton2->setText(QStringLiteral("Cancel"));
    for (int row = 0; row < rowCount; ++row)
        ConversionList::SetStatus(ListView1, row, "");
    OutputForm->SetGaugeValue(0);

    Worker.reset(new TestThread);
    Worker->MainForm = this;
    Worker->Start();
    OutputForm->exec();
}

void TForm1::Timer1Timer() {
    OutputForm->SetGaugeValue(OutputForm->GaugeValue() + 1);
    const int row = CurrentRow;
    if (row < 0 || row >= ConversionList::RowCount(ListView1))
        return;
    const pocketreel::ConversionJob job = ConversionList::ReadRow(ListView1, row);
    OutputForm->setWindowTitle(QString::fromStdString(
        pocketreel::FileNameTail(job.Source) + " >> " + pocketreel::FileNameTail(job.Output)));
}

// A running chain is ended first, so closing the program never waits for an encode.
void TForm1::StopWorker() {
    if (!Worker)
        return;
    Worker->RequestStop();
    if (!Worker->Finished())
        pocketreel::CancelConversion(Worker.get());
    Worker.reset();
}
