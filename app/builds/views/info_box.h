#pragma once

#include <QWidget>

class ElidedLabel;
class QVBoxLayout;

// A rounded box with a thin white border on a translucent background: its
// title in bold above its rows.
class InfoBox : public QWidget {
    Q_OBJECT
public:
    explicit InfoBox(const QString& title, QWidget* parent = nullptr);

    void addRow(QWidget* row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* rows_;
};

// A label in light weight followed by its value in medium weight, each cut
// with an ellipsis; the value can be selected and copied.
class InfoBoxRow : public QWidget {
    Q_OBJECT
public:
    InfoBoxRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    // A row whose value is a view of its own (the status chip).
    InfoBoxRow(const QString& label, QWidget* value, QWidget* parent = nullptr);

    // Shows another value; a selection in it lasts while the value stays.
    void setValue(const QString& value);

private:
    QString label_;
    ElidedLabel* value_ = nullptr;
};
