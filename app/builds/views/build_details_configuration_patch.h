#pragma once

#include <QPointer>
#include <QWidget>

class BuildConfigurationSession;
class CustomElevatedButton;

// The patch panel of a stopped configuration build: download the code as a
// zip, download the patch, apply it with git.
class BuildDetailsConfigurationPatch : public QWidget {
    Q_OBJECT
public:
    // The patch confirmation opens on `screen`.
    BuildDetailsConfigurationPatch(BuildConfigurationSession& session, QWidget* screen,
                                   QWidget* parent = nullptr);

    void refresh();

private:
    QPointer<BuildConfigurationSession> session_;
    CustomElevatedButton* codeButton_;
    CustomElevatedButton* downloadPatchButton_;
    CustomElevatedButton* applyPatchButton_;
};
