#include "app/ErrorUnit.h"

#include "app/Controls.h"

#include "app/WindowPlacement.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

QString TErrorForm::CodecPackAddress() {
    return QStringLiteral("https://wiki.debian.org/MultimediaCodecs");
}

TErrorForm::TErrorForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ErrorForm"));
    setWindowTitle(QStringLiteral("Error"));
    setFixedSize(351, 155);
    setModal(true);

    spSkinStdLabel1 = PlaceLabel(this, "spSkinStdLabel1",
                                 QStringLiteral("Can not open this video file."), {16, 18});
    spSkinStdLabel2 = PlaceLabel(
        this, "spSkinStdLabel2",
        QStringLiteral("Please download and install  the Pelmorin Codec Pack:"), {16, 44});
    spSkinLinkLabel1 = PlaceLabel(this, "spSkinLinkLabel1", CodecPackAddress(), {16, 70});
    spSkinLinkLabel1->setCursor(Qt::PointingHandCursor);
    // The label is a link: blue and underlined whatever the skin says about labels.
    QFont linkFont = spSkinLinkLabel1->font();
    linkFont.setUnderline(true);
    spSkinLinkLabel1->setFont(linkFont);
    QPalette linkColours = spSkinLinkLabel1->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    spSkinLinkLabel1->setPalette(linkColours);
    spSkinLinkLabel1->adjustSize();
    spSkinLinkLabel1->installEventFilter(this);

    spSkinButton1 =
        PlaceButton(this, "spSkinButton1", QStringLiteral("Download"), {170, 114, 80, 25});
    spSkinButton2 = PlaceButton(this, "spSkinButton2", QStringLiteral("Close"), {258, 114, 80, 25});
    connect(spSkinButton1, &QPushButton::clicked, this, [this] {
        spSkinLinkLabel1Click();
        accept();
    });
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::accept);
}

void TErrorForm::spSkinLinkLabel1Click() {
    QDesktopServices::openUrl(QUrl(CodecPackAddress()));
}

bool TErrorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == spSkinLinkLabel1 && event->type() == QEvent::MouseButtonRelease) {
        spSkinLinkLabel1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TErrorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CenterOnScreen(this);
}
