/*
 * Turns notification calls into toast widgets laid over a root widget. Each toast method builds a
 * toast as a child of the host and passes it to present(), which records it, lays out the whole
 * list and starts the toast. The layout runs again when a toast is dismissed or the root is
 * resized. Desktop notifications take a separate path, through the window alert and the system
 * tray.
 */
#include "commons/controls/toast_host.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include "commons/controls/text_toast.h"
#include "commons/controls/toast_error_notification.h"
#include "locator.h"
#include "styles/colors.h"

#include <QEvent>

ToastHost::ToastHost(QWidget* root)
    : QWidget(root)
{
    setObjectName(QStringLiteral("ToastHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(root->rect());
    // This is how the host learns of the root's resizes and new children.
    root->installEventFilter(this);
    show();
}

ToastHost::~ToastHost()
{
    // Another host may have registered since, so the entry is removed only while it still points
    // to this object.
    if (registered_ && locator().isRegistered<Notifications>() &&
        locator().get<Notifications>().get() == this)
        locator().unregister<Notifications>();
}

void ToastHost::registerAsNotifications()
{
    // The deleter does nothing because the host is a widget owned by its Qt parent; the destructor
    // takes the entry out again.
    locator().registerSingleton<Notifications>(
        std::shared_ptr<Notifications>(static_cast<Notifications*>(this), [](Notifications*) {}));
    registered_ = true;
}

void ToastHost::showToast(const QString& title, const QString& message, Kind kind,
                          std::chrono::milliseconds duration)
{
    const std::optional<QColor> background =
        kind == Kind::error ? std::optional(QColor::fromRgba(Colors::error)) : std::nullopt;
    present(new ToastNotification(title, message, background, duration, this));
}

void ToastHost::showErrorToast(const QString& message, std::chrono::milliseconds duration)
{
    present(new ToastErrorNotification(message, duration, this));
}

void ToastHost::showTextToast(const QString& text, std::chrono::milliseconds duration)
{
    present(new TextToast(text, TextToast::Kind::plain, duration, this));
}

void ToastHost::showRedToast(const QString& text, std::chrono::milliseconds duration)
{
    present(new TextToast(text, TextToast::Kind::red, duration, this));
}

QList<Toast*> ToastHost::toasts() const
{
    QList<Toast*> shown;
    for (const QPointer<Toast>& toast : toasts_)
        if (toast)
            shown.append(toast);
    return shown;
}

void ToastHost::present(Toast* toast)
{
    toasts_.append(toast);
    connect(toast, &Toast::dismissed, this, [this, toast] {
        toasts_.removeAll(toast);
        arrange();
    });
    // The toast gets its geometry before its fade begins.
    arrange();
    raise();
    toast->start();
}

void ToastHost::arrange()
{
    // A toast destroyed without dismissed() leaves a null pointer; these go first because the loop
    // below dereferences every entry.
    toasts_.removeAll(nullptr);
    const int maxWidth = std::max(0, width() - 2 * sideMargin);
    int top = topMargin;
    QList<Toast*> centred;
    for (const QPointer<Toast>& toast : std::as_const(toasts_)) {
        const QSize size = toast->sizeFor(maxWidth);
        if (toast->placement() == Toast::Placement::top) {
            toast->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
            // Cards 80 and 60 high get the tops 35 and 35 + 80 + 10 = 125.
            top += size.height() + stackGap;
        } else {
            centred.append(toast);
        }
    }
    int centredHeight = 0;
    for (Toast* toast : std::as_const(centred))
        centredHeight += toast->sizeFor(maxWidth).height() + stackGap;
    // centredHeight holds one gap too many, after the last toast, so one is added back. In a host
    // 600 high, two toasts of 40 sum to 100, and y starts at (600 - 100 + 10) / 2 = 255.
    int y = (height() - centredHeight + stackGap) / 2;
    for (Toast* toast : std::as_const(centred)) {
        const QSize size = toast->sizeFor(maxWidth);
        toast->setGeometry((width() - size.width()) / 2, y, size.width(), size.height());
        y += size.height() + stackGap;
    }
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            arrange();
        } else if (event->type() == QEvent::ChildAdded) {
            // A child added to the root later would otherwise be stacked above the host.
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToastHost::showDesktopNotification(const QString& title, const QString& message)
{
    QWidget* window = this->window();
    if (window->isActiveWindow())
        return;
    // The alert comes before the tray check, so an inactive window asks for attention even where
    // no tray message can be shown.
    QApplication::alert(window);
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return;
    // Created at the first message and then reused, so the tray holds one icon per host.
    if (!trayIcon_) {
        trayIcon_ = new QSystemTrayIcon(window->windowIcon(), this);
        trayIcon_->show();
    }
    trayIcon_->showMessage(title, message, QSystemTrayIcon::Information);
}
