#pragma once

#include <QAccessibleWidget>
#include <memory>
#include <vector>

class QLabel;

// A sentence with links in it (a rich text label whose links the keyboard
// reaches): static text whose children are its links, each named by its text
// and opened by its press action as a click on it does.
class AccessibleLinkLabel : public QAccessibleWidget {
public:
    explicit AccessibleLinkLabel(QLabel* label);
    ~AccessibleLinkLabel() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Whether `label` shows links a reader should find.
    static bool showsLinks(const QLabel* label);

private:
    struct Link {
        QString text;
        QString href;
    };
    QList<Link> links() const;
    QLabel* label() const;

    mutable QList<QAccessible::Id> children_;
    mutable QString childrenFor_;
};
