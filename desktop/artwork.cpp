#include "artwork.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap ReadPicture(const QString& fileName)
{
    // The format from the suffix and no detection: otherwise QImageReader
    // loads every image-format plugin (and libjpeg) to ask each whether it
    // reads PNG before it takes its own reader.
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QPixmap LoadArtwork(const QString& base, const char* suffix, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QPixmap dense = ReadPicture(base + QStringLiteral("@2x.png"));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return ReadPicture(base + QLatin1String(suffix));
}
