#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <chrono>

// A folder that files to print are put into, shared by any number of
// watchers on this machine or on others over a network file system. A file
// is taken once it is complete (its size and time have stayed the same for
// QuietTime) by renaming it into this watcher's claim folder,
// ".claimed/HOST-PID": of several watchers exactly one succeeds. Once done
// it moves on to "printed/" or "failed/".
//
// Claims of watchers that are gone are handed back: at once for a process
// of this machine that no longer runs, after the claim limit without a sign
// of life for one of another machine (a watcher touches its claim folder
// every Heartbeat).
class HotFolder : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Poll{250};
    static constexpr std::chrono::seconds QuietTime{1};
    static constexpr std::chrono::seconds Heartbeat{10};
    static constexpr std::chrono::seconds ClaimLimit{600};

    HotFolder(const QString &folder, const QStringList &extensions, QObject *parent = nullptr);
    ~HotFolder() override;

    // How long another machine's watcher may stay silent before its claims
    // are handed back.
    void setClaimLimit(std::chrono::seconds limit) { m_claimLimit = limit; }

    // Makes the folders it needs, hands back the claims of watchers gone and
    // starts looking; why it cannot, or empty.
    QString start();
    // Claims up to so many more complete files, as they come; each claim
    // counts one down.
    void setWanted(int files);
    // No more claims; those not finished go back into the folder and the
    // claim folder goes.
    void stop();

    // Moves a claimed file into "printed/" or "failed/"; the new path, or
    // empty with the problem (the file is then kept in the claim folder and
    // never handed back).
    QString finish(const QString &claimedPath, bool printed, QString *problem);

    // Where a claimed file was put by the user.
    QString placedPath(const QString &claimedPath) const;
    QString claimFolder() const { return m_claimFolder; }

    // "HOST-PID" of this process.
    static QString claimName();

signals:
    // A file is claimed: the path it has now.
    void claimed(const QString &claimedPath);
    // Something went wrong that the user should hear of once.
    void problem(const QString &text);

private:
    struct Seen
    {
        qint64 size = -1;
        qint64 changed = 0; // modification time, in milliseconds
        QElapsedTimer since;
    };

    void look();
    void claimReady();
    void handBackAbandoned();
    bool abandoned(const QString &claimName, const QString &path) const;
    void handBackFolder(const QString &folder);
    void sayOnce(const QString &key, const QString &text);

    QString m_folder;
    QStringList m_patterns;
    QString m_claimFolder;
    std::chrono::seconds m_claimLimit = ClaimLimit;
    QTimer m_poll;
    QTimer m_heartbeat;
    QHash<QString, Seen> m_seen;
    // Files claimed and not finished.
    QSet<QString> m_claims;
    // Finished but not moved: they stay where they are.
    QSet<QString> m_stuck;
    QSet<QString> m_said;
    int m_wanted = 0;
    bool m_started = false;
};
