#include "app/CodecHelpDialog.h"

#include "widgets/PlacedControls.h"
#include "widgets/WindowPlacement.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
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

    m_messageLabel =
        PlaceLabel(this, "messageLabel", QStringLiteral("Can not open this video file."), {16, 18});
    // Whatever it may come to say about the files, it never shows markup.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_fileList = PlaceNew<QPlainTextEdit>(this, "fileList", {16, 40, 319, 96});
    m_fileList->setReadOnly(true);
    m_fileList->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_fileList->hide();
    m_adviceLabel = PlaceLabel(
        this, "adviceLabel",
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

    m_downloadButton =
        PlaceButton(this, "downloadButton", QStringLiteral("Download"), {170, 114, 80, 25});
    m_closeButton = PlaceButton(this, "closeButton", QStringLiteral("Close"), {258, 114, 80, 25});
    connect(m_downloadButton, &QPushButton::clicked, this, [this] {
        openCodecPage();
        accept();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void CodecHelpDialog::setFiles(const QStringList& files) {
    const bool several = files.size() > 1;
    m_messageLabel->setText(
        several ? QStringLiteral("Can not open these %1 video files:").arg(files.size())
                : QStringLiteral("Can not open this video file."));
    m_messageLabel->adjustSize();
    m_fileList->setPlainText(several ? files.join(QLatin1Char('\n')) : QString());
    m_fileList->setVisible(several);
    placeBelowMessage(several ? m_fileList->height() + 8 : 0);
}

// The advice, the link and the buttons keep their places under the message, below the list
// when there is one.
void CodecHelpDialog::placeBelowMessage(int listHeight) {
    m_adviceLabel->move(16, 44 + listHeight);
    m_linkLabel->move(16, 70 + listHeight);
    m_downloadButton->move(170, 114 + listHeight);
    m_closeButton->move(258, 114 + listHeight);
    setFixedSize(351, 155 + listHeight);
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
