#include "SourceProbe.h"

#include "ChildProcess.h"
#include "MediaFormats.h"
#include "MediaValues.h"
#include "MovieBox.h"
#include "MovieBoxes.h"
#include "SourceCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace pocketreel::tools {

namespace {

// How many packets ffprobe decodes from the start to see how the first frames are flagged.
constexpr std::string_view kFramesLooked = "%+#24";

using Entries = std::map<std::string, std::string, std::less<>>;

// The report's lines "key=value", quoted values without their quotes.
template <typename Visit> void ForEachEntry(std::string_view report, Visit visit) {
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string_view::npos)
            end = report.size();
        const std::string_view line = report.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        visit(line.substr(0, equals), value);
    }
}

// "streams.stream.3.width=320" gives [3]["width"] = "320" for the prefix "streams.stream.".
std::map<int, Entries> Sections(std::string_view report, std::string_view prefix) {
    std::map<int, Entries> sections;
    ForEachEntry(report, [&](std::string_view key, std::string_view value) {
        if (!key.starts_with(prefix))
            return;
        key.remove_prefix(prefix.size());
        int index = 0;
        const auto [afterIndex, error] =
            std::from_chars(key.data(), key.data() + key.size(), index);
        if (error != std::errc() || afterIndex == key.data() + key.size() || *afterIndex != '.')
            return;
        key.remove_prefix(static_cast<std::size_t>(afterIndex - key.data()) + 1);
        sections[index][std::string(key)] = value;
    });
    return sections;
}

// "12.345678" in microseconds; -1 for "N/A" or anything else.
std::int64_t Duration(std::string_view report) {
    std::int64_t duration = -1;
    ForEachEntry(report, [&](std::string_view key, std::string_view value) {
        if (key != "format.duration")
            return;
        try {
            duration = ParseTime("duration", value);
        } catch (const std::exception&) {
            duration = -1;
        }
    });
    return duration;
}

std::string_view Value(const Entries& entries, std::string_view key) {
    const auto found = entries.find(key);
    return found == entries.end() ? std::string_view() : std::string_view(found->second);
}

// An integer value, or fallback when it is missing or not a number.
long Number(const Entries& entries, std::string_view key, long fallback = 0) {
    const std::string_view text = Value(entries, key);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// ffprobe gives the display matrix's counter-clockwise angle; ffmpeg turns the picture by
// its opposite, rounded to whole degrees.
int TurnDegrees(const Entries& stream) {
    for (const auto& [key, value] : stream) {
        if (!key.starts_with("side_data_list.") || !key.ends_with(".rotation"))
            continue;
        double angle = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), angle);
        if (error != std::errc() || end != value.data() + value.size())
            return 0;
        const long turn = -std::lround(angle) % 360;
        return static_cast<int>(turn < 0 ? turn + 360 : turn);
    }
    return 0;
}

// The field order ffprobe names, in the order the fields are shown: "tb" is top coded
// first, bottom shown first.
std::optional<FieldOrder> NamedFieldOrder(std::string_view name) {
    if (name == "tt" || name == "bt")
        return FieldOrder::TopFirst;
    if (name == "bb" || name == "tb")
        return FieldOrder::BottomFirst;
    if (name == "progressive")
        return FieldOrder::Progressive;
    return std::nullopt;
}

FieldOrder FieldsOf(const Entries& stream, int streamIndex, const std::map<int, Entries>& frames) {
    if (const auto named = NamedFieldOrder(Value(stream, "field_order")))
        return *named;
    for (const auto& [number, frame] : frames) {
        if (Number(frame, "stream_index", -1) != streamIndex)
            continue;
        if (Number(frame, "interlaced_frame") != 1)
            return FieldOrder::Progressive;
        return Number(frame, "top_field_first") == 1 ? FieldOrder::TopFirst
                                                     : FieldOrder::BottomFirst;
    }
    return FieldOrder::Progressive;
}

} // namespace

std::string SourceHead(const std::string& path) {
    // An MPEG transport stream tells itself by its second packet's sync byte.
    std::string head(189, '\0');
    const OpenedSource source = OpenSourceFile(path);
    if (!source.file.Valid())
        return {};
    const ssize_t n = ::read(source.file.Get(), head.data(), head.size());
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

std::vector<std::string> SourceInputLimits() {
    return {"-protocol_whitelist", "file", "-format_whitelist", MediaDemuxerList()};
}

bool IsMpegStream(std::string_view head) {
    const auto byte = [&head](std::size_t at) { return static_cast<unsigned char>(head[at]); };
    if (head.size() >= 4 && byte(0) == 0 && byte(1) == 0 && byte(2) == 1 &&
        (byte(3) == 0xBA || byte(3) == 0xB3))
        return true; // pack header (program stream) or sequence header (elementary stream)
    return head.size() >= 189 && byte(0) == 0x47 && byte(188) == 0x47;
}

bool MayBeTurned(const std::string& path, std::string_view head) {
    if (head.size() < 8)
        return false;
    // The boxes an MP4 or QuickTime file begins with.
    const std::string_view type = head.substr(4, 4);
    const auto movieStart = {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"};
    if (std::find(movieStart.begin(), movieStart.end(), type) == movieStart.end())
        return false;
    const std::optional<std::string> movie = ReadMovieBox(path);
    return !movie || MovieTransformsPicture(*movie);
}

ProbedSource ReadProbeReport(std::string_view report) {
    ProbedSource probed;
    probed.readable = true;
    probed.durationUs = Duration(report);
    const std::map<int, Entries> streams = Sections(report, "streams.stream.");
    const std::map<int, Entries> frames = Sections(report, "frames.frame.");
    bool pictureFound = false;
    probed.picture.fields = FieldOrder::Progressive;
    for (const auto& [index, stream] : streams) {
        const std::string_view type = Value(stream, "codec_type");
        if (type == "audio")
            probed.hasAudio = true;
        if (type != "video")
            continue;
        probed.hasVideo = true;
        if (pictureFound || Number(stream, "disposition.attached_pic") == 1)
            continue;
        pictureFound = true;
        probed.hasPicture = true;
        PictureFacts& picture = probed.picture;
        picture.turnDegrees = TurnDegrees(stream);
        picture.fields = FieldsOf(stream, static_cast<int>(Number(stream, "index", index)), frames);
    }
    return probed;
}

ProbedSource ProbeSource(const std::string& url) {
    std::vector<std::string> command = {"ffprobe", "-v", "error"};
    const std::vector<std::string> limits = SourceInputLimits();
    command.insert(command.end(), limits.begin(), limits.end());
    command.insert(command.end(), {"-read_intervals", std::string(kFramesLooked), "-show_entries",
                                   "format=duration:stream=index,codec_type,field_order"
                                   ":stream_disposition=attached_pic:stream_side_data=rotation"
                                   ":frame=stream_index,interlaced_frame,top_field_first",
                                   "-of", "flat", url});
    const ChildResult result = RunChild(command);
    if (!result.Succeeded()) {
        ProbedSource probed;
        probed.stoppedBySignal = result.stoppedBySignal;
        return probed;
    }
    return ReadProbeReport(result.output);
}

} // namespace pocketreel::tools
