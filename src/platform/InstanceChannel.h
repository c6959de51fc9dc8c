#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Lets a second start of the program hand its files and addresses to the
// window of the same user that already runs, instead of opening another.
// The channel is a local socket only its user can reach, in a folder only
// that user may enter; both ends check that the other runs as that user.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket's path: in XDG_RUNTIME_DIR, else in a folder of the
    // temporary folder that only this user may enter (made here); empty
    // when there is no such place.
    static QString socketPath();

    // Hands the entries to a running window and returns true once it took
    // them; false when none runs (or it did not answer in a second). Relative
    // paths are made absolute here, as the window runs elsewhere.
    static bool handOver(const QStringList &entries);

    // Starts answering later starts; false when that is not possible.
    bool listen();

    // Entries as handOver() sends them: relative file paths made absolute.
    static QStringList absoluteEntries(const QStringList &entries);

signals:
    // A later start handed these over.
    void entriesArrived(const QStringList &entries);

private:
    void takeConnection();

    QLocalServer *m_server = nullptr;
};
