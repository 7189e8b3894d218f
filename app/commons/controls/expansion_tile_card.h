#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A collapsible card: a header (title and an arrow) that toggles a clipped body
// with a 200 ms ease-in animation. Its state is written to the PageStorage under
// storageKey (when given) and read back by a new card with the same key.
class ExpansionTileCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationDuration = 200;

    ExpansionTileCard(const QString& title, QWidget* body, const QString& storageKey = {},
                      QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    QString title() const;
    void setExpanded(bool expanded);
    QWidget* header() const { return header_; }
    QWidget* body() const { return body_; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyProgress(double value);

    QWidget* header_;
    QLabel* title_;
    QWidget* arrow_;
    QWidget* clip_;
    QWidget* body_;
    QString storageKey_;
    QVariantAnimation animation_;
    bool expanded_ = false;
};
