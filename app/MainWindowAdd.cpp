// What the window shows of an add (AddFlow does the add itself): the rows' progress over the
// foot of the list, the report once the add is over, and the selected row in the preview.

#include "app/MainWindow.h"

#include "app/AddFlow.h"
#include "app/CodecHelpDialog.h"
#include "app/ConversionListModel.h"
#include "app/ConversionListView.h"
#include "app/FileNameBytes.h"
#include "convert/ProgressDialog.h"
#include "preview/TrimBar.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include "platform/qt/FilterGraph.h"
#include "platform/qt/MpvSession.h"

#include "core/ReadableText.h"

#include <QLabel>
#include <QShortcut>

#include <memory>
#include <utility>

void MainWindow::createAddControls() {
    m_addFlow = new AddFlow(*m_listModel, m_settings, m_paths.ConfigIni, this);
    connect(m_addFlow, &AddFlow::rowsAdded, this, [this](std::uint64_t lastKey) {
        m_conversionList->selectRow(m_listModel->rowWithKey(lastKey));
    });
    connect(m_addFlow, &AddFlow::progressed, this, &MainWindow::showReadingProgress);
    connect(m_addFlow, &AddFlow::ended, this, ShowingErrors(this, &MainWindow::onAddEnded));
    connect(m_addFlow, &AddFlow::playerMade, this,
            [this](std::shared_ptr<std::unique_ptr<pocketreel::MpvSession>> player) {
                m_previewGraph->AdoptPlayer(std::move(*player));
            });
    connect(m_addFlow, &AddFlow::previewReady, this,
            ShowingErrors(this, &MainWindow::showAddedRowInPreview));

    // Over the foot of the list, beside its scroll bar; shown only while lengths are read.
    m_readingLabel = PlaceLabel(this, "readingLabel", QString(), QRect{455, 207, 228, 20});
    m_readingLabel->setAlignment(Qt::AlignCenter);
    m_readingLabel->setAutoFillBackground(true);
    m_readingLabel->setFrameShape(QFrame::StyledPanel);
    m_readingLabel->hide();
    m_cancelAddShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancelAddShortcut->setContext(Qt::WindowShortcut);
    m_cancelAddShortcut->setEnabled(false);
    connect(m_cancelAddShortcut, &QShortcut::activated, m_addFlow,
            [this] { RunShowingErrors([this] { m_addFlow->cancel(); }); });
}

bool MainWindow::isReadingLengths() const {
    return m_addFlow->isReadingLengths();
}

bool MainWindow::isLoadingPreview() const {
    return m_addFlow->isWaitingForPlayer() || m_previewGraph->Rendering();
}

void MainWindow::addFiles(const QStringList& files) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files)
        paths.push_back(FileNameBytes(file));
    addFiles(paths);
}

void MainWindow::addFiles(const std::vector<std::string>& paths) {
    m_addFlow->add(paths);
}

void MainWindow::showReadingProgress(int read, int total) {
    m_readingLabel->setText(QStringLiteral("Reading %1 of %2 (Esc cancels)").arg(read).arg(total));
    m_readingLabel->show();
    m_readingLabel->raise();
    m_cancelAddShortcut->setEnabled(true);
}

// The refusals come first, in one message, then one codec help names every file that could
// not be read.
void MainWindow::onAddEnded(const AddReport& report) {
    m_readingLabel->hide();
    m_cancelAddShortcut->setEnabled(false);
    if (!report.refusals.isEmpty())
        ShowErrorMessage(this, report.refusals.join(QLatin1Char('\n')));
    if (!report.unreadable.isEmpty() && m_codecHelpDialog != nullptr) {
        m_codecHelpDialog->setFiles(report.unreadable);
        m_codecHelpDialog->exec();
    }
    // The selected row of the add goes into the preview once, after the add, unless the user
    // has chosen a row meanwhile. It loads after the messages, so a preview that cannot open
    // it shows its own codec help rather than one over the add's.
    const int previewRow = m_listModel->rowWithKey(report.previewKey);
    if (previewRow >= 0 && previewRow == m_conversionList->selectedRow())
        m_addFlow->previewWhenPlayerReady(report.previewKey, report.previewReadable);
}

// The selected row of the add, once its length is known, as "Add" always left the preview: the
// file loaded, the trim bar over the row's span. The file is loaded while this thread goes on
// painting and answering keys. A file the preview cannot open leaves it empty, and the codec
// help names it.
void MainWindow::showAddedRowInPreview(std::uint64_t key, bool readable) {
    const int row = m_listModel->rowWithKey(key);
    if (row < 0 || row != m_conversionList->selectedRow())
        return;
    m_previewGraph->SetActive(false);
    m_previewGraph->SetActive(true);
    if (!readable) {
        showRowSpan(row);
        return;
    }
    m_previewGraph->StartRenderFile(m_listModel->row(row).Source,
                                    [this, key](const std::string& failure) {
                                        RunShowingErrors([&] { onAddedRowRendered(key, failure); });
                                    });
}

void MainWindow::onAddedRowRendered(std::uint64_t key, const std::string& failure) {
    const int row = m_listModel->rowWithKey(key);
    if (row < 0)
        return;
    if (!failure.empty())
        m_listModel->markUnreadable(key, failure);
    showRowSpan(row);
    // The codec help may be open already, for a later add; the row's mark then tells.
    if (!failure.empty() && m_codecHelpDialog != nullptr && !m_codecHelpDialog->isVisible()) {
        m_codecHelpDialog->setFiles(
            {QString::fromStdString(pocketreel::ReadableText(m_listModel->row(row).Source))});
        m_codecHelpDialog->exec();
    }
}

void MainWindow::showRowSpan(int row) {
    const pocketreel::ListRow& shown = m_listModel->row(row);
    m_trimBar->reset();
    m_trimBar->setSpanSeconds(shown.BeginSeconds, shown.EndSeconds.value_or(0));
    m_trimBar->rewindToBeginMarker();
    m_trimBar->setInteractive(true);
    m_timeLabel->setText(QStringLiteral("00:00:00 / ") + m_trimBar->durationText());
    m_placeholder->hide();
}

bool MainWindow::waitForRowLengths() {
    if (!isReadingLengths())
        return true;
    m_progressDialog->prepareForConversion();
    const auto showWait = [this](int read, int total) {
        m_progressDialog->setWindowTitle(
            QStringLiteral("Waiting for the lengths: Reading %1 of %2").arg(read).arg(total));
        m_progressDialog->setGaugeValue(total > 0 ? read * ProgressDialog::kGaugeMaximum / total
                                                  : 0);
    };
    const QMetaObject::Connection progress =
        connect(m_addFlow, &AddFlow::progressed, m_progressDialog, showWait);
    const QMetaObject::Connection known =
        connect(m_addFlow, &AddFlow::lengthsKnown, m_progressDialog,
                [this] { m_progressDialog->done(QDialog::Accepted); });
    showWait(m_addFlow->lengthsRead(), m_addFlow->lengthsAsked());
    const int result = m_progressDialog->exec();
    disconnect(progress);
    disconnect(known);
    return result == QDialog::Accepted && !isReadingLengths();
}
