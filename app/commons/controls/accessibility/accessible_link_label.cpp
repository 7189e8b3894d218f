/*
 * Gives each link in a rich-text QLabel an accessible child of its own, with a name, a target and
 * a press action. The label's HTML is parsed with QTextDocument to find the links. child() makes
 * and registers the link objects and keeps them until the label's text differs from the one they
 * were made for. childCount() parses afresh and makes no objects, while indexOfChild() knows only
 * those already made.
 */
#include "commons/controls/accessibility/accessible_link_label.h"

#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// One link of a label.
class AccessibleLink : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleLink(QLabel* label, QString text, QString href)
        : label_(label)
        , text_(std::move(text))
        , href_(std::move(href))
    {
    }

    // The label is held by a QPointer, so a link object that outlives it reports itself invalid
    // instead of using a dangling pointer.
    bool isValid() const override { return !label_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return label_ ? label_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(label_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // The name is the words shown as the link and the value is its target.
        if (t == QAccessible::Name)
            return text_;
        if (t == QAccessible::Value)
            return href_;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // Reports the area of the whole label, so two links in one sentence have the same
        // rectangle.
        return label_ ? QRect(label_->mapToGlobal(QPoint(0, 0)), label_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.linked = true;
        state.invisible = !label_ || !label_->isVisible();
        state.disabled = !label_ || !label_->isEnabled();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Emits the label's own signal, so whatever is connected to linkActivated runs with this
        // link's target. A disabled label ignores the press.
        if (name == pressAction() && label_ && label_->isEnabled())
            emit label_->linkActivated(href_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QLabel> label_;
    QString text_;
    QString href_;
};

} // namespace

AccessibleLinkLabel::AccessibleLinkLabel(QLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

AccessibleLinkLabel::~AccessibleLinkLabel()
{
    // The links are registered with QAccessible and only their ids are kept here, so they have to
    // be removed by id.
    for (QAccessible::Id id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
}

bool AccessibleLinkLabel::showsLinks(const QLabel* label)
{
    // Needs both keyboard access to links and an anchor tag in the text. The space in the pattern
    // keeps tags such as "<abbr>" from matching, and the case is ignored so that "<A HREF" counts.
    return label->textInteractionFlags().testFlag(Qt::LinksAccessibleByKeyboard) &&
           label->text().contains(QLatin1String("<a "), Qt::CaseInsensitive);
}

QLabel* AccessibleLinkLabel::label() const
{
    return static_cast<QLabel*>(widget());
}

// Lists the links in reading order. child() and childCount() both rely on it, so their indexes
// agree.
QList<AccessibleLinkLabel::Link> AccessibleLinkLabel::links() const
{
    QTextDocument document;
    document.setHtml(label()->text());
    QList<Link> found;
    // Blocks are the paragraphs of the text and fragments are runs with one character format. Text
    // and target are copied out, since the document ends with this call.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                found.append({fragment.text(), fragment.charFormat().anchorHref()});
        }
    return found;
}

QString AccessibleLinkLabel::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        // Named by the sentence without its markup: "Read the <b>terms</b>" is read as "Read the
        // terms". simplified() turns line breaks and repeated spaces into single spaces.
        QTextDocument document;
        document.setHtml(label()->text());
        return document.toPlainText().simplified();
    }
    return QAccessibleWidget::text(t);
}

int AccessibleLinkLabel::childCount() const
{
    return int(links().size());
}

QAccessibleInterface* AccessibleLinkLabel::child(int index) const
{
    // Rebuilds only when the text has changed, so repeated calls return the same objects. After a
    // change the old links are destroyed, and pointers to them must not be used.
    if (childrenFor_ != label()->text()) {
        for (QAccessible::Id id : std::as_const(children_))
            QAccessible::deleteAccessibleInterface(id);
        children_.clear();
        // Remembers which text the children belong to; without this they would be destroyed and
        // made again on each call.
        childrenFor_ = label()->text();
        for (const Link& link : links())
            children_ << QAccessible::registerAccessibleInterface(
                new AccessibleLink(label(), link.text, link.href));
    }
    // Checked after the rebuild, because the new text may have fewer links than the old one.
    if (index < 0 || index >= children_.size())
        return nullptr;
    return QAccessible::accessibleInterface(children_.at(index));
}

int AccessibleLinkLabel::indexOfChild(const QAccessibleInterface* child) const
{
    // Searches the links made by child(); before its first call there are none, and the answer is
    // -1.
    for (int i = 0; i < children_.size(); ++i)
        if (QAccessible::accessibleInterface(children_.at(i)) == child)
            return i;
    return -1;
}
