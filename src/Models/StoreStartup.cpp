#include "Models/StoreStartup.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Models/ModelContainer.h"
#include "Models/PersistenceError.h"
#include "Models/VantuSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

VANTU_LOGGING_CATEGORY(lcVantuApp, "VantuApp")

namespace vantu::StoreStartup {

QString storeURL()
{
    return AppInfo::dataDirectory() + QStringLiteral("/vantu.store");
}

QString legacyStoreURL()
{
    return AppInfo::dataDirectory() + QStringLiteral("/default.store");
}

bool legacyStoreHasRecordsTable(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool found = false;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='ZDICTATIONRECORD'", -1,
                               &statement, nullptr)
            == SQLITE_OK)
            found = sqlite3_step(statement) == SQLITE_ROW;
        if (statement)
            sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);  // also after a failed open, which may leave a handle
    return found;
}

namespace {

bool moveFile(const QString& from, const QString& to, QString* error)
{
    QFile file(from);
    if (file.rename(to))
        return true;
    *error = QStringLiteral("%1 → %2: %3").arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(), file.errorString());
    return false;
}

} // namespace

void migrateLegacyStoreIfNeeded(const QString& newStorePath)
{
    if (QFileInfo::exists(newStorePath))
        return;
    const QString legacy = legacyStoreURL();
    if (!QFileInfo::exists(legacy))
        return;
    if (!legacyStoreHasRecordsTable(legacy))
        return;

    QList<QPair<QString, QString>> moved;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString source = legacy + suffix;
        const QString destination = newStorePath + suffix;
        if (!QFileInfo::exists(source))
            continue;
        QString error;
        if (!moveFile(source, destination, &error)) {
            qCWarning(lcVantuApp).noquote() << QStringLiteral("SQLite store migration failed: %1").arg(error);
            // A store file without its write-ahead log would lose committed rows: put back what
            // moved, newest first, so the legacy store stays whole for the next start.
            for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
                QString undoError;
                if (!moveFile(it->second, it->first, &undoError))
                    qCWarning(lcVantuApp).noquote() << QStringLiteral("SQLite store migration failed: %1").arg(undoError);
            }
            return;
        }
        moved.append({source, destination});
    }
    qCInfo(lcVantuApp).noquote()
        << QStringLiteral("Migrated SQLite store from default.store to %1").arg(QFileInfo(newStorePath).fileName());
}

namespace {

FailurePresenter& failurePresenter()
{
    static FailurePresenter presenter;
    return presenter;
}

// Failures of an intact store that cannot be written: a full disk, a read-only file system or
// file, an input/output error while writing.
bool isWriteFailure(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

} // namespace

void setFailurePresenter(FailurePresenter presenter)
{
    failurePresenter() = std::move(presenter);
}

std::unique_ptr<ModelContainer> openModelContainerOrExit(const QString& path)
{
    try {
        return std::make_unique<ModelContainer>(vantuSchema(), path);
    } catch (const PersistenceError& error) {
        if (isWriteFailure(error.sqliteCode()) && QFileInfo(path).isFile()) {
            // Dictation does not need the history: start with the store as it is, read-only.
            try {
                auto container = std::make_unique<ModelContainer>(vantuSchema(), path, ModelContainer::Access::readOnly);
                qCWarning(lcVantuApp).noquote()
                    << QStringLiteral("The store cannot be written (%1); it is open read-only, and new dictations "
                                      "are not saved to the history")
                           .arg(error.description());
                return container;
            } catch (const PersistenceError& readOnlyError) {
                qCWarning(lcVantuApp).noquote()
                    << QStringLiteral("The store cannot be opened read-only either: %1").arg(readOnlyError.description());
            }
        }
        const QString message = QStringLiteral("Failed to create ModelContainer: ") + error.description();
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        if (failurePresenter())
            failurePresenter()(message);
        std::exit(1);
    }
}

qint64 retentionDays(const UserDefaults& defaults)
{
    return SettingsKeys::retentionDays.value(defaults);
}

qint64 retentionDays()
{
    return retentionDays(UserDefaults::standard());
}

} // namespace vantu::StoreStartup
