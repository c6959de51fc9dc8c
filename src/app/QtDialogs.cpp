/*
 * Shows the application's message, input, open-file and folder dialogs with Qt widgets parented to
 * m_owner, each run modally through exec(). Text going into a dialog has its line breaks made
 * uniform, and the message is shown as plain text. A filter string in the "name|patterns|" form
 * becomes Qt name filters. The files chosen in the open dialog are packed into one answer string:
 * one full path, or the folder followed by NUL-separated names. A cancelled dialog gives an empty
 * string.
 */
#include "app/QtDialogs.h"

#include "core/AppError.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

QtDialogs::QtDialogs(QWidget *owner) : m_owner(owner) {}

QString QtDialogs::withUnixLineBreaks(const QString &text)
{
    // CR LF is replaced before lone CR, so "a\r\nb" becomes "a\nb" and not two breaks.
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
    // Plain text keeps a message holding markup-like characters from being read as rich text.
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
    // Yes is the default button, so Enter answers Yes.
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    // An Ok box answers Ok however it was closed; a Yes/No box answers No for anything but Yes.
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
    // Cancelling gives an empty string, the same answer as accepting an empty field.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QStringList QtDialogs::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs of name and patterns; an odd last part is dropped. "HTML Files
    // (*.htm;*.html)|*.htm;*.html|" splits into three parts, the last empty, so only one filter is
    // made. An empty filter yields no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        // The name is cut at its first '(' and rebuilt from the patterns, so "HTML Files
        // (*.htm;*.html)" becomes "HTML Files (*.htm *.html)".
        const qsizetype bracket = name.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            name = name.left(bracket);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters.append(name.trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

QString QtDialogs::openAnswer(const QString &folder, const QStringList &names)
{
    QString answer;
    // One file joins folder and name with a single '/', also when the folder is the root "/".
    if (names.size() == 1) {
        answer = folder.endsWith(QLatin1Char('/')) ? folder + names.first()
                                                   : folder + QLatin1Char('/') + names.first();
    } else if (!names.isEmpty()) {
        // Several files give the folder, a NUL, then the names separated by NULs; no names give an
        // empty answer.
        answer = folder + QChar(0) + names.join(QChar(0));
    }
    // The answer's whole length, separators included, is checked against MaxFileNameRoom before it
    // is returned.
    if (answer.size() > MaxFileNameRoom)
        throw AppError(AppError::FileNamesTooLong,
                       QStringLiteral("The file name buffer is too small to store the selected "
                                      "file name(s)"));
    return answer;
}

QString QtDialogs::showOpen(const OpenFileRequest &request)
{
    QFileDialog dialog(m_owner, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The first filter is preselected, so the dialog opens on the first pair in the request's
    // filter.
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return QString();
    // The folder of the first chosen file stands for every chosen file in the answer.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    QStringList names;
    for (const QString &path : chosen)
        names.append(QFileInfo(path).fileName());
    return openAnswer(folder, names);
}

QString QtDialogs::browseForFolder(const QString &prompt, const QString &startFolder)
{
    QFileDialog dialog(m_owner, prompt);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A start folder that does not exist as a directory is ignored, and the dialog opens where Qt
    // places it.
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
