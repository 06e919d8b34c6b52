#pragma once

#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;

// The progress window, shown modally while the list is converted; it stays above the others.
// The main window drives its gauge and caption; when the list is done it offers to open the
// output folder and to copy the videos to the PSP.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kGaugeMaximum = 1000;

    explicit ProgressDialog(QWidget* parent = nullptr);

    // The folder "Open Folder" opens.
    void setOutputFolder(const QString& folder);

    // A new conversion starts: the caption "Output", "Cancel", an empty gauge.
    void prepareForConversion();
    int gaugeValue() const;
    // Keeps the value within 0..kGaugeMaximum, as the gauge itself would.
    void setGaugeValue(int value);
    // The list is done: the note, then "Close" and the two offers.
    void showCompletion(const QString& note);

    void reject() override;

signals:
    // "Cancel" (or "Close") was pressed; the window closes right after.
    void cancelRequested();
    void copyToPspRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void onCancelClicked();
    void onOpenFolderClicked();
    void minimizeWholeProgram();

    QProgressBar* m_gauge = nullptr;
    QPushButton* m_copyToPspButton = nullptr;
    QPushButton* m_openFolderButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "Cancel", then "Close"
    QString m_outputFolder;
};
