#pragma once

#include <QString>

// Every message box, input box and file dialog of the program goes through
// this interface, so that tests can give the answers instead of a person.
class Dialogs
{
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Exclamation, Question, Information };
    enum class Answer { Ok, Yes, No };

    // An open-file dialog as the commands set it up.
    struct OpenFileRequest
    {
        QString title;
        // "Name|patterns|Name|patterns|", patterns separated by ";"; the
        // first filter is the one selected.
        QString filter;
        bool multiSelect = false;
    };

    // Room for the names of one choice; more raises AppError::FileNamesTooLong.
    static constexpr int MaxFileNameRoom = 30000;

    virtual ~Dialogs() = default;

    // Shows a modal message box and returns the button pressed. An empty
    // title means the application title. Line breaks in the text are CR,
    // LF or CR LF, each shown as one line break.
    virtual Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                              Icon icon) = 0;

    // Shows a modal input box; returns the edited text on OK and "" on Cancel.
    // An empty title means the application title.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText) = 0;

    // Shows an open-file dialog. Returns "" on Cancel, the full path when
    // one file was chosen, or the folder, NUL and the bare names separated
    // by NUL when several were. Raises AppError::FileNamesTooLong when that
    // answer would not fit into MaxFileNameRoom characters.
    virtual QString showOpen(const OpenFileRequest &request) = 0;

    // Shows a folder dialog over the main window with the prompt as its
    // title, opened at the start folder when it exists. Returns the chosen
    // folder's path, or "" on Cancel.
    virtual QString browseForFolder(const QString &prompt, const QString &startFolder) = 0;

    void setApplicationTitle(const QString &title) { m_applicationTitle = title; }
    QString applicationTitle() const { return m_applicationTitle; }

protected:
    QString titleOrApplicationTitle(const QString &title) const
    {
        return title.isEmpty() ? m_applicationTitle : title;
    }

private:
    QString m_applicationTitle;
};
