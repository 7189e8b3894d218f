#pragma once

#include <QAccessibleWidget>

class LogTextView;

// The build log as a screen reader sees it: a read-only multi-line text whose
// content is the lines on screen.
class AccessibleLogView : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleLogView(LogTextView* view);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    LogTextView* view() const;
};

// Qt's accessibility factory for the log view.
QAccessibleInterface* logViewAccessibleInterface(const QString& className, QObject* object);
