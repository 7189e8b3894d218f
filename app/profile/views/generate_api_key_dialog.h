#pragma once

#include <QObject>
#include <QPointer>

class DefaultModal;
class GenerateApiKeyViewModel;
class ProfileProvider;
class QWidget;

// The generate-key dialog over a window. It asks first, then shows the new key
// once with a copy button; only its own buttons close it. The key lives in its
// state object and goes with the dialog.
class GenerateApiKeyDialog : public QObject {
    Q_OBJECT
public:
    GenerateApiKeyDialog(QWidget* window, ProfileProvider& profileProvider);

    void open();
    DefaultModal* modal() const { return modal_; }

signals:
    void closed();

private:
    void showGenerated();
    void show(DefaultModal* modal);

    QWidget* window_;
    GenerateApiKeyViewModel* viewModel_;
    QPointer<DefaultModal> modal_;
};

// Opens the dialog over the screen's window.
GenerateApiKeyDialog* showGenerateApiKeyDialog(QWidget* screen, ProfileProvider& profileProvider);
