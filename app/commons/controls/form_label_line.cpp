/*
 * Builds a row of caption and information icon and ties it to the control it describes. The
 * constructor finds the widget that really takes the focus, gives it an accessible name and
 * description, and binds F1. The icon's click and F1 both end in openInformation(), while a click
 * on the caption reaches the control through eventFilter().
 */
#include "commons/controls/form_label_line.h"

#include "commons/controls/icon_button.h"
#include "commons/utils/link_opening.h"
#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>

FormLabelLine::FormLabelLine(const QString& label, const QUrl& information, QWidget* focusTarget,
                             QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(label, this))
    , information_(new IconButton(IconButton::Icon::information, 22, this))
    , address_(information)
    , focusTarget_(focusTarget)
{
    setObjectName(QStringLiteral("FormLabelLine"));
    label_->setObjectName(QStringLiteral("FormLabel"));
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(TextStyles::font(15, QFont::Light));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xC8, 0xC8, 0xCC));
    label_->setPalette(palette);
    // The widget that ends up with the focus is the one a reader announces.
    QWidget* focused = focusTarget_ ? focusTarget_.data() : parent;
    // A focus proxy can have a proxy of its own, so the chain is followed to its last widget.
    while (focused && focused->focusProxy())
        focused = focused->focusProxy();
    if (focusTarget_) {
        label_->setCursor(Qt::PointingHandCursor);
        label_->installEventFilter(this);
        // A name the control already has is kept; the label only fills an empty one.
        if (focused->accessibleName().isEmpty())
            focused->setAccessibleName(label);
    }
    if (focused && !address_.isEmpty()) {
        focused->setAccessibleDescription(L10n().formInformationHelpKey());
        // The shortcut sits on the parent because the control is not a child of this line: with
        // this widget as its scope, F1 pressed in the control would not reach it.
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), parent ? parent : this, nullptr,
                                   nullptr, Qt::WidgetWithChildrenShortcut);
        connect(help, &QShortcut::activated, this, &FormLabelLine::openInformation);
    }
    information_->setObjectName(QStringLiteral("InformationButton"));
    information_->setFocusPolicy(Qt::NoFocus);
    information_->setAccessibleName(L10n().formInformationButtonName(label));
    information_->setColour(QColor(255, 255, 255, 0xB0));
    information_->setVisible(!address_.isEmpty());
    connect(information_, &IconButton::clicked, this, &FormLabelLine::openInformation);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label_);
    layout->addWidget(information_);
    layout->addStretch();
}

void FormLabelLine::openInformation()
{
    openLink(address_);
}

bool FormLabelLine::eventFilter(QObject* watched, QEvent* event)
{
    // The QPointer turns null once the control is deleted, so a late click does nothing. The event
    // is passed on, not consumed.
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease && focusTarget_)
        focusTarget_->setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}
