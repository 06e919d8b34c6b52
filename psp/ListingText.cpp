#include "ListingText.h"

#include "FileSizeText.h"
#include "VideoListing.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace pocketreel {

namespace {

// Qt's long time formats name the time zone ("t"); the column shows the clock alone.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

std::string DecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

} // namespace

QString SizeText(std::int64_t bytes) {
    return QString::fromStdString(FormatFileSize(bytes, DecimalSeparator()));
}

QString SpaceText(std::uint64_t freeBytes, std::uint64_t totalBytes) {
    return QString::fromStdString(FreeSpaceText(freeBytes, totalBytes, DecimalSeparator()));
}

QString ModifiedText(std::int64_t secondsSinceEpoch) {
    const QLocale locale = QLocale::system();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(ToTwoSecondResolution(secondsSinceEpoch));
    const QString date = locale.toString(local.date(), QLocale::ShortFormat);
    if (local.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') +
           locale.toString(local.time(), LongTimeFormatWithoutZone(locale));
}

} // namespace pocketreel
