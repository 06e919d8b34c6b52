#include "preview/TrimBarPictures.h"

#include "preview/TrimBar.h"

#include <QImage>
#include <QString>

void LoadTrimBarPictures(TrimBar& bar) {
    bar.setBeginMarkerPicture(QImage(QStringLiteral(":/preview/begin-marker.png")));
    bar.setEndMarkerPicture(QImage(QStringLiteral(":/preview/end-marker.png")));
    bar.setSpanPicture(QImage(QStringLiteral(":/preview/span.png")));
    bar.setBackgroundPicture(QImage(QStringLiteral(":/preview/background.png")));
    bar.setPlayHeadPicture(QImage(QStringLiteral(":/preview/play-head.png")));
}
