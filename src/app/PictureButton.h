#pragma once

#include <QPushButton>

// A push button that shows its picture above its caption, as the tall
// "Move Up" and "Move Down" buttons do.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    PictureButton(const QIcon &picture, const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
