#include "Models/ModelContainer.h"

#include "Foundation/AppInfo.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vantu {

namespace {

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void createPrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        throw PersistenceError(QStringLiteral("Cannot create the store at %1: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
}

std::unique_ptr<SqliteConnection> openConnection(const QString& path, SqliteConnection::Access access)
{
    auto connection = std::make_unique<SqliteConnection>(path, access);
    if (access == SqliteConnection::Access::readOnly)
        return connection;
    SqliteStatement mode = connection->prepare(QStringLiteral("PRAGMA journal_mode = WAL"));
    const QString journal = mode.step() ? mode.text(0) : QString();
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw PersistenceError(QStringLiteral("The store at %1 cannot use write-ahead logging (%2)").arg(path, journal));
    return connection;
}

} // namespace

ModelContainer::ModelContainer(Schema schema, const QString& filePath, QObject* parent)
    : ModelContainer(std::move(schema), filePath, Access::readWrite, parent)
{
}

ModelContainer::ModelContainer(Schema schema, const QString& filePath, Access access, QObject* parent)
    : QObject(parent)
    , m_schema(std::move(schema))
    , m_filePath(QFileInfo(filePath).absoluteFilePath())
    , m_access(access)
{
    if (access == Access::readOnly)
        openReadOnly();
    else
        openReadWrite();
}

void ModelContainer::openReadOnly()
{
    if (!QFileInfo(m_filePath).isFile())
        throw PersistenceError(QStringLiteral("Cannot open the store at %1 read-only: there is no such file").arg(m_filePath));
    auto connection = openWatchedConnection(Access::readOnly);
    if (!m_schema.isInstalledOn(*connection))
        throw PersistenceError(
            QStringLiteral("The store at %1 lacks tables or columns of this version and cannot be changed").arg(m_filePath));
    m_mainContext.reset(new ModelContext(*this, std::move(connection), true));
}

void ModelContainer::openReadWrite()
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFileInfo::exists(folder) && !AppInfo::ensurePrivateDirectory(folder))
        throw PersistenceError(QStringLiteral("Cannot create the folder %1").arg(folder));
    if (QFileInfo(m_filePath).isDir())
        throw PersistenceError(QStringLiteral("Cannot open the store at %1: it is a folder").arg(m_filePath));
    createPrivateFile(m_filePath);

    auto connection = openWatchedConnection(Access::readWrite);
    try {
        connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
        m_schema.install(*connection);
        connection->execute(QStringLiteral("COMMIT"));
    } catch (const PersistenceError&) {
        if (connection->inTransaction())
            connection->execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_filePath + suffix))
            QFile::setPermissions(m_filePath + suffix, ownerReadWrite);
    }
    m_mainContext.reset(new ModelContext(*this, std::move(connection), true));
}

ModelContainer::~ModelContainer()
{
    m_mainContext.reset();
}

std::unique_ptr<ModelContext> ModelContainer::makeContext()
{
    return openContext(nullptr);
}

std::unique_ptr<ModelContext> ModelContainer::makeContext(const CancellationToken& cancellation)
{
    return openContext(&cancellation);
}

std::unique_ptr<ModelContext> ModelContainer::openContext(const CancellationToken* cancellation)
{
    std::unique_ptr<SqliteConnection> connection = openWatchedConnection(m_access);
    if (cancellation)
        connection->setCancellation(*cancellation);
    std::unique_ptr<ModelContext> context(new ModelContext(*this, std::move(connection), false));
    std::function<void(const QString&)> trace;
    {
        QMutexLocker locker(&m_contextsMutex);
        trace = m_contextTrace;
    }
    if (trace)
        context->setStatementTrace(std::move(trace));
    return context;
}

std::unique_ptr<SqliteConnection> ModelContainer::openWatchedConnection(Access access)
{
    std::unique_ptr<SqliteConnection> connection;
    try {
        connection = openConnection(m_filePath, access);
    } catch (const PersistenceError& error) {
        noteFailure(error.sqliteCode());
        throw;
    }
    connection->setFailureObserver([this](int sqliteCode) { noteFailure(sqliteCode); });
    return connection;
}

bool ModelContainer::isDamage(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void ModelContainer::noteFailure(int sqliteCode)
{
    if (!isDamage(sqliteCode) || m_damageReported.exchange(true))
        return;
    // Queued: the failing call throws first, and a context of another thread reports here too.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT storeDamaged(); }, Qt::QueuedConnection);
}

void ModelContainer::setContextStatementTrace(std::function<void(const QString&)> trace)
{
    QMutexLocker locker(&m_contextsMutex);
    m_contextTrace = std::move(trace);
}

void ModelContainer::attach(ModelContext* context)
{
    QMutexLocker locker(&m_contextsMutex);
    m_contexts.append(context);
}

void ModelContainer::detach(ModelContext* context)
{
    QMutexLocker locker(&m_contextsMutex);
    m_contexts.removeAll(context);
}

void ModelContainer::announceSave(ModelContext* source, const ModelChanges& changes)
{
    QMutexLocker locker(&m_contextsMutex);
    for (ModelContext* context : std::as_const(m_contexts)) {
        if (context != source)
            QMetaObject::invokeMethod(context, [context, changes] { context->applyExternalSave(changes); },
                                      Qt::QueuedConnection);
    }
}

} // namespace vantu
