#pragma once

#include "main/update/update_decision.h"

#include <QWidget>

// The blocking update prompt, drawn over every route. It cannot be dismissed by
// clicking outside or by Escape; only its buttons act.
class UpdatePromptDialog : public QWidget {
    Q_OBJECT
public:
    UpdatePromptDialog(UpdateDecision decision, QWidget* over);

signals:
    // "IGNORE" or "LATER": the prompt is gone and the start goes on.
    void continueRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeButton(const QString& text, bool filled, void (UpdatePromptDialog::*action)());
    void updateNow();
    void ignore();
    void later();

    UpdateDecision decision_;
};
