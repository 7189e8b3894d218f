#pragma once

#include <QObject>
#include <QString>

// The text of one input, held where a view model can read and write it.
class TextEditingController : public QObject {
    Q_OBJECT
public:
    explicit TextEditingController(const QString& text = {}, QObject* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};
