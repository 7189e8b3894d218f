#pragma once

#include <QWidget>

class QLabel;
class QrCodeView;

// The IPA of a succeeded ad hoc build: the explanation beside a QR code of its
// address, then the address as a link (opened by the system) and a button
// that copies it.
class BuildDetailsIPA : public QWidget {
    Q_OBJECT
public:
    explicit BuildDetailsIPA(const QString& ipaUrl, QWidget* parent = nullptr);

    void setUrl(const QString& ipaUrl);

private:
    void openLink();
    void copyLink();

    QString ipaUrl_;
    QrCodeView* qrCode_;
    QLabel* link_;
};
