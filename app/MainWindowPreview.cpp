// The preview under the list: a click on a row loads it, the two buttons play and pause inside
// the row's span, and the end of a drag on the trim bar writes the span back into the row.

#include "app/MainWindow.h"

#include "app/AddFlow.h"
#include "app/ConversionListModel.h"
#include "app/ConversionListView.h"
#include "preview/TrimBar.h"
#include "preview/TrimBarPictures.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/Pictures.h"
#include "widgets/PlacedControls.h"

#include "platform/qt/FilterGraph.h"
#include "platform/qt/VideoWindow.h"

#include "core/MediaGraph.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

using pocketreel::GraphState;

void MainWindow::createPreviewControls() {
    auto* group =
        Place(new QGroupBox(QStringLiteral("Preview"), this), "previewGroup", {12, 240, 385, 265});
    auto* videoWindow = PlaceNew<pocketreel::VideoWindow>(group, "videoWindow", {1, 23, 383, 241});
    // The picture itself is put in once the window is on the screen (showPlaceholderPicture).
    m_placeholder = PlaceNew<QLabel>(videoWindow, "previewPlaceholder", {0, 0, 381, 245});

    m_previewGraph = new pocketreel::FilterGraph(this);
    m_previewGraph->setObjectName(QStringLiteral("previewGraph"));
    m_previewGraph->SetVideoWindow(videoWindow);

    const QSize picture(16, 16);
    m_playButton = PlacePictureButton(this, "playButton", QString(),
                                      QStringLiteral(":/app/play.png"), picture, {18, 516, 33, 31});
    m_pauseButton =
        PlacePictureButton(this, "pauseButton", QString(), QStringLiteral(":/app/stop.png"),
                           picture, {58, 516, 33, 31});

    m_trimBar = new TrimBar(this);
    m_trimBar->setObjectName(QStringLiteral("trimBar"));
    LoadTrimBarPictures(*m_trimBar);
    m_trimBar->setGeometry(106, 528, 281, 20);
    m_trimBar->setGraph(m_previewGraph);
    m_trimBar->setInterval(0);

    m_timeLabel = PlaceLabel(this, "timeLabel", QStringLiteral("00:00:00 / 00:00:00"),
                             QRect{274, 512, 105, 13});
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Decoding the picture is left until the window has been asked onto the screen, which it
// then reaches sooner; the picture is in place before the window's first paint.
void MainWindow::showPlaceholderPicture() {
    if (m_placeholder->pixmap().isNull())
        m_placeholder->setPixmap(
            QPixmap::fromImage(ReadPicture(QStringLiteral(":/app/placeholder.png"))));
}

void MainWindow::connectPreviewCommands() {
    connect(m_conversionList, &QTreeView::clicked, this,
            [this] { RunShowingErrors([this] { onRowClicked(); }); });
    connect(m_playButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::onPlayClicked));
    connect(m_pauseButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::onPauseClicked));
    connect(m_trimBar, &TrimBar::released, this, ShowingErrors(this, &MainWindow::onTrimReleased));
    connect(m_trimBar, &TrimBar::positionShown, this,
            ShowingErrors(this, &MainWindow::onTrimPositionShown));
}

// After "Remove", or after a row whose file could not be rendered, the graph holds nothing,
// while a row can still be selected with the keyboard. The trim bar then answers zeros, which
// must neither restart anything nor overwrite the row's span.
bool MainWindow::previewHoldsVideo() const {
    return m_previewGraph->GetState() != GraphState::gsUninitialized;
}

// The graph is rebuilt on every click, also for the row already shown. A file that cannot be
// rendered ends the load with an error for the application's display; the trim bar, the
// placeholder and the time label keep what they showed.
void MainWindow::onRowClicked() {
    const int row = m_conversionList->selectedRow();
    if (row < 0)
        return;
    // The user's choice: an add still reading lengths no longer moves the preview.
    m_addFlow->forgetPreviewRow();
    const pocketreel::ListRow shown = m_listModel->row(row);
    m_previewGraph->SetActive(false);
    m_previewGraph->SetActive(true);
    m_previewGraph->RenderFile(shown.Source);
    // A row whose length is still being read spans its whole file until the length is known.
    if (!shown.EndSeconds)
        m_trimBar->reset();
    else
        m_trimBar->setSpanSeconds(shown.BeginSeconds, *shown.EndSeconds);
    m_trimBar->rewindToBeginMarker();
    m_trimBar->setInteractive(true);
    m_placeholder->hide();
}

// Playback that has reached the end marker starts again from the begin marker; otherwise the
// button toggles between playing and paused. A graph that ran to its stop position still
// counts as playing, so there the first press pauses.
void MainWindow::onPlayClicked() {
    if (m_conversionList->selectedRow() < 0 || !previewHoldsVideo())
        return;
    // The same whole second as the end marker: what the two times read alike.
    if (m_trimBar->positionSeconds() == m_trimBar->endSeconds()) {
        m_trimBar->setSpanSeconds(m_trimBar->beginSeconds(), m_trimBar->endSeconds());
        m_trimBar->rewindToBeginMarker();
        m_previewGraph->Stop();
        m_previewGraph->Play();
        return;
    }
    switch (m_previewGraph->GetState()) {
    case GraphState::gsPlaying:
        m_previewGraph->Pause();
        break;
    case GraphState::gsPaused:
    case GraphState::gsStopped:
        m_previewGraph->Play();
        break;
    case GraphState::gsUninitialized:
        break;
    }
}

// Pauses where the preview stands; nothing rewinds it.
void MainWindow::onPauseClicked() {
    if (m_conversionList->selectedRow() >= 0)
        m_previewGraph->Pause();
}

// Every drag ends here, whichever element moved, so the row always takes the span the markers
// show now.
void MainWindow::onTrimReleased() {
    const int row = m_conversionList->selectedRow();
    if (row < 0 || !previewHoldsVideo())
        return;
    m_listModel->setSpan(m_listModel->row(row).Key, m_trimBar->beginSeconds(),
                         m_trimBar->endSeconds());
}

void MainWindow::onTrimPositionShown(const QString& time) {
    m_timeLabel->setText(time + QStringLiteral(" / ") + m_trimBar->durationText());
}
