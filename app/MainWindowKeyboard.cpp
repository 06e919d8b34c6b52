// The main window's keys and the names assistive tools read: Ctrl+O adds, Delete removes the
// selected row, Alt+Up and Alt+Down move it, Return loads it into the preview, Ctrl+Return
// converts, Space plays or pauses. Keys that act on the list's row work while the list has
// the focus, so a box or a button keeps its own keys; Space works on the list and on the
// trim bar, as every button takes Space for itself.

#include "app/MainWindow.h"

#include "app/ConversionListView.h"
#include "preview/TrimBar.h"
#include "widgets/ErrorDisplay.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

namespace {

QString WithKeys(const QString& text, const QKeySequence& keys) {
    return text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

} // namespace

void MainWindow::createShortcuts() {
    // The list's menu items carry the keys, so the menu shows them.
    m_addAction->setShortcut(QKeySequence::Open);
    m_addAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_addAction);
    m_removeAction->setShortcut(QKeySequence::Delete);
    m_removeAction->setShortcutContext(Qt::WidgetShortcut);
    m_conversionList->addAction(m_removeAction);

    const auto onList = [this](const QKeySequence& keys, auto handler) {
        auto* shortcut = new QShortcut(keys, m_conversionList);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [handler] { RunShowingErrors([&] { handler(); }); });
    };
    onList(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { moveSelectedRow(-1); });
    onList(QKeySequence(Qt::ALT | Qt::Key_Down), [this] { moveSelectedRow(+1); });
    onList(QKeySequence(Qt::Key_Return), [this] { onRowClicked(); });
    onList(QKeySequence(Qt::Key_Enter), [this] { onRowClicked(); });

    // Pressing the button, so a disabled button ignores its keys too.
    const QKeySequence convert(Qt::CTRL | Qt::Key_Return);
    m_convertButton->setShortcut(convert);
    auto* convertOnKeypad = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(convertOnKeypad, &QShortcut::activated, m_convertButton, &QToolButton::animateClick);
    for (QWidget* place :
         {static_cast<QWidget*>(m_conversionList), static_cast<QWidget*>(m_trimBar)}) {
        auto* space = new QShortcut(QKeySequence(Qt::Key_Space), place);
        space->setContext(Qt::WidgetShortcut);
        connect(space, &QShortcut::activated, m_playButton, &QToolButton::animateClick);
    }

    m_addButton->setToolTip(WithKeys(QStringLiteral("Add video files"), QKeySequence::Open));
    m_removeButton->setToolTip(
        WithKeys(QStringLiteral("Remove the selected row"), QKeySequence::Delete));
    m_upButton->setToolTip(
        WithKeys(QStringLiteral("Move the selected row up"), QKeySequence(Qt::ALT | Qt::Key_Up)));
    m_downButton->setToolTip(WithKeys(QStringLiteral("Move the selected row down"),
                                      QKeySequence(Qt::ALT | Qt::Key_Down)));
    m_convertButton->setToolTip(WithKeys(QStringLiteral("Convert the list"), convert));
    // The two preview buttons show only a picture.
    m_playButton->setAccessibleName(QStringLiteral("Play"));
    m_playButton->setToolTip(
        WithKeys(QStringLiteral("Play or pause"), QKeySequence(Qt::Key_Space)));
    m_pauseButton->setAccessibleName(QStringLiteral("Pause"));
    m_pauseButton->setToolTip(QStringLiteral("Pause"));
}
