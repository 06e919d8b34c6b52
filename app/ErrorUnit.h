#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Shown by "Add" when the preview cannot open a video: points the user to the decoders.
class TErrorForm : public QDialog {
    Q_OBJECT

public:
    // Where a Debian user learns to install the decoders that libmpv and FFmpeg use.
    static QString CodecPackAddress();

    explicit TErrorForm(QWidget* parent = nullptr);

    QLabel* spSkinStdLabel1 = nullptr;
    QLabel* spSkinStdLabel2 = nullptr;
    QLabel* spSkinLinkLabel1 = nullptr;
    QPushButton* spSkinButton1 = nullptr; // "Download"
    QPushButton* spSkinButton2 = nullptr; // "Close"

    void spSkinLinkLabel1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
