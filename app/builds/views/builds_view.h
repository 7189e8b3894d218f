#pragma once

#include "router/route_args.h"

#include <QCoroTask>
#include <QWidget>

class BuildStartForm;
class BuildsViewModel;
class CustomElevatedButton;

// The start-build screen: the form in the section frame, with the start
// button in the header once a folder is chosen. A started build opens in the
// build detail screen above this one, so the form is unchanged on return.
// Opened to start a build again, the form starts from that build's settings.
class BuildsView : public QWidget {
    Q_OBJECT
public:
    explicit BuildsView(const BuildsRouteArgs& args = {}, QWidget* parent = nullptr);

    BuildsViewModel* viewModel() const { return viewModel_; }
    BuildStartForm* form() const { return form_; }

private:
    void refresh();
    QCoro::Task<bool> confirmBuildNumber(qint64 entered, int highest);
    QCoro::Task<> showError(QString message);

    BuildsViewModel* viewModel_;
    BuildStartForm* form_;
    CustomElevatedButton* startButton_;
};
