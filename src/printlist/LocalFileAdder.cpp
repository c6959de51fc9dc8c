/*
 * Runs the add-local-files command as a series of steps of a GuardedRoutine tied to this command's
 * error location. It asks the open dialog for one or more HTML files and appends each chosen path
 * to the print list model.
 */
#include "printlist/LocalFileAdder.h"

#include "core/AppError.h"
#include "core/Dialogs.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "printlist/PrintListModel.h"

LocalFileAdder::LocalFileAdder(Dialogs &dialogs, PrintListModel &list)
    : m_dialogs(dialogs), m_list(list)
{}

void LocalFileAdder::run()
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::addLocalFiles());
    Dialogs::OpenFileRequest request;
    guard.step(ErrorLines::AddLocalFiles::PrepareDialog, [&] {
        request.multiSelect = true;
        request.title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
        request.filter =
            QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*|");
    });
    QString answer;
    bool tooMany = false;
    // Only FileNamesTooLong is handled here, by showing the too-many-files message; any other
    // AppError is rethrown into the step.
    guard.step(ErrorLines::AddLocalFiles::AskFiles, [&] {
        try {
            answer = m_dialogs.showOpen(request);
        } catch (const AppError &error) {
            if (error.number() != AppError::FileNamesTooLong)
                throw;
            tooMany = true;
        }
    });
    if (tooMany) {
        m_dialogs.messageBox(QStringLiteral("You've selected too many files to add.\r\r"
                                            "Please try adding via the \"Add All\" button."),
                             QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    }
    // An empty answer, as when the dialog returns no file, adds nothing and shows nothing.
    if (answer.isEmpty())
        return;
    // With several files the answer is NUL-separated, the folder first and then the names. For
    // example "/home/u", "a.htm", "b.htm" become "/home/u/a.htm" and "/home/u/b.htm" after
    // CleanPath.
    const QStringList pieces = answer.split(QChar(0));
    if (pieces.size() == 1) {
        // A single path is taken exactly as the dialog gave it.
        guard.step(ErrorLines::AddLocalFiles::AddOne, [&] { m_list.appendEntry(pieces.first()); });
        return;
    }
    // Each file is appended as its own step, in the order the dialog returned them.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        guard.step(ErrorLines::AddLocalFiles::AddEach, [&] {
            m_list.appendEntry(CleanPath(pieces.first() + QLatin1Char('/') + pieces.at(i)));
        });
    }
}
