#pragma once

#include "core/EncodingSettings.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ConversionListModel;
class LengthReader;

namespace pocketreel {
class MpvSession;
struct MediaLength;
} // namespace pocketreel

// What an add has to tell once every length it asked for is in (or the add was cancelled).
struct AddReport {
    // Files that were not added, each with why ("<path> is a named pipe, not a regular file"),
    // readable, in the order they came.
    QStringList refusals;
    // Readable names of the files added whose length could not be read, in the order added.
    QStringList unreadable;
    // The row the add leaves selected, for the preview; 0 when there is none.
    std::uint64_t previewKey = 0;
    bool previewReadable = false;
};

// Adding files to the conversion list, from the moment the paths are known to the report:
// every row is appended at once, the lengths are read on other threads (LengthReader) and
// fill the rows' ends as they arrive, and what could not be added or read is gathered for
// one report. It owns the add's state and no widget: the window hears of it by signals and
// shows the progress, the messages and the preview. The preview's player is made on one of
// the reader's threads during the first add, as making it on the window's thread would hold
// the window up.
class AddFlow : public QObject {
    Q_OBJECT

public:
    // The file numbers are taken from settings and saved to configIni as they are handed out.
    AddFlow(ConversionListModel& list, pocketreel::EncodingSettings& settings,
            std::string configIni, QObject* parent = nullptr);
    ~AddFlow() override;

    // One row per file, in order; a folder adds the video files directly inside it. A path
    // that is no regular file is refused. Paths are bytes (a name need not be UTF-8).
    void add(const std::vector<std::string>& paths);
    // Reads the lengths of the rows whose end is not known (a list read back from an earlier
    // run that ended during an add), as an add of them would.
    void readMissingLengths();
    // Escape: the rows whose lengths are not known yet go; those already read stay.
    void cancel();
    bool isReadingLengths() const;
    // How many lengths the adds under way asked for, and how many are in.
    int lengthsAsked() const { return m_total; }
    int lengthsRead() const { return m_read; }

    // The user chose a row: the add no longer moves the preview.
    void forgetPreviewRow();
    // previewReady(key, readable) comes once the preview's player has been made (at once when
    // it has been).
    void previewWhenPlayerReady(std::uint64_t key, bool readable);
    bool isWaitingForPlayer() const { return m_waitingKey != 0; }

signals:
    // The rows of an add are in the list; the last of them is to be selected.
    void rowsAdded(std::uint64_t lastKey);
    // read of total lengths are in.
    void progressed(int read, int total);
    // Every length asked for is in; the report follows.
    void lengthsKnown();
    void ended(const AddReport& report);
    // The preview's player, made on a reader's thread; null when it could not be made there
    // (the preview then tells why when it is asked to play).
    void playerMade(std::shared_ptr<std::unique_ptr<pocketreel::MpvSession>> player);
    void previewReady(std::uint64_t key, bool readable);

private:
    void readLengths(const std::vector<std::uint64_t>& keys);
    void makePlayerOnce();
    void onLengthRead(std::uint64_t key, const pocketreel::MediaLength& length);
    void progressOrEnd();
    void end();
    void onPlayerTried(std::shared_ptr<std::unique_ptr<pocketreel::MpvSession>> player);

    ConversionListModel& m_list;
    pocketreel::EncodingSettings& m_settings;
    const std::string m_configIni;
    LengthReader* m_lengthReader = nullptr;

    std::set<std::uint64_t> m_unreadRows;
    int m_total = 0;
    int m_read = 0;
    QStringList m_refusals;
    // By row key, so they are named in the order they were added.
    std::map<std::uint64_t, std::string> m_unreadableFiles;
    // The row the preview takes once the add is over; 0 once the user chose a row.
    std::uint64_t m_previewKey = 0;
    bool m_previewReadable = false;

    bool m_playerAsked = false;
    bool m_playerTried = false;
    // The row that waits for the player before it goes into the preview.
    std::uint64_t m_waitingKey = 0;
    bool m_waitingReadable = false;
};
