/*
 * Renders addresses with QrCodeView into an image without showing a window, then checks that image
 * in two ways: decoded back to text and pixel by pixel. The last test looks at the encoded symbol
 * alone, before any drawing.
 */
#include "builds/views/qr_code_view.h"
#include "qr_code_reader.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The QR code drawn on screen, read back by an independent reader (zbar).
class TestQrCode : public QObject {
    Q_OBJECT
private:
    // Holds one image path per table row, named after the row, and is removed with the test
    // object.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // A failure here keeps the test functions from running at all.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("zbarimg is missing: run scripts/setup");
    }

    void decodesToTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        // The two lengths need different numbers of modules within the same fixed square.
        QTest::newRow("short") << "http://127.0.0.1:8765/files/ipa/abc.ipa";
        QTest::newRow("signed download")
            << "https://downloads.quorix.io/builds/0f9c2d4e-7b1a-4c55-9e1d-"
               "3a2b1c0d9e8f/Runner.ipa?X-Amz-Expires=3600&X-Amz-Signature="
               "9d8c7b6a5f4e3d2c1b0a9f8e7d6c5b4a3f2e1d0c9b8a7f6e5d4c3b2a1f0e9d8c";
    }

    void decodesToTheAddress()
    {
        QFETCH(QString, address);
        QrCodeView view(address);
        // No layout sizes a view that is never shown.
        view.resize(view.sizeHint());
        const QImage image = view.grab().toImage();
        QCOMPARE(image.size(), QSize(QrCodeView::side, QrCodeView::side));
        QCOMPARE(
            readQrCode(image, dir_.filePath(QString::fromUtf8(QTest::currentDataTag()) + ".png")),
            address);
    }

    // Whole-pixel modules: nothing but pure black and white.
    void modulesAreCrisp()
    {
        QrCodeView view(QStringLiteral("http://127.0.0.1:8765/files/ipa/abc.ipa"));
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QVERIFY2(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255), "grey pixel");
            }
        // A corner pixel must be white, or an all-black image would pass the loop.
        QCOMPARE(image.pixel(2, 2), qRgb(255, 255, 255));
    }

    // A symbol has 17 + 4 × version modules a side: 29 for version 3, 33 for version 4.
    void lowestErrorCorrectionKeepsTheSymbolSmall()
    {
        // 50 bytes fit version 3 (29 modules) only at level L; level M needs version 4.
        QCOMPARE(QrCodeView::encode(QString(50, u'a')).width(), 29);
    }
};

QTEST_MAIN(TestQrCode)
#include "tst_qr_code.moc"
