/*
 * Shows modal message and input dialogs owned by one window, the owner given at construction. Both
 * dialogs show their text as plain text with line breaks made Unix style, and take their window
 * title from titleOrApplicationTitle.
 */
#include "platform/QtDialogs.h"

#include <QInputDialog>
#include <QMessageBox>

QtDialogs::QtDialogs(QWidget *owner) : m_owner(owner) {}

// "\r\n" is replaced before a lone "\r". For example, "a\r\nb" becomes "a\nb" and not "a\n\nb".
QString QtDialogs::withUnixLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

Dialogs::Answer QtDialogs::messageBox(const QString &text, const QString &title, Buttons buttons,
                                      Icon icon)
{
    QMessageBox box(m_owner);
    box.setWindowTitle(titleOrApplicationTitle(title));
    // Plain text, so a message that holds "<" or "&" is shown as it is and not read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(withUnixLineBreaks(text));
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // An Ok box always answers Ok, whatever closed it. In a Yes/No box, only Yes gives Yes; any
    // other way of closing it gives No.
    const int pressed = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(titleOrApplicationTitle(title));
    dialog.setLabelText(withUnixLineBreaks(prompt));
    dialog.setTextValue(defaultText);
    // A cancelled dialog gives a null string.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}
