#pragma once

#include "platform/FileLock.h"
#include "platform/LatestFileWriter.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class ConversionListModel;
class QTimer;

// Keeps the conversion list across restarts and crashes. At the start the list saved by the
// last run comes back (LoadConversionList's rules: finished rows stay done, a row that was
// converting is interrupted, a vanished source is marked); from then on every change to the
// list is saved, a moment after the first of a burst, by a thread of its own (temporary file,
// fsync, rename), so the window never waits for the disk and a kill leaves the last whole list.
// The list is kept only by the one program that holds its lock: a second program (in another
// session of the same user) keeps its list to itself.
class ListKeeper : public QObject {
    Q_OBJECT

public:
    // How long after a change the list is saved, with every change made meanwhile.
    static constexpr int kSaveDelayMs = 200;

    // path: the list's file; empty keeps nothing.
    ListKeeper(ConversionListModel& list, std::string path, QObject* parent = nullptr);
    // Writes what was handed to the writer; what changed since is saved by saveNow().
    ~ListKeeper() override;

    // Puts the saved list into the (empty) list and starts keeping it. Returns what the user is
    // to be told once: why a saved file could not be taken and where it was put; empty when
    // there is nothing to tell.
    QString restore();
    // Saves now and returns once the list is on the disk, as at the program's end.
    void saveNow();
    // Hands the list as it is now to the writer; the window's share of a save.
    void save();

private:
    void scheduleSave();

    ConversionListModel& m_list;
    const std::string m_path;
    std::optional<pocketreel::FileLock> m_lock;
    std::unique_ptr<pocketreel::LatestFileWriter> m_writer;
    QTimer* m_saveTimer = nullptr;
};
