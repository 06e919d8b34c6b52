#include "preview/TrimBarPictures.h"

#include "preview/TrimBar.h"
#include "widgets/Pictures.h"

#include <QString>

void LoadTrimBarPictures(TrimBar& bar) {
    bar.setBeginMarkerPicture(ReadPicture(QStringLiteral(":/preview/begin-marker.png")));
    bar.setEndMarkerPicture(ReadPicture(QStringLiteral(":/preview/end-marker.png")));
    bar.setSpanPicture(ReadPicture(QStringLiteral(":/preview/span.png")));
    bar.setBackgroundPicture(ReadPicture(QStringLiteral(":/preview/background.png")));
    bar.setPlayHeadPicture(ReadPicture(QStringLiteral(":/preview/play-head.png")));
}
