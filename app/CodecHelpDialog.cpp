#include "app/CodecHelpDialog.h"

#include "widgets/PlacedControls.h"
#include "widgets/WindowPlacement.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

QString CodecHelpDialog::codecPageAddress() {
    return QStringLiteral("https://wiki.debian.org/MultimediaCodecs");
}

CodecHelpDialog::CodecHelpDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("codecHelpDialog"));
    setWindowTitle(QStringLiteral("Error"));
    setFixedSize(351, 155);
    setModal(true);

    PlaceLabel(this, "messageLabel", QStringLiteral("Can not open this video file."), {16, 18});
    PlaceLabel(this, "adviceLabel",
               QStringLiteral("Please download and install  the Pelmorin Codec Pack:"), {16, 44});
    m_linkLabel = PlaceLabel(this, "linkLabel", codecPageAddress(), QPoint{16, 70});
    m_linkLabel->setCursor(Qt::PointingHandCursor);
    // The label is a link: blue and underlined whatever the skin says about labels.
    QFont linkFont = m_linkLabel->font();
    linkFont.setUnderline(true);
    m_linkLabel->setFont(linkFont);
    QPalette linkColours = m_linkLabel->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    m_linkLabel->setPalette(linkColours);
    m_linkLabel->adjustSize();
    m_linkLabel->installEventFilter(this);

    QPushButton* download =
        PlaceButton(this, "downloadButton", QStringLiteral("Download"), {170, 114, 80, 25});
    QPushButton* close =
        PlaceButton(this, "closeButton", QStringLiteral("Close"), {258, 114, 80, 25});
    connect(download, &QPushButton::clicked, this, [this] {
        openCodecPage();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CodecHelpDialog::openCodecPage() {
    QDesktopServices::openUrl(QUrl(codecPageAddress()));
}

bool CodecHelpDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_linkLabel && event->type() == QEvent::MouseButtonRelease) {
        openCodecPage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CodecHelpDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CenterOnScreen(this);
}
