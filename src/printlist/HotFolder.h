#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <chrono>

// A folder that files to print are put into, shared by any number of
// watchers on this machine or on others over a network file system.
//
// A file is taken once it is complete: no process has it open for writing
// (the kernel grants a read lease only then) or, where that cannot be
// told (a network file system, a file of another user), its size and time
// have stayed the same for the quiet time. It is claimed by renaming it,
// in the folder itself, to ".claimed[HOST-PID]NAME": of several watchers
// exactly one succeeds, the name matches no extension, and the document
// still finds the style sheets and pictures beside it. Once done it moves
// on to "printed/" or "failed/" under its own name.
//
// Each watcher touches ".claimed/HOST-PID" every Heartbeat as a sign of
// life. Claims of watchers that are gone are handed back: at once for a
// process of this machine that no longer runs, after the claim limit
// without a sign of life for one of another machine; never those of a
// process of this machine that runs.
class HotFolder : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Poll{250};
    static constexpr std::chrono::milliseconds QuietTime{1000};
    static constexpr std::chrono::seconds Heartbeat{10};
    static constexpr std::chrono::seconds ClaimLimit{600};
    // A shorter limit would take the claims of watchers between two signs of life.
    static constexpr std::chrono::seconds ShortestClaimLimit{3 * Heartbeat};

    HotFolder(const QString &folder, const QStringList &extensions, QObject *parent = nullptr);
    ~HotFolder() override;

    // How long another machine's watcher may stay silent before its claims
    // are handed back.
    void setClaimLimit(std::chrono::seconds limit) { m_claimLimit = limit; }
    // How long a file whose writers cannot be seen must stay unchanged.
    void setQuietTime(std::chrono::milliseconds quiet) { m_quietTime = quiet; }
    // A file in the folder that is never an entry (the report).
    void keepOut(const QString &path);

    // Makes the folders it needs, hands back the claims of watchers gone and
    // starts looking; why it cannot, or empty.
    QString start();
    // Claims up to so many more complete files, as they come; each claim
    // counts one down.
    void setWanted(int files);
    // No more claims; those not finished go back into the folder.
    void stop();

    // Moves the claimed file placed at placedPath into "printed/" or
    // "failed/"; the new path, or empty with the problem (the file then
    // keeps its claim and is never handed back).
    QString finish(const QString &placedPath, bool printed, QString *problem);
    // Puts a claimed file back where it was placed, for a later watcher.
    void handBack(const QString &placedPath);
    // Where the claimed file placed at placedPath is read from now.
    QString claimedPath(const QString &placedPath) const;

    QString folder() const { return m_folder; }

    // "HOST-PID" of this process.
    static QString claimName();

signals:
    // A file is claimed: the path it was placed at, by which it is known.
    void claimed(const QString &placedPath);
    // Something went wrong that the user should hear of once.
    void problem(const QString &text);

private:
    struct Seen
    {
        qint64 size = -1;
        qint64 changed = 0; // modification time, in nanoseconds
        QElapsedTimer since;
        // Unchanged since the look before the last.
        bool steady = false;
    };
    struct Claim
    {
        QByteArray name;   // the claimed file's name in the folder
        QByteArray placed; // the name it was placed under
    };

    void look();
    void claimReady();
    void claimReady(int folder);
    void signOfLife();
    void handBackAbandoned();
    bool abandoned(const QString &owner, qint64 claimedAt) const;
    void handBackOldClaimFolder(int folder, const QByteArray &owner);
    bool matches(const QByteArray &name) const;
    void sayOnce(const QString &key, const QString &text);

    QString m_folder;
    QStringList m_patterns;
    QSet<QByteArray> m_keptOut;
    QByteArray m_claimPrefix;
    QString m_lifeFolder;
    std::chrono::seconds m_claimLimit = ClaimLimit;
    std::chrono::milliseconds m_quietTime = QuietTime;
    QTimer m_poll;
    QTimer m_heartbeat;
    QHash<QByteArray, Seen> m_seen;
    // Files claimed and not finished, by the path they were placed at.
    QHash<QString, Claim> m_claims;
    QSet<QString> m_said;
    int m_wanted = 0;
    bool m_started = false;
};
