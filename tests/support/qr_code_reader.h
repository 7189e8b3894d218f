#pragma once

#include <QImage>
#include <QString>

// What an independent reader (zbar) finds in the picture, saved first as
// `path`; a text in angle brackets when the reading could not be done.
QString readQrCode(const QImage& image, const QString& path);
