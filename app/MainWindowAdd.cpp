// Adding files: their rows appear at once, their lengths are read on other threads and fill
// the End Times as they arrive, the selected row is loaded into the preview once its length
// is known, and what could not be added or read is reported together once the add is over.

#include "app/MainWindow.h"

#include "app/CodecHelpDialog.h"
#include "app/ConversionListView.h"
#include "app/FileNameBytes.h"
#include "app/LengthReader.h"
#include "app/VideoFileTypes.h"
#include "convert/ProgressDialog.h"
#include "preview/TrimBar.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include "platform/qt/FilterGraph.h"
#include "platform/qt/MpvSession.h"

#include "FileNumbering.h"
#include "Folders.h"
#include "MediaLength.h"
#include "ReadableText.h"
#include "SettingsFile.h"
#include "SourceCheck.h"
#include "SourceLength.h"

#include <QFile>
#include <QLabel>
#include <QShortcut>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

QString Readable(const std::string& bytes) {
    return QString::fromStdString(pocketreel::ReadableText(bytes));
}

} // namespace

void MainWindow::createAddControls() {
    m_lengthReader = new LengthReader(this);
    connect(m_lengthReader, &LengthReader::lengthRead, this,
            [this](std::uint64_t key, const pocketreel::MediaLength& length) {
                RunShowingErrors([&] { onLengthRead(key, length); });
            });
    // Over the foot of the list, beside its scroll bar; shown only while lengths are read.
    m_readingLabel = PlaceLabel(this, "readingLabel", QString(), QRect{455, 207, 228, 20});
    m_readingLabel->setAlignment(Qt::AlignCenter);
    m_readingLabel->setAutoFillBackground(true);
    m_readingLabel->setFrameShape(QFrame::StyledPanel);
    m_readingLabel->hide();
    m_cancelAddShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancelAddShortcut->setContext(Qt::WindowShortcut);
    m_cancelAddShortcut->setEnabled(false);
    connect(m_cancelAddShortcut, &QShortcut::activated, this,
            [this] { RunShowingErrors([this] { cancelAdd(); }); });
}

bool MainWindow::isReadingLengths() const {
    return !m_unreadRows.empty();
}

bool MainWindow::isLoadingPreview() const {
    return m_previewWaitingKey != 0 || m_previewGraph->Rendering();
}

void MainWindow::addFiles(const QStringList& files) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files)
        paths.push_back(FileNameBytes(file));
    addFiles(paths);
}

void MainWindow::addFiles(const std::vector<std::string>& paths) {
    std::vector<pocketreel::ConversionJob> jobs;
    for (const std::string& path : ExpandVideoFolders(paths)) {
        // A pipe or a device would hang the preview and the encoders; it is no video file.
        if (const std::optional<std::string> reason = pocketreel::WhyNotConvertible(path)) {
            m_addRefusals << Readable(*reason);
            continue;
        }
        jobs.push_back({path, "00:00:00", ConversionListView::kLengthBeingRead,
                        pocketreel::TakeNextOutputPath(m_settings, pocketreel::EntryExists), ""});
    }
    if (!jobs.empty()) {
        pocketreel::SaveFileNumber(m_settings, m_paths.ConfigIni);
        // The preview's player takes longer to load and to start than a window to build; it
        // is made on another thread while the lengths are read.
        if (!m_playerTried) {
            auto player = std::make_shared<std::unique_ptr<pocketreel::MpvSession>>();
            m_lengthReader->runFirst(
                [player, owner = thread()] {
                    try {
                        *player = pocketreel::FilterGraph::MakePlayer(owner);
                    } catch (const std::exception&) {
                        // The preview tells why it cannot start when it is asked to.
                    }
                },
                [this, player] {
                    m_previewGraph->AdoptPlayer(std::move(*player));
                    RunShowingErrors([this] { onPlayerTried(); });
                });
        }
        const std::uint64_t firstKey = m_lastRowKey + 1;
        m_conversionList->appendJobs(jobs, firstKey);
        for (const pocketreel::ConversionJob& job : jobs) {
            const std::uint64_t key = ++m_lastRowKey;
            m_unreadRows.insert(key);
            m_lengthReader->read(key, job.Source);
        }
        m_addTotal += int(jobs.size());
        const int last = m_conversionList->rowCount() - 1;
        m_conversionList->selectRow(last);
        m_previewRowKey = m_lastRowKey;
    }
    if (isReadingLengths())
        showReadingProgress();
    else
        endAdd();
}

// A length that cannot be a time refuses the file as "Add" refuses a pipe: its row goes, and
// the refusal is reported with the others; a file that cannot be read stays a row, marked.
void MainWindow::onLengthRead(std::uint64_t key, const pocketreel::MediaLength& length) {
    if (m_unreadRows.erase(key) == 0)
        return;
    ++m_addRead;
    const int row = m_conversionList->rowWithKey(key);
    if (row >= 0) {
        const pocketreel::ConversionJob job = m_conversionList->job(row);
        const std::optional<std::string> endTime = pocketreel::EndTimeForLength(length.units);
        // A span the user has already set on the trim bar stays.
        const bool spanUnset = job.EndTime == ConversionListView::kLengthBeingRead;
        if (!length.failure.empty()) {
            m_unreadableFiles[key] = job.Source;
            if (spanUnset)
                m_conversionList->setSpan(row, job.BeginTime, "00:00:00");
            m_conversionList->markUnreadable(row, job.Source + ": " + length.failure);
        } else if (!endTime) {
            m_addRefusals << Readable(job.Source + ": " +
                                      pocketreel::WhyLengthIsNoTime(length.units));
            m_conversionList->removeRow(row);
        } else if (spanUnset) {
            m_conversionList->setSpan(row, job.BeginTime, *endTime);
        }
        if (key == m_previewRowKey)
            m_previewRowReadable = length.failure.empty();
    }
    if (isReadingLengths())
        showReadingProgress();
    else
        endAdd();
}

void MainWindow::showReadingProgress() {
    const QString progress = QStringLiteral("Reading %1 of %2").arg(m_addRead).arg(m_addTotal);
    m_readingLabel->setText(progress + QStringLiteral(" (Esc cancels)"));
    m_readingLabel->show();
    m_readingLabel->raise();
    m_cancelAddShortcut->setEnabled(true);
    if (m_waitingToConvert) {
        m_progressDialog->setWindowTitle(QStringLiteral("Waiting for the lengths: ") + progress);
        m_progressDialog->setGaugeValue(
            m_addTotal > 0 ? m_addRead * ProgressDialog::kGaugeMaximum / m_addTotal : 0);
    }
}

// The refusals come first, in one message, then one codec help names every file that could
// not be read.
void MainWindow::endAdd() {
    const std::uint64_t previewKey = std::exchange(m_previewRowKey, 0);
    const bool previewReadable = m_previewRowReadable;
    m_readingLabel->hide();
    m_cancelAddShortcut->setEnabled(false);
    m_addTotal = 0;
    m_addRead = 0;
    if (m_waitingToConvert)
        m_progressDialog->done(QDialog::Accepted);
    const QStringList refusals = std::exchange(m_addRefusals, {});
    const std::map<std::uint64_t, std::string> unreadable = std::exchange(m_unreadableFiles, {});
    if (!refusals.isEmpty())
        ShowErrorMessage(this, refusals.join(QLatin1Char('\n')));
    if (!unreadable.empty() && m_codecHelpDialog != nullptr) {
        QStringList names;
        for (const auto& [key, file] : unreadable)
            names << Readable(file);
        m_codecHelpDialog->setFiles(names);
        m_codecHelpDialog->exec();
    }
    // The selected row of the add goes into the preview once, after the add, unless the user
    // has chosen a row meanwhile. It loads after the messages, so a preview that cannot open
    // it shows its own codec help rather than one over the add's.
    const int previewRow = m_conversionList->rowWithKey(previewKey);
    if (previewRow >= 0 && previewRow == m_conversionList->selectedRow())
        previewAddedRow(previewRow, previewReadable);
}

// Escape: the rows whose lengths are not known yet go; those already read stay.
void MainWindow::cancelAdd() {
    if (!isReadingLengths())
        return;
    m_lengthReader->cancel();
    for (const std::uint64_t key : std::exchange(m_unreadRows, {})) {
        const int row = m_conversionList->rowWithKey(key);
        if (row >= 0)
            m_conversionList->removeRow(row);
    }
    endAdd();
}

// Making the player on this thread would hold it up for as long as that takes, and longer while
// a reader's thread loads the player's library, so the row waits for the player.
void MainWindow::previewAddedRow(int row, bool readable) {
    if (!m_playerTried) {
        m_previewWaitingKey = m_conversionList->rowKey(row);
        m_previewWaitingReadable = readable;
        return;
    }
    showAddedRowInPreview(row, readable);
}

void MainWindow::onPlayerTried() {
    m_playerTried = true;
    const int row = m_conversionList->rowWithKey(std::exchange(m_previewWaitingKey, 0));
    if (row >= 0 && row == m_conversionList->selectedRow())
        showAddedRowInPreview(row, m_previewWaitingReadable);
}

// The selected row of the add, once its length is known, as "Add" always left the preview: the
// file loaded, the trim bar over the row's span. The file is loaded while this thread goes on
// painting and answering keys. A file the preview cannot open leaves it empty, and the codec
// help names it.
void MainWindow::showAddedRowInPreview(int row, bool readable) {
    m_previewGraph->SetActive(false);
    m_previewGraph->SetActive(true);
    if (!readable) {
        showAddedRowSpan(row);
        return;
    }
    const std::uint64_t key = m_conversionList->rowKey(row);
    m_previewGraph->StartRenderFile(m_conversionList->job(row).Source,
                                    [this, key](const std::string& failure) {
                                        RunShowingErrors([&] { onAddedRowRendered(key, failure); });
                                    });
}

void MainWindow::onAddedRowRendered(std::uint64_t key, const std::string& failure) {
    const int row = m_conversionList->rowWithKey(key);
    if (row < 0)
        return;
    if (!failure.empty())
        m_conversionList->markUnreadable(row, failure);
    showAddedRowSpan(row);
    // The codec help may be open already, for a later add; the row's mark then tells.
    if (!failure.empty() && m_codecHelpDialog != nullptr && !m_codecHelpDialog->isVisible()) {
        m_codecHelpDialog->setFiles({Readable(m_conversionList->job(row).Source)});
        m_codecHelpDialog->exec();
    }
}

void MainWindow::showAddedRowSpan(int row) {
    const pocketreel::ConversionJob job = m_conversionList->job(row);
    m_trimBar->reset();
    m_trimBar->setSpan(QString::fromStdString(job.BeginTime), QString::fromStdString(job.EndTime));
    m_trimBar->rewindToBeginMarker();
    m_trimBar->setInteractive(true);
    m_timeLabel->setText(QStringLiteral("00:00:00 / ") + m_trimBar->durationText());
    m_placeholder->hide();
}

bool MainWindow::waitForRowLengths() {
    if (!isReadingLengths())
        return true;
    m_progressDialog->prepareForConversion();
    m_waitingToConvert = true;
    showReadingProgress();
    const int result = m_progressDialog->exec();
    m_waitingToConvert = false;
    return result == QDialog::Accepted && !isReadingLengths();
}
