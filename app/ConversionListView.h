#pragma once

#include <QTreeView>

#include <string>
#include <vector>

// The main window's conversion list on the screen: it shows a ConversionListModel, one row
// per row of the list, and holds nothing of its own but the selection. It also takes video
// files and folders dropped from a file manager.
class ConversionListView : public QTreeView {
    Q_OBJECT

public:
    explicit ConversionListView(QWidget* parent = nullptr);

    // Column widths and the header, once the model is there.
    void setModel(QAbstractItemModel* model) override;

    // The selected row, -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    // Leaves no row selected and no current row, so the keyboard starts afresh.
    void clearRowSelection();

signals:
    // The right button went down over the list, at this point of the screen. The list's own
    // handling still follows, so the row under the pointer is selected as on the desktop.
    void rightButtonPressed(const QPoint& globalPosition);
    // Video files dropped on the list, in the file manager's order; sent once the drop is over,
    // as the file manager waits for the drop to finish.
    void filesDropped(const std::vector<std::string>& paths);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void offerDrop(QDragMoveEvent* event);
};
