/*
 * Keeps a map from normalized absolute paths to nodes and answers the file system queries from it.
 * Most queries first resolve links one component at a time, so a path through a linked folder
 * reaches the target's nodes. A folder's children are not stored: they are the keys one level
 * below its path, found by scanning the whole map. Each successful listing is appended to listed,
 * and refusals are raised as AppError with the node's stored code.
 */
#include "support/FakeFileSystem.h"

#include "core/AppError.h"

// Strips trailing slashes but keeps a lone "/", and turns leading double slashes into one, so
// "//a/b/" becomes "/a/b"; slashes inside the path are left as they are.
QString FakeFileSystem::normal(const QString &path)
{
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    while (result.startsWith(QLatin1String("//")))
        result.remove(0, 1);
    return result;
}

void FakeFileSystem::add(const QString &path, FileAttributes attributes, int listingError)
{
    // QMap::insert overwrites, so adding a path twice keeps only the later node.
    m_nodes.insert(normal(path), Node{attributes, listingError, QString(), QByteArray()});
}

void FakeFileSystem::addFile(const QString &path, const QByteArray &content, int readError)
{
    // Files get only the Archive attribute, and the read error goes into the same field a folder
    // uses for its listing error, which readWholeFile checks.
    m_nodes.insert(normal(path), Node{FileAttribute::Archive, readError, QString(), content});
}

void FakeFileSystem::addLink(const QString &path, const QString &target, FileAttributes attributes)
{
    // The target is normalized too, so resolved can use it directly as a map key.
    m_nodes.insert(normal(path), Node{attributes, 0, normal(target), QByteArray()});
}

QString FakeFileSystem::resolved(const QString &path) const
{
    // Follow links in any component, as the system would.
    const QStringList parts = normal(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Builds the path one component at a time; when the prefix so far is a link, it is replaced by
    // the link's target before the next component is added. With /a linked to /b, "/a/c" becomes
    // "/a", then "/b", then "/b/c".
    QString current = QStringLiteral("");
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const auto node = m_nodes.constFind(current);
        if (node != m_nodes.constEnd() && !node->linkTarget.isEmpty())
            current = node->linkTarget;
    }
    // A path with no components, such as "" or "/", resolves to the root.
    return current.isEmpty() ? QStringLiteral("/") : current;
}

const FakeFileSystem::Node *FakeFileSystem::find(const QString &path) const
{
    const auto node = m_nodes.constFind(resolved(path));
    return node == m_nodes.constEnd() ? nullptr : &*node;
}

bool FakeFileSystem::exists(const QString &path)
{
    return find(path) != nullptr;
}

QByteArray FakeFileSystem::readWholeFile(const QString &path)
{
    const Node *node = find(path);
    if (!node)
        throw AppError(AppError::FileNotFound, QStringLiteral("File not found: ") + path);
    // A missing path is reported before a folder, and a folder before a stored error, so a folder
    // with an error still raises PathFileAccessError here.
    if (node->attributes.testFlag(FileAttribute::Directory))
        throw AppError(AppError::PathFileAccessError, QStringLiteral("A folder: ") + path);
    if (node->listingError)
        throw AppError(node->listingError, QStringLiteral("Reading refused: ") + path);
    return node->content;
}

FileAttributes FakeFileSystem::attributes(const QString &path)
{
    // The path's own node is asked first, so a link reports its own attributes (Link by default)
    // rather than its target's; only a path with no node of its own, such as one that runs through
    // a linked folder, is resolved.
    const auto node = m_nodes.constFind(normal(path));
    if (node != m_nodes.constEnd())
        return node->attributes;
    if (const Node *target = find(path))
        return target->attributes;
    throw AppError(AppError::FileNotFound, QStringLiteral("File not found: ") + path);
}

bool FakeFileSystem::isExistingFile(const QString &path)
{
    const Node *node = find(path);
    return node && !node->attributes.testFlag(FileAttribute::Directory);
}

bool FakeFileSystem::isExistingFolder(const QString &path)
{
    const Node *node = find(path);
    return node && node->attributes.testFlag(FileAttribute::Directory);
}

bool FakeFileSystem::isRootFolder(const QString &path)
{
    // A link whose target is "/" counts as the root too.
    return resolved(path) == QLatin1String("/");
}

QStringList FakeFileSystem::children(const QString &folder, bool folders)
{
    const QString real = resolved(folder);
    const Node *node = find(folder);
    if (!node || !node->attributes.testFlag(FileAttribute::Directory))
        throw AppError(AppError::PathNotFound, QStringLiteral("Path not found: ") + folder);
    if (node->listingError)
        throw AppError(node->listingError, QStringLiteral("Listing refused: ") + folder);
    // Records the folder as it was asked, normalized but not resolved, and only after both checks
    // pass, so missing or refused folders never appear in listed.
    listed.append(normal(folder));
    const QString prefix = real == QLatin1String("/") ? real : real + QLatin1Char('/');
    QStringList names;
    for (auto it = m_nodes.constBegin(); it != m_nodes.constEnd(); ++it) {
        // Keeps only keys directly below the prefix: longer than it and with no further slash.
        // With prefix "/a/", "/a/b" is kept, while "/a/" and "/a/b/c" are not.
        if (!it.key().startsWith(prefix) || it.key().size() == prefix.size() ||
            it.key().indexOf(QLatin1Char('/'), prefix.size()) >= 0)
            continue;
        // The child is resolved here, so a link to a folder counts among the subfolders and not
        // among the files.
        const bool isFolder = isExistingFolder(it.key());
        if (isFolder == folders)
            names.append(it.key().mid(prefix.size()));
    }
    // Reverse name order, so that a walk that forgot to sort shows it.
    std::reverse(names.begin(), names.end());
    return names;
}

QStringList FakeFileSystem::subFolderNames(const QString &folder)
{
    return children(folder, true);
}

QStringList FakeFileSystem::fileNames(const QString &folder)
{
    return children(folder, false);
}

std::optional<FileSystem::FolderId> FakeFileSystem::folderIdentity(const QString &path)
{
    if (!find(path))
        return std::nullopt;
    // The first value is fixed at 1 and the second hashes the resolved path, so a link and its
    // target share one identity.
    return FolderId{1, qHash(resolved(path))};
}
