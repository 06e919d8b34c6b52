#include "preview/TrimBarPictures.h"

#include "preview/MovieCtrl.h"

#include <QImage>
#include <QString>

void LoadTrimBarPictures(TMovieCtrl& ctrl) {
    ctrl.writePic1(QImage(QStringLiteral(":/preview/Cute1.png")));
    ctrl.writePic2(QImage(QStringLiteral(":/preview/Cute2.png")));
    ctrl.writePic3(QImage(QStringLiteral(":/preview/CuteBar.png")));
    ctrl.writePic4(QImage(QStringLiteral(":/preview/CuteBack.png")));
    ctrl.writePic5(QImage(QStringLiteral(":/preview/CutePlay.png")));
}
