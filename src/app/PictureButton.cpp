/*
 * A push button drawn by hand. The style paints only its frame, then the picture is centred at the
 * top and the caption wraps beneath it.
 */
#include "app/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QIcon &picture, const QString &caption, QWidget *parent)
    : QPushButton(picture, caption, parent)
{
    setIconSize(QSize(32, 32));
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are emptied so the style draws only the button's face.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect inner = rect().adjusted(2, 4, -2, -2);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio(), mode);
    // The picture is centred across the inner area: on an 80-pixel-wide button the inner width is
    // 76, so the picture starts at 2 + 22 = 24.
    const QRect pictureRect(inner.left() + (inner.width() - iconSize().width()) / 2, inner.top(),
                            iconSize().width(), iconSize().height());
    painter.drawPixmap(pictureRect, picture);

    // The caption fills what is left below the picture, two pixels down.
    const QRect captionRect(inner.left(), pictureRect.bottom() + 2, inner.width(),
                            inner.bottom() - pictureRect.bottom() - 2);
    painter.drawItemText(captionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, palette(),
                         isEnabled(), text(), QPalette::ButtonText);
}
