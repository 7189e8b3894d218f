#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class IconButton;
class QLabel;

// The label line above a form control: the label (clicking it focuses the
// control, when one is given, and names it for screen readers) and an
// information icon that opens an address through the UrlOpener. The icon is
// for the mouse and no Tab stop: F1 in the control opens the same address,
// and the control's accessible description says so.
class FormLabelLine : public QWidget {
    Q_OBJECT
public:
    FormLabelLine(const QString& label, const QUrl& information, QWidget* focusTarget,
                  QWidget* parent = nullptr);

    IconButton* informationButton() const { return information_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openInformation();

    QLabel* label_;
    IconButton* information_;
    QUrl address_;
    QPointer<QWidget> focusTarget_;
};
