#pragma once

#include "app/AppPaths.h"

#include "EncodingSettings.h"

#include <QMetaObject>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class TErrorForm;
class TMovieCtrl;
class TOutputForm;
class TSettingForm;
class TestThread;
class TUsbForm;

namespace pocketreel {
class FilterGraph;
class VideoWindow;
} // namespace pocketreel

// The main window: the conversion list, the preview with its trim bar, the output folder, the
// profile box and the commands. It owns the process-wide EncodingSettings: they are loaded
// when the window is created and saved when it closes.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(const AppPaths& paths, QWidget* parent = nullptr);
    ~TForm1() override;

    pocketreel::EncodingSettings& Settings() { return m_settings; }
    const AppPaths& Paths() const { return m_paths; }

    // The other windows, created after this one; CreateAppWindows sets them.
    TSettingForm* SettingForm = nullptr;
    TOutputForm* OutputForm = nullptr;
    TUsbForm* UsbForm = nullptr;
    TErrorForm* ErrorForm = nullptr;

    // ---- Controls, by their designer names ----

    // Conversion list
    QFrame* spSkinPanel1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QScrollBar* spSkinScrollBar1 = nullptr;
    QToolButton* spSkinButton3 = nullptr; // "Add"
    QToolButton* spSkinButton4 = nullptr; // "Remove"
    QToolButton* spSkinButton5 = nullptr; // "Up"
    QToolButton* spSkinButton6 = nullptr; // "Down"
    QMenu* PopupMenu1 = nullptr;
    QAction* Delete1 = nullptr; // "Remove"
    QAction* Add1 = nullptr;    // "Add"

    // Preview
    QGroupBox* spSkinGroupBox1 = nullptr;
    pocketreel::VideoWindow* VideoWindow1 = nullptr;
    QLabel* Image1 = nullptr;
    QToolButton* spSkinButton7 = nullptr; // play or pause
    QToolButton* spSkinButton8 = nullptr; // pause
    TMovieCtrl* MovieCtrl1 = nullptr;
    QLabel* spSkinStdLabel1 = nullptr; // position " / " total
    pocketreel::FilterGraph* FilterGraph1 = nullptr;

    // Output folder and profile
    QGroupBox* spSkinGroupBox2 = nullptr;
    QLabel* spSkinStdLabel2 = nullptr;
    QLineEdit* spSkinEdit1 = nullptr;
    QPushButton* spSkinButton2 = nullptr; // "Browse..."
    QLabel* spSkinStdLabel3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* spSkinButton1 = nullptr; // "Setting..."

    // Commands
    QToolButton* spSkinButton9 = nullptr; // "Connect PSP"
    QToolButton* SpeedButton4 = nullptr;  // "Convert"
    QTimer* Timer1 = nullptr;

    // ---- Start-up, output folder and profile box (Unit1.cpp) ----

    // "Browse...": also run by the PSP window's own "Browse".
    void spSkinButton2Click();
    void ComboBox1Change();
    // Puts ProfileIndex into the profile box without running ComboBox1Change; the custom
    // profile is shown by its summary.
    void ShowProfile();

    // ---- Conversion list (Unit1List.cpp) ----

    QFileDialog* OpenDialog1 = nullptr;

    void spSkinButton3Click(); // "Add"
    void spSkinButton4Click(); // "Remove"
    void spSkinButton5Click(); // "Up"
    void spSkinButton6Click(); // "Down"
    // A mouse press on the list; x and y are in the list's client coordinates.
    void spSkinListView1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y);
    // Appends one row per file, in order, as "Add" does with the files chosen in its dialog;
    // files dropped on the list take the same way.
    void AddFiles(const QStringList& files);

    // ---- Preview (Unit1Preview.cpp) ----

    void ListView1Click();
    void spSkinButton7Click(); // play or pause
    void spSkinButton8Click(); // pause
    void MovieCtrl1Release(TMovieCtrl* sender);
    void MovieCtrl1Play(TMovieCtrl* sender, const QString& time);

    // ---- Conversion (Unit1Convert.cpp) ----

    // Destroying a worker waits for its thread.
    struct WorkerDeleter {
        void operator()(TestThread* worker) const;
    };
    // The worker of the latest conversion; none before the first.
    std::unique_ptr<TestThread, WorkerDeleter> Worker;

    void SpeedButton4Click(); // "Convert"
    void Timer1Timer();       // the progress gauge and the progress window's caption

    // ---- Settings dialog (Unit1Settings.cpp) ----

    void spSkinButton1Click();

    // ---- PSP window (Unit1Psp.cpp) ----

    // "Connect PSP": also run by the progress window's "Copy to PSP".
    void spSkinButton9Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Unit1Layout.cpp
    void CreateControls();
    void CreateListControls();
    void CreatePreviewControls();
    void CreateOutputControls();
    void CreateCommandControls();

    void ConnectSettingsCommands();

    // Unit1Convert.cpp
    void ConnectConversionCommands();

    // Unit1List.cpp
    void ConnectListCommands();
    void ProbeFile(const std::string& path);
    void MoveSelectedRow(int step);

    // Unit1Preview.cpp
    void ConnectPreviewCommands();
    bool PreviewHoldsVideo() const;

    // Unit1Psp.cpp
    void ConnectPspCommands();

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void StopWorker();

    void AttachComboBox1Change();
    void DetachComboBox1Change();
    void ShowOutputFolder();

    AppPaths m_paths;
    pocketreel::EncodingSettings m_settings;
    QMetaObject::Connection m_comboBox1Change;
    bool m_shownBefore = false;
};
