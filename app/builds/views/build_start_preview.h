#pragma once

#include <QWidget>

class BuildsViewModel;
class QLabel;

// What the chosen folder will upload, as the packer will pack it: the number
// of files and bytes, the largest files, what the ignore rules leave out and
// what cannot be packed at all (named pipes, sockets, devices, link loops).
class BuildStartPreview : public QWidget {
    Q_OBJECT
public:
    explicit BuildStartPreview(BuildsViewModel* viewModel, QWidget* parent = nullptr);

    void refresh();

private:
    BuildsViewModel* viewModel_;
    QLabel* summary_;
    QLabel* largest_;
    QLabel* excluded_;
    QLabel* skipped_;
};
