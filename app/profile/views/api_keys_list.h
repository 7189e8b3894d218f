#pragma once

#include <QWidget>

class ProfileDetailViewModel;
class ProfileProvider;

// The API keys section: its heading with the generate button, the CI/CD link,
// and the keys in one of four states (loading, error, empty, table), redrawn
// whenever the shared list changes.
class ApiKeysList : public QWidget {
    Q_OBJECT
public:
    explicit ApiKeysList(ProfileDetailViewModel* viewModel, QWidget* parent = nullptr);

private:
    void showState();
    QWidget* tableOf(const QStringList& keys);
    void confirmDelete(const QString& key);

    ProfileDetailViewModel* viewModel_;
    ProfileProvider& profileProvider_;
    QWidget* state_ = nullptr;
};
