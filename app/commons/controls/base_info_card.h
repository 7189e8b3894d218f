#pragma once

#include <QWidget>

class QVBoxLayout;

// A rounded card (radius 15) with a thin white border and a translucent white
// background around one column of content, 15 pixels in from its edges.
class BaseInfoCard : public QWidget {
    Q_OBJECT
public:
    explicit BaseInfoCard(const QList<QWidget*>& content = {}, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};
