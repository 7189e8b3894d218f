#pragma once

#include <QImage>
#include <QWidget>

// A QR code of a text at the lowest error-correction level, the symbol version
// chosen from the text's length: black modules on white with a quiet zone,
// each module a whole number of device pixels so that cameras read it.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 200;

    explicit QrCodeView(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override { return {side, side}; }

    // The symbol, one pixel per module and without quiet zone; null when the
    // text cannot be encoded.
    static QImage encode(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QImage modules_;
};
