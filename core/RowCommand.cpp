#include "RowCommand.h"

#include "IntegerText.h"
#include "Paths.h"
#include "PspTitle.h"
#include "TimeText.h"

#include <array>
#include <optional>

namespace pocketreel {

namespace {

// Composes one step from the pieces of its command line. The text is the pieces joined
// with nothing between them; the arguments are what a command interpreter would make of
// that text: literal pieces split at blanks, values run on into the argument they touch,
// and the program and a quoted path are always exactly one argument each, whatever
// characters they hold.
class StepBuilder {
public:
    // Text of our own: blanks separate arguments.
    StepBuilder& Literal(std::string_view text) {
        m_text += text;
        for (const char c : text) {
            if (c == ' ')
                Finish();
            else
                Current() += c;
        }
        return *this;
    }

    // A value written into the text as it is; an empty one adds nothing.
    StepBuilder& Value(std::string_view value) {
        m_text += value;
        if (!value.empty())
            Current() += value;
        return *this;
    }

    // The program, written without quotes; it stays one argument, blanks and all.
    StepBuilder& Program(std::string_view path) {
        m_text += path;
        Finish();
        m_arguments.emplace_back(path);
        return *this;
    }

    // Text between double quotes.
    StepBuilder& Quoted(std::string_view path) {
        m_text += '"';
        m_text += path;
        m_text += '"';
        Finish();
        m_arguments.emplace_back(path);
        return *this;
    }

    CommandStep Build(StepKind kind) {
        Finish();
        CommandStep step;
        step.Kind = kind;
        step.Text = m_text;
        if (!m_arguments.empty()) {
            step.Program = m_arguments.front();
            step.Arguments.assign(m_arguments.begin() + 1, m_arguments.end());
        }
        return step;
    }

private:
    std::string& Current() {
        if (!m_current)
            m_current.emplace();
        return *m_current;
    }

    void Finish() {
        if (m_current)
            m_arguments.push_back(std::move(*m_current));
        m_current.reset();
    }

    std::string m_text;
    std::vector<std::string> m_arguments;
    std::optional<std::string> m_current;
};

template <std::size_t N>
std::string Pick(const std::array<std::string_view, N>& texts, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return {};
    return std::string(texts[static_cast<std::size_t>(index)]);
}

constexpr std::array<std::string_view, 4> kSizeTexts{"320x240", "368x208", "400x192", "480x272"};
constexpr std::array<std::string_view, 4> kScaleTexts{"320:240", "368:208", "400:192", "480:272"};
constexpr std::array<std::string_view, 2> kRateTexts{"14.985", "29.97"};
constexpr std::array<std::string_view, 2> kChannelTexts{"1", "2"};

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Everything a row's steps are written with, worked out once.
struct RowValues {
    bool realMedia = false;
    std::string sizeText;
    std::string codecText;
    std::string rateText;
    std::string channelText;
    std::string videoText;
    std::string audioText;
    std::string volumeText;
    std::string beginText;
    std::string durationText;
    std::string title;
    std::string thumbnailPath;
    std::string tempPath;
    std::string inputPath; // what the encode and thumbnail steps read
};

RowValues DeriveValues(const ConversionJob& row, const EncodingSettings& settings,
                       const std::string& tempFile) {
    RowValues values;
    values.realMedia = IsRealMediaSource(row.Source);
    values.sizeText =
        values.realMedia ? ScaleText(settings.ResolutionIndex) : SizeText(settings.ResolutionIndex);
    values.codecText = VideoCodecText(settings.ResolutionIndex);
    values.rateText = RateText(settings.FrameRateIndex);
    values.channelText = ChannelText(settings.ChannelsIndex);
    values.videoText = IntToStr(settings.VideoKbps);
    values.audioText = IntToStr(settings.AudioKbps);
    values.volumeText = IntToStr(settings.Volume);
    // The one place a span becomes text: the encoders read HH:MM:SS.
    values.beginText = FrameToTime(row.BeginSeconds);
    values.durationText = FrameToTime(row.EndSeconds - row.BeginSeconds);
    // Named after what the user added, also when the encoder reads the pre-pass's temp.avi.
    values.title = PspTitle(row.Source);
    values.thumbnailPath = ThumbnailPath(row.Output);
    values.tempPath = tempFile;
    values.inputPath = values.realMedia ? values.tempPath : row.Source;
    return values;
}

CommandStep PrePassStep(const ConversionJob& row, const RowValues& v, const EncoderTools& tools) {
    StepBuilder step;
    step.Program(tools.PrePassEncoderPath);
    step.Literal(" -vf scale=").Value(v.sizeText);
    step.Literal(" -ss ").Value(v.beginText);
    step.Literal(" -endpos ").Value(v.durationText);
    step.Literal(" -ofps ").Value(v.rateText);
    step.Literal(" -srate 24000 ");
    step.Literal(" -oac mp3lame ");
    step.Literal(" -lameopts mode=0:cbr:br=128");
    step.Literal(" -ovc lavc -ffourcc DX50 ");
    step.Literal(" -lavcopts vcodec=mpeg4:vhq:vbitrate=").Value(v.videoText);
    step.Literal(" ").Quoted(row.Source);
    step.Literal(" -o ").Quoted(v.tempPath);
    return step.Build(StepKind::PrePass);
}

CommandStep EncodeStep(const ConversionJob& row, const RowValues& v, const EncoderTools& tools) {
    StepBuilder step;
    step.Program(tools.MainEncoderPath);
    step.Literal(" -i ").Quoted(v.inputPath).Literal(" ");
    step.Literal(" -vcodec ").Value(v.codecText).Literal(" -vsync -async ");
    step.Literal(" -aspect 16:9");
    if (!v.realMedia)
        step.Literal(" -ss ").Value(v.beginText).Literal(" -t ").Value(v.durationText);
    step.Literal(" -s ").Value(v.sizeText).Literal(" ");
    step.Literal(" -r ").Value(v.rateText).Literal(" ");
    step.Literal(" -ac ").Value(v.channelText).Literal(" ");
    step.Literal(" -b ").Value(v.videoText).Literal("k ");
    step.Literal(" -ab ").Value(v.audioText).Literal("k ");
    step.Literal(" -vol ").Value(v.volumeText).Literal(" ");
    step.Literal(" -title ").Quoted(v.title).Literal(" ");
    step.Literal(" -ar 24000 ");
    step.Literal(" -acodec aac ");
    step.Literal(" -f psp ");
    step.Literal(" -y ").Quoted(row.Output);
    return step.Build(StepKind::Encode);
}

CommandStep ThumbnailStep(const RowValues& v, const EncoderTools& tools) {
    StepBuilder step;
    step.Program(tools.MainEncoderPath);
    step.Literal(" -i ").Quoted(v.inputPath).Literal(" ");
    step.Literal(" -y -f image2 -vframes 1 -an ");
    step.Literal(" -s 160x120");
    // The pre-pass output already starts at the begin of the span.
    if (v.realMedia)
        step.Literal(" -ss 00:00:00 ");
    else
        step.Literal(" -ss ").Value(v.beginText).Literal(" ");
    step.Quoted(v.thumbnailPath);
    return step.Build(StepKind::Thumbnail);
}

} // namespace

std::string RowCommand::Text() const {
    std::string text = "cmd /c ";
    for (std::size_t i = 0; i < Steps.size(); ++i) {
        if (i > 0)
            text += " && ";
        text += Steps[i].Text;
    }
    return text;
}

RowCommand BuildRowCommand(const ConversionJob& row, const EncodingSettings& settings,
                           const EncoderTools& tools, const std::string& tempFile) {
    const RowValues values = DeriveValues(row, settings, tempFile);
    RowCommand command;
    if (values.realMedia)
        command.Steps.push_back(PrePassStep(row, values, tools));
    command.Steps.push_back(EncodeStep(row, values, tools));
    command.Steps.push_back(ThumbnailStep(values, tools));
    return command;
}

bool IsRealMediaSource(std::string_view source) {
    const std::string extension = AsciiLower(FileExtension(source));
    return extension == ".rmvb" || extension == ".rm" || extension == ".ram";
}

std::string SizeText(std::int32_t resolutionIndex) {
    return Pick(kSizeTexts, resolutionIndex);
}

std::string VideoCodecText(std::int32_t resolutionIndex) {
    return VideoKindOf(resolutionIndex) == PspVideoKind::Avc ? "h264" : "xvid";
}

std::string ScaleText(std::int32_t resolutionIndex) {
    const std::string scale = Pick(kScaleTexts, resolutionIndex);
    return scale.empty() ? SizeText(resolutionIndex) : scale;
}

std::string RateText(std::int32_t frameRateIndex) {
    return Pick(kRateTexts, frameRateIndex);
}

std::string ChannelText(std::int32_t channelsIndex) {
    return Pick(kChannelTexts, channelsIndex);
}

std::string ThumbnailPath(std::string_view output) {
    return ReplaceExtension(output, ".THM");
}

} // namespace pocketreel
