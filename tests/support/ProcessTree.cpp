/*
 * Walks this process's descendants through /proc, sorts them by their command lines and adds up
 * their resident memory. descendants builds a single list breadth-first from the children file of
 * every thread. The other queries read one /proc file per pid and treat an unreadable file as
 * empty, so a process that ends during a walk just drops out.
 */
#include "support/ProcessTree.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

QByteArray readProc(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A child is listed under the thread that created it, so the children file of every task is read,
// not only the main thread's.
QList<int> childrenOf(int pid)
{
    QList<int> children;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QByteArray &child : readProc(base + '/' + task + "/children").split(' ')) {
            if (!child.trimmed().isEmpty())
                children.append(child.trimmed().toInt());
        }
    }
    return children;
}

long residentKbOf(int pid)
{
    for (const QByteArray &line :
         readProc(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    // 0 when there is no VmRSS line or the file cannot be read, as for a process that has ended.
    return 0;
}

} // namespace

QList<int> ProcessTree::descendants()
{
    QList<int> found = childrenOf(int(getpid()));
    // The size is re-read on every pass, so children appended during the loop are visited too,
    // which covers the whole tree breadth-first.
    for (qsizetype i = 0; i < found.size(); ++i)
        found.append(childrenOf(found.at(i)));
    return found;
}

bool ProcessTree::isRenderer(int pid)
{
    // The browser's helpers may write their command line as one text.
    return readProc(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains("--type=renderer");
}

bool ProcessTree::isBrowser(int pid)
{
    return readProc(QStringLiteral("/proc/%1/cmdline").arg(pid))
        .contains("--remote-debugging-pipe");
}

int ProcessTree::rendererCount()
{
    int count = 0;
    for (int pid : descendants())
        count += isRenderer(pid) ? 1 : 0;
    return count;
}

int ProcessTree::niceOf(int pid)
{
    // The fields after the command's closing parenthesis; nice is the 19th of stat.
    const QByteArray stat =
        readProc(QStringLiteral("/proc/%1/stat").arg(pid == 0 ? int(getpid()) : pid));
    // The command name may hold spaces or parentheses, so fields are counted from just past the
    // last ')' and the space after it. There the state is index 0, and nice, field 19 of stat,
    // falls at index 16.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields.at(16).toInt() : -100;
}

long ProcessTree::residentKb()
{
    // This process is counted first, then each descendant, each read once.
    long total = residentKbOf(int(getpid()));
    for (int pid : descendants())
        total += residentKbOf(pid);
    return total;
}
