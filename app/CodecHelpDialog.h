#pragma once

#include <QDialog>

class QLabel;

// Shown by "Add" when the preview cannot open a video: points the user to the decoders.
class CodecHelpDialog : public QDialog {
    Q_OBJECT

public:
    // Where a Debian user learns to install the decoders that libmpv and FFmpeg use.
    static QString codecPageAddress();

    explicit CodecHelpDialog(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openCodecPage();

    QLabel* m_linkLabel = nullptr;
};
