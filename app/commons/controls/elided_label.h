#pragma once

#include <QLabel>

// A one-line label that draws its text cut with an ellipsis when it is
// narrower than the text, and then shows the whole text as its tooltip. Its
// text and size hint stay the whole text's.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // Shows another text, and its tooltip when it is cut.
    void setFullText(const QString& text);
    bool isElided() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
};
