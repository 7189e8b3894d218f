#pragma once

#include "commons/controls/button.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

// The standard dialog: a 544-pixel card over a dimmed backdrop that covers the
// window. It finishes with yes (confirm), no (cancel, close icon, Escape) or
// none (a click outside the card, or the window going away first).
class DefaultModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 544;

    // The modal takes ownership of contentWidget, shown instead of the content text.
    DefaultModal(QWidget* window, const QString& title, const QString& content,
                 const QString& cancelText, const QString& confirmText,
                 QWidget* contentWidget = nullptr, bool noSelection = false,
                 Button::Action onConfirmPressed = {});
    ~DefaultModal() override;

    // Wider or narrower than the standard 544 pixels.
    void setCardWidth(int width);
    // When false, a click outside the card does nothing.
    void setBarrierDismissible(bool dismissible) { barrierDismissible_ = dismissible; }

    void open();
    void finish(std::optional<bool> result);
    QWidget* card() const { return card_; }

signals:
    void finished(std::optional<bool> result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* card_;
    Button* confirm_;
    QPointer<QWidget> previousFocus_;
    // The screen that held it: it takes the focus back when the control that
    // had it went away meanwhile (the delete button of a deleted row).
    QPointer<QWidget> previousScreen_;
    bool finished_ = false;
    bool barrierDismissible_ = true;
};

// Opens a DefaultModal over the window of the screen and completes with the
// value it closed with.
QCoro::Task<std::optional<bool>>
defaultModalFunction(QWidget* screen, QString title, QString content, QString cancelText,
                     QString confirmText, QWidget* contentWidget = nullptr,
                     bool noSelection = false, Button::Action onConfirmPressed = {});
