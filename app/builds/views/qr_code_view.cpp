/*
 * Encodes a text into a one-pixel-per-module image and paints that image enlarged. Encoding runs
 * only when the text changes, while the module size is worked out on each paint, so a change of
 * device pixel ratio needs no new encoding.
 */
#include "builds/views/qr_code_view.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <qrencode.h>

namespace {

constexpr int quietZoneModules = 4;

// Lets unique_ptr release the symbol through the library's own function on each return path.
struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QrCodeView::QrCodeView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , modules_(encode(text))
{
    setObjectName(QStringLiteral("ipaQrCode"));
    setFixedSize(side, side);
}

void QrCodeView::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    modules_ = encode(text);
    update();
}

QImage QrCodeView::encode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is passed explicitly, so the bytes need no terminator; version 0 lets the library
    // pick the symbol size.
    const std::unique_ptr<QRcode, QrCodeDeleter> code(QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
        QR_ECLEVEL_L));
    if (!code)
        return {};
    const int width = code->width;
    QImage image(width, width, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Only the lowest bit of a module's byte says black or white; the other bits carry details of
    // the symbol's structure and are masked off.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, code->data[y * width + x] & 1);
    return image;
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (modules_.isNull())
        return;
    // Whole device pixels per module, the symbol centred with its quiet zone.
    const qreal ratio = devicePixelRatioF();
    // At ratio 1.5 the side is 300 device pixels; a 21-module symbol counts as 29 with its
    // margins, so modules are 10 pixels wide and the offset is (300 - 210) / 2 = 45.
    const int deviceSide = int(std::floor(side * ratio));
    const int count = modules_.width() + 2 * quietZoneModules;
    const int moduleSize = std::max(1, deviceSide / count);
    const int offset = (deviceSide - moduleSize * modules_.width()) / 2;
    painter.save();
    // Undoes the device scaling, so that one painter unit below is one device pixel.
    painter.scale(1 / ratio, 1 / ratio);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < modules_.height(); ++y)
        for (int x = 0; x < modules_.width(); ++x)
            if (modules_.pixelIndex(x, y) == 1)
                painter.fillRect(offset + x * moduleSize, offset + y * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
    painter.restore();
}
