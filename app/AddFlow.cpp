#include "app/AddFlow.h"

#include "app/ConversionListModel.h"
#include "app/LengthReader.h"
#include "app/VideoFileTypes.h"
#include "widgets/ErrorDisplay.h"

#include "platform/qt/FilterGraph.h"
#include "platform/qt/MpvSession.h"

#include "platform/Folders.h"
#include "platform/MediaLength.h"
#include "platform/SettingsFile.h"
#include "platform/SourceCheck.h"

#include "core/ReadableText.h"
#include "core/SourceLength.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

QString Readable(const std::string& bytes) {
    return QString::fromStdString(pocketreel::ReadableText(bytes));
}

} // namespace

AddFlow::AddFlow(ConversionListModel& list, pocketreel::EncodingSettings& settings,
                 std::string configIni, QObject* parent)
    : QObject(parent), m_list(list), m_settings(settings), m_configIni(std::move(configIni)),
      m_lengthReader(new LengthReader(this)) {
    connect(m_lengthReader, &LengthReader::lengthRead, this,
            [this](std::uint64_t key, const pocketreel::MediaLength& length) {
                RunShowingErrors([&] { onLengthRead(key, length); });
            });
}

AddFlow::~AddFlow() = default;

bool AddFlow::isReadingLengths() const {
    return !m_unreadRows.empty();
}

void AddFlow::add(const std::vector<std::string>& paths) {
    std::vector<std::string> sources;
    for (const std::string& path : ExpandVideoFolders(paths)) {
        // A pipe or a device would hang the preview and the encoders; it is no video file.
        if (const std::optional<std::string> reason = pocketreel::WhyNotConvertible(path))
            m_refusals << Readable(*reason);
        else
            sources.push_back(path);
    }
    if (!sources.empty()) {
        const std::vector<std::uint64_t> keys =
            m_list.append(sources, m_settings, pocketreel::EntryExists);
        pocketreel::SaveFileNumber(m_settings, m_configIni);
        makePlayerOnce();
        readLengths(keys);
        m_previewKey = keys.back();
        emit rowsAdded(keys.back());
    }
    progressOrEnd();
}

void AddFlow::readMissingLengths() {
    std::vector<std::uint64_t> keys;
    for (const pocketreel::ListRow& row : m_list.list().Rows()) {
        if (!row.EndSeconds)
            keys.push_back(row.Key);
    }
    if (keys.empty())
        return;
    readLengths(keys);
    progressOrEnd();
}

void AddFlow::readLengths(const std::vector<std::uint64_t>& keys) {
    for (const std::uint64_t key : keys) {
        m_unreadRows.insert(key);
        m_lengthReader->read(key, m_list.list().Find(key)->Source);
    }
    m_total += static_cast<int>(keys.size());
}

// The preview's player takes longer to load and to start than a window to build; it is made
// on another thread while the lengths are read.
void AddFlow::makePlayerOnce() {
    if (m_playerAsked)
        return;
    m_playerAsked = true;
    auto player = std::make_shared<std::unique_ptr<pocketreel::MpvSession>>();
    m_lengthReader->runFirst(
        [player, owner = thread()] {
            try {
                *player = pocketreel::FilterGraph::MakePlayer(owner);
            } catch (const std::exception&) {
                // The preview tells why it cannot start when it is asked to.
            }
        },
        [this, player] { RunShowingErrors([&] { onPlayerTried(player); }); });
}

void AddFlow::onPlayerTried(std::shared_ptr<std::unique_ptr<pocketreel::MpvSession>> player) {
    emit playerMade(std::move(player));
    m_playerTried = true;
    const std::uint64_t key = std::exchange(m_waitingKey, 0);
    if (key != 0)
        emit previewReady(key, m_waitingReadable);
}

// A length that cannot be a time refuses the file as the add refuses a pipe: its row goes,
// and the refusal is reported with the others; a file that cannot be read stays a row, marked.
void AddFlow::onLengthRead(std::uint64_t key, const pocketreel::MediaLength& length) {
    if (m_unreadRows.erase(key) == 0)
        return;
    ++m_read;
    if (const pocketreel::ListRow* row = m_list.list().Find(key)) {
        const std::string source = row->Source;
        const std::int64_t begin = row->BeginSeconds;
        const std::optional<std::int64_t> end = pocketreel::EndSecondsForLength(length.units);
        // A span the user has already set on the trim bar stays.
        const bool spanUnset = !row->EndSeconds;
        if (!length.failure.empty()) {
            m_unreadableFiles[key] = source;
            if (spanUnset)
                m_list.setSpan(key, begin, 0);
            m_list.markUnreadable(key, source + ": " + length.failure);
        } else if (!end) {
            m_refusals << Readable(source + ": " + pocketreel::WhyLengthIsNoTime(length.units));
            m_list.removeAt(m_list.rowWithKey(key));
        } else if (spanUnset) {
            m_list.setSpan(key, begin, *end);
        }
        if (key == m_previewKey)
            m_previewReadable = length.failure.empty();
    }
    progressOrEnd();
}

void AddFlow::progressOrEnd() {
    if (isReadingLengths())
        emit progressed(m_read, m_total);
    else
        end();
}

void AddFlow::end() {
    AddReport report;
    report.refusals = std::exchange(m_refusals, {});
    for (const auto& [key, file] : std::exchange(m_unreadableFiles, {}))
        report.unreadable << Readable(file);
    report.previewKey = std::exchange(m_previewKey, 0);
    report.previewReadable = m_previewReadable;
    m_total = 0;
    m_read = 0;
    emit lengthsKnown();
    emit ended(report);
}

void AddFlow::cancel() {
    if (!isReadingLengths())
        return;
    m_lengthReader->cancel();
    for (const std::uint64_t key : std::exchange(m_unreadRows, {}))
        m_list.removeAt(m_list.rowWithKey(key));
    end();
}

void AddFlow::forgetPreviewRow() {
    m_previewKey = 0;
    m_waitingKey = 0;
}

// Making the player on the window's thread would hold it up for as long as that takes, and
// longer while a reader's thread loads the player's library, so the row waits for the player.
void AddFlow::previewWhenPlayerReady(std::uint64_t key, bool readable) {
    if (m_playerTried) {
        emit previewReady(key, readable);
        return;
    }
    m_waitingKey = key;
    m_waitingReadable = readable;
}
