#pragma once

class QWidget;
class TeamDetailViewModel;

// The dialogs that link or unlink the signed-in user's applications or
// developer accounts to the team of the detail screen.
void openManageApplicationsDialog(QWidget* screen, TeamDetailViewModel* teamDetail);
void openManageAccountsDialog(QWidget* screen, TeamDetailViewModel* teamDetail);
