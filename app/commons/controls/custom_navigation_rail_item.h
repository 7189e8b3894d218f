#pragma once

#include <QWidget>

class QLabel;

// One entry of the navigation rail: an icon followed by its label, drawn in the
// accent colour when selected and white otherwise. Clicking it, or pressing
// Enter or Space while it has the focus, runs its action (`tapped`).
class CustomNavigationRailItem : public QWidget {
    Q_OBJECT
public:
    CustomNavigationRailItem(const QString& label, const QString& iconResource,
                             QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Runs the entry's action, as a click does.
    void activate() { emit tapped(); }
    // A section entry (a page tab to screen readers) or an action (a button).
    bool opensSection() const { return opensSection_; }
    void setOpensSection(bool opensSection) { opensSection_ = opensSection; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void redraw();

    QString iconResource_;
    QLabel* icon_;
    QLabel* label_;
    bool selected_ = false;
    bool opensSection_ = true;
    bool hovered_ = false;
};
