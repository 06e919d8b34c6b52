#include "app/FactoryConfig.h"

#include "platform/Folders.h"

#include <QFile>

void PlaceFactoryConfig(const std::string& configIni, const std::string& factoryIni) {
    QFile compiledIn(QStringLiteral(":/factory/Config.ini"));
    const QByteArray fallback =
        compiledIn.open(QIODevice::ReadOnly) ? compiledIn.readAll() : QByteArray();
    pocketreel::PlaceConfigIni(
        configIni, factoryIni,
        std::string_view(fallback.constData(), static_cast<std::size_t>(fallback.size())));
}
