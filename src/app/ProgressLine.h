#pragma once

#include <QProgressBar>
#include <QString>

// A progress bar whose text is shown as given: a name holding "%v" or
// "%p" is not taken for the bar's own fields.
class ProgressLine : public QProgressBar
{
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    void setLine(const QString &line)
    {
        m_line = line;
        update();
    }
    QString text() const override { return m_line; }

private:
    QString m_line;
};
