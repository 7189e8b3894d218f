#pragma once

#include <QObject>
#include <optional>

// Carries a dialog's answer to the coroutine waiting for it. It lives with the
// waiting coroutine, so the answer arrives even when the dialog is already gone.
class ModalResult : public QObject {
    Q_OBJECT
signals:
    void decided(std::optional<bool> result);
};
