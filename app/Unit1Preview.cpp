// The preview under the list: a click on a row loads it, the two buttons play and pause inside

#include "app/PocketReelApplication.h"
// the row's span, and the end of a drag on the trim bar writes the span back into the row.
#include "app/Unit1.h"

#include "app/ConversionList.h"

#include "platform/qt/FilterGraph.h"
#include "preview/MovieCtrl.h"

#include "ConversionJob.h"
#include "MediaGraph.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

using pocketreel::GraphState;

void TForm1::ConnectPreviewCommands() {
    connect(ListView1, &QTreeWidget::itemClicked, this,
            ShowingErrors(this, &TForm1::ListView1Click));
    connect(spSkinButton7, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton7Click));
    connect(spSkinButton8, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton8Click));
    connect(MovieCtrl1, &TMovieCtrl::OnRelease, this,
            ShowingErrors(this, &TForm1::MovieCtrl1Release));
    connect(MovieCtrl1, &TMovieCtrl::OnPlay, this, ShowingErrors(this, &TForm1::MovieCtrl1Play));
}

// After "Remove", or after a row whose file could not be rendered, the graph holds nothing,
// while a row can still be selected with the keyboard. The trim bar then answers zeros, which
// must neither restart anything nor overwrite the row's span.
bool TForm1::PreviewHoldsVideo() const {
    return FilterGraph1->GetState() != GraphState::gsUninitialized;
}

// The graph is rebuilt on every click, also for the row already shown. A file that cannot be
// rendered ends the load with an error for the application's display; the trim bar, the
// placeholder and the time label keep what they showed.
void TForm1::ListView1Click() {
    const int row = ConversionList::SelectedRow(ListView1);
    if (row < 0)
        return;
    const pocketreel::ConversionJob job = ConversionList::ReadRow(ListView1, row);
    FilterGraph1->SetActive(false);
    FilterGraph1->SetActive(true);
    FilterGraph1->RenderFile(job.Source);
    MovieCtrl1->SetFirstAndEndTime(QString::fromStdString(job.BeginTime),
                                   QString::fromStdString(job.EndTime));
    MovieCtrl1->Rfresh();
    MovieCtrl1->writeenable(true);
    Image1->hide();
}

// Playback that has reached the end marker starts again from the begin marker; otherwise the
// button toggles between playing and paused. A graph that ran to its stop position still
// counts as playing, so there the first press pauses.
void TForm1::spSkinButton7Click() {
    if (ConversionList::SelectedRow(ListView1) < 0 || !PreviewHoldsVideo())
        return;
    if (MovieCtrl1->GetTickCount() == MovieCtrl1->GetEndTime()) {
        MovieCtrl1->SetFirstAndEndTime(MovieCtrl1->GetFirstTime(), MovieCtrl1->GetEndTime());
        MovieCtrl1->Rfresh();
        FilterGraph1->Stop();
        FilterGraph1->Play();
        return;
    }
    switch (FilterGraph1->GetState()) {
    case GraphState::gsPlaying:
        FilterGraph1->Pause();
        break;
    case GraphState::gsPaused:
    case GraphState::gsStopped:
        FilterGraph1->Play();
        break;
    case GraphState::gsUninitialized:
        break;
    }
}

// Pauses where the preview stands; nothing rewinds it.
void TForm1::spSkinButton8Click() {
    if (ConversionList::SelectedRow(ListView1) >= 0)
        FilterGraph1->Pause();
}

// Every drag ends here, whichever element moved, so the row always takes the span the markers
// show now.
void TForm1::MovieCtrl1Release(TMovieCtrl* /*sender*/) {
    const int row = ConversionList::SelectedRow(ListView1);
    if (row < 0 || !PreviewHoldsVideo())
        return;
    ConversionList::SetBeginTime(ListView1, row, MovieCtrl1->GetFirstTime().toStdString());
    ConversionList::SetEndTime(ListView1, row, MovieCtrl1->GetEndTime().toStdString());
}

void TForm1::MovieCtrl1Play(TMovieCtrl* /*sender*/, const QString& time) {
    spSkinStdLabel1->setText(time + QStringLiteral(" / ") + MovieCtrl1->GetTotalTime());
}
