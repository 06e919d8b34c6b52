#include "core/ListFile.h"

#include <array>
#include <charconv>
#include <utility>

namespace pocketreel {

namespace {

constexpr std::string_view kFirstLine = "PocketReel conversion list";
constexpr std::string_view kRowSection = "[Row]";
constexpr std::string_view kEndSection = "[End]";

// The file's own words for a status: not the words the list shows, which may change.
constexpr std::array<std::pair<RowStatus, std::string_view>, 5> kStatusWords{{
    {RowStatus::Waiting, "waiting"},
    {RowStatus::Running, "running"},
    {RowStatus::Done, "done"},
    {RowStatus::Failed, "failed"},
    {RowStatus::Cancelled, "cancelled"},
}};

std::string_view StatusWord(RowStatus status) {
    for (const auto& [known, word] : kStatusWords) {
        if (known == status)
            return word;
    }
    return kStatusWords.front().second;
}

// A status a later version may add reads as waiting: the row is converted again.
RowStatus StatusOfWord(std::string_view word) {
    for (const auto& [status, known] : kStatusWords) {
        if (known == word)
            return status;
    }
    return RowStatus::Waiting;
}

bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '%';
}

std::string Escaped(std::string_view value) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string text;
    text.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string value;
    value.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            value += text[at];
            continue;
        }
        if (at + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigit(text[at + 1]);
        const int low = HexDigit(text[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        value += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return value;
}

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

void Line(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += '=';
    text += Escaped(value);
    text += '\n';
}

// The rows read so far, and the row being read.
class Reader {
public:
    std::optional<std::string> Take(std::string_view key, std::string_view text) {
        const std::optional<std::string> value = Unescaped(text);
        if (!value)
            return "the value of " + std::string(key) + " is cut short";
        if (key == "Source") {
            m_row.Source = *value;
            m_hasSource = true;
        } else if (key == "Output") {
            m_row.Output = *value;
            m_hasOutput = true;
        } else if (key == "Begin" || key == "End" || key == "Started") {
            const std::optional<std::int64_t> number = Number(*value);
            if (!number || *number < 0)
                return "the " + std::string(key) + " of row " + RowNumber() + " is no number";
            if (key == "Begin")
                m_row.BeginSeconds = *number;
            else if (key == "End")
                m_row.EndSeconds = *number;
            else
                m_row.StartedAt = *number;
        } else if (key == "Status") {
            m_row.Status = StatusOfWord(*value);
        } else if (key == "Reason") {
            m_row.Reason = *value;
        } else if (key == "Unreadable") {
            m_row.Unreadable = *value;
        }
        return std::nullopt;
    }

    // The row read so far is whole; the next one starts.
    std::optional<std::string> Finish() {
        if (!m_inRow)
            return std::nullopt;
        if (!m_hasSource || !m_hasOutput)
            return "row " + RowNumber() + " has no " + (m_hasSource ? "Output" : "Source");
        m_rows.push_back(std::exchange(m_row, {}));
        m_inRow = m_hasSource = m_hasOutput = false;
        return std::nullopt;
    }

    void StartRow() { m_inRow = true; }
    bool InRow() const { return m_inRow; }
    std::vector<ListRow> TakeRows() { return std::move(m_rows); }

private:
    std::string RowNumber() const { return std::to_string(m_rows.size() + 1); }

    std::vector<ListRow> m_rows;
    ListRow m_row;
    bool m_inRow = false;
    bool m_hasSource = false;
    bool m_hasOutput = false;
};

ListFileReading Refused(std::string problem) {
    ListFileReading reading;
    reading.Problem = std::move(problem);
    return reading;
}

} // namespace

std::string WriteListFile(const std::vector<ListRow>& rows) {
    std::string text;
    text.reserve(64 + rows.size() * 192);
    text += kFirstLine;
    text += '\n';
    Line(text, "Version", std::to_string(kListFileVersion));
    for (const ListRow& row : rows) {
        text += '\n';
        text += kRowSection;
        text += '\n';
        Line(text, "Source", row.Source);
        Line(text, "Begin", std::to_string(row.BeginSeconds));
        if (row.EndSeconds)
            Line(text, "End", std::to_string(*row.EndSeconds));
        Line(text, "Output", row.Output);
        Line(text, "Status", StatusWord(row.Status));
        if (!row.Reason.empty())
            Line(text, "Reason", row.Reason);
        if (!row.Unreadable.empty())
            Line(text, "Unreadable", row.Unreadable);
        if (row.StartedAt != 0)
            Line(text, "Started", std::to_string(row.StartedAt));
    }
    text += '\n';
    text += kEndSection;
    text += '\n';
    return text;
}

ListFileReading ReadListFile(std::string_view text) {
    std::size_t at = 0;
    const auto nextLine = [&]() -> std::optional<std::string_view> {
        if (at >= text.size())
            return std::nullopt;
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(at, stop - at);
        at = stop + 1;
        return line;
    };

    if (nextLine() != kFirstLine)
        return Refused("it is no conversion list of PocketReel");
    const std::optional<std::string_view> versionLine = nextLine();
    const std::optional<std::int64_t> version = versionLine && versionLine->starts_with("Version=")
                                                    ? Number(versionLine->substr(8))
                                                    : std::nullopt;
    if (!version || *version < 1)
        return Refused("it names no version");

    Reader reader;
    bool skipping = false; // inside a section this version does not know
    while (const std::optional<std::string_view> line = nextLine()) {
        if (line->empty())
            continue;
        if (line->front() == '[') {
            if (std::optional<std::string> problem = reader.Finish())
                return Refused(*problem);
            if (*line == kEndSection) {
                ListFileReading reading;
                reading.Rows = reader.TakeRows();
                return reading;
            }
            skipping = *line != kRowSection;
            if (!skipping)
                reader.StartRow();
            continue;
        }
        if (skipping || !reader.InRow())
            continue;
        const std::size_t equals = line->find('=');
        if (equals == std::string_view::npos)
            return Refused("a line of it has no \"=\"");
        if (std::optional<std::string> problem =
                reader.Take(line->substr(0, equals), line->substr(equals + 1)))
            return Refused(*problem);
    }
    return Refused("it is cut short");
}

} // namespace pocketreel
