#include "app/FactoryConfig.h"

#include "FileText.h"
#include "Folders.h"

#include <QFile>

void PlaceFactoryConfig(const std::string& configIni) {
    if (pocketreel::RegularFileExists(configIni))
        return;
    QFile factory(QStringLiteral(":/factory/Config.ini"));
    if (!factory.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = factory.readAll();
    pocketreel::ReplaceFileAtomically(configIni, content.toStdString());
}
