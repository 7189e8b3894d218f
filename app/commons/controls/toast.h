#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

class QPainter;

// A message shown by the ToastHost for a while: fades in over 250 ms, stays
// for its duration, fades out and deletes itself. Subclasses draw the content;
// the painter's opacity already carries the fade.
class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds fadeDuration{250};

    enum class Placement { top, centre };

    Toast(std::chrono::milliseconds duration, Placement placement, QWidget* parent = nullptr);

    Placement placement() const { return placement_; }
    std::chrono::milliseconds duration() const { return duration_; }
    // The size the toast takes when at most maxWidth wide.
    virtual QSize sizeFor(int maxWidth) const = 0;

    void start();

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void paintContent(QPainter& painter) = 0;

private:
    void fadeOut();

    std::chrono::milliseconds duration_;
    Placement placement_;
    QVariantAnimation fade_;
    bool leaving_ = false;
};
