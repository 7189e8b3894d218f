#pragma once

#include "commons/controls/base_tab_view.h"

class ProfileDetailViewModel;

// The profile section: who is signed in, the API keys, and the editor that
// opens the files of failed builds.
class ProfileDetailView : public BaseTabView {
    Q_OBJECT
public:
    explicit ProfileDetailView(QWidget* parent = nullptr);

    ProfileDetailViewModel* viewModel() const { return viewModel_; }

private:
    ProfileDetailView(ProfileDetailViewModel* viewModel, QWidget* parent);

    ProfileDetailViewModel* viewModel_;
};
