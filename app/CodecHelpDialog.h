#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shown by "Add" when the preview cannot open a video: points the user to the decoders.
// Several such videos of one add are named in one window: how many, and which.
class CodecHelpDialog : public QDialog {
    Q_OBJECT

public:
    // Where a Debian user learns to install the decoders that libmpv and FFmpeg use.
    static QString codecPageAddress();

    explicit CodecHelpDialog(QWidget* parent = nullptr);

    // The videos the window is about, as a person reads their names: with one (or none) it
    // reads as it always did; with more it lists them.
    void setFiles(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openCodecPage();

    void placeBelowMessage(int listHeight);

    QLabel* m_messageLabel = nullptr;
    QLabel* m_adviceLabel = nullptr;
    QLabel* m_linkLabel = nullptr;
    QPlainTextEdit* m_fileList = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
