#pragma once

#include <QLabel>

struct Build;

// A build's status text on a small rounded label filled with its status colour.
class BuildStatusChip : public QLabel {
    Q_OBJECT
public:
    explicit BuildStatusChip(const Build& build, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};
