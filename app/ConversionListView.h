#pragma once

#include "ConversionJob.h"

#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

// The main window's conversion list: one row per ConversionJob, Source in the caption,
// Begin Time, End Time and Output in the next columns, Status (no column) in the caption's
// data. Every reader and writer of rows goes through it, so the layout lives in one place.
// A source path is bytes and need not be UTF-8: the row keeps its bytes and shows it readably.
// It also takes video files and folders dropped from a file manager.
class ConversionListView : public QTreeWidget {
    Q_OBJECT

public:
    enum Column { SourceColumn = 0, BeginTimeColumn = 1, EndTimeColumn = 2, OutputColumn = 3 };

    // The End Time of a row whose length is still being read, shown in grey.
    static const std::string kLengthBeingRead;

    explicit ConversionListView(QWidget* parent = nullptr);

    int rowCount() const;
    pocketreel::ConversionJob job(int row) const;
    std::vector<pocketreel::ConversionJob> jobs() const;

    void appendJob(const pocketreel::ConversionJob& job);
    // Appends the rows in one go, much quicker than one by one when they are hundreds; each
    // takes a key (see setRowKey), the first firstKey and each next one higher.
    void appendJobs(const std::vector<pocketreel::ConversionJob>& jobs, std::uint64_t firstKey);
    // index: 0..rowCount().
    void insertJob(int index, const pocketreel::ConversionJob& job);
    void removeRow(int row);
    // Moves a row with everything it carries, its key and marks included.
    void moveRow(int from, int to);

    // A key the row keeps wherever it moves, to find it again (0: none).
    void setRowKey(int row, std::uint64_t key);
    std::uint64_t rowKey(int row) const;
    // The row with that key, -1 when there is none (any more).
    int rowWithKey(std::uint64_t key) const;

    void setSpan(int row, const std::string& beginTime, const std::string& endTime);
    void setOutput(int row, const std::string& path);
    // A failed row is marked so the user still sees which one it was after the final note:
    // the warning icon before its source, its text in red, and why in its tooltip. A
    // cancelled row ("Abort") is grey, with "Cancelled" in its tooltip.
    void setStatus(int row, const std::string& status, const std::string& reason = {});
    std::string status(int row) const;
    // A row whose file the preview cannot open is marked as a failed row is, with the reason
    // in its tooltip; its Status stays as it was.
    void markUnreadable(int row, const std::string& reason);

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
    static void fill(QTreeWidgetItem* item, const pocketreel::ConversionJob& job);
    static void showStatus(QTreeWidgetItem* item, const std::string& status,
                           const std::string& reason);
    // Grey, with "Cancelled" in the tooltip, so a cancelled row does not look converted.
    static void showCancelled(QTreeWidgetItem* item);
    static void showFailure(QTreeWidgetItem* item, bool failed, const std::string& reason);
    static void showEndTime(QTreeWidgetItem* item, const std::string& endTime);
    void offerDrop(QDragMoveEvent* event);
};
