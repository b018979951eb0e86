#include "Models/StoreStartup.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Models/ModelContainer.h"
#include "Models/PersistenceError.h"
#include "Models/Schema.h"
#include "Models/SqliteConnection.h"
#include "Models/VantuSchema.h"
#include "Localization/Localized.h"

#include <QDateTime>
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

namespace {

// Tells the user why the store cannot be used and ends the process.
[[noreturn]] void failAndExit(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    if (failurePresenter())
        failurePresenter()(message);
    std::exit(1);
}

} // namespace

QString newerStoreMessage()
{
    return localized("這份資料由較新版本的 Vantu 寫入，此版本無法開啟。資料維持原狀，請改用較新版本的 Vantu。");
}

QString damagedStoreMessage(const QString& setAsidePath)
{
    return localized("歷史記錄資料庫已損毀，已移至「%1」保存。Vantu 將以新的資料庫啟動。")
        .arg(QFileInfo(setAsidePath).fileName());
}

std::optional<QString> newerStoreVersion(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        SqliteConnection connection(path, SqliteConnection::Access::readOnly);
        const std::optional<QString> stored = Schema::storedVersion(connection);
        if (stored && Schema::isNewerVersion(*stored, vantuSchema().version()))
            return stored;
    } catch (const PersistenceError&) {
        // Not readable as a store: opening it says why.
    }
    return std::nullopt;
}

std::optional<QString> setDamagedStoreAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal")); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);

    QList<QPair<QString, QString>> moved;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFileInfo::exists(path + suffix))
            continue;
        QString error;
        if (!moveFile(path + suffix, aside + suffix, &error)) {
            qCWarning(lcVantuApp).noquote() << QStringLiteral("The damaged store cannot be set aside: %1").arg(error);
            for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
                QString undoError;
                if (!moveFile(it->second, it->first, &undoError))
                    qCWarning(lcVantuApp).noquote() << QStringLiteral("The damaged store cannot be put back: %1").arg(undoError);
            }
            return std::nullopt;
        }
        moved.append({path + suffix, aside + suffix});
    }
    return aside;
}

bool reportDamagedStore(const QString& path)
{
    const std::optional<QString> aside = setDamagedStoreAside(path);
    if (!aside)
        return false;
    qCWarning(lcVantuApp).noquote()
        << QStringLiteral("The store is damaged; set aside as %1").arg(QFileInfo(*aside).fileName());
    const QString message = damagedStoreMessage(*aside);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    if (failurePresenter())
        failurePresenter()(message);
    return true;
}

std::unique_ptr<ModelContainer> openModelContainerOrExit(const QString& path)
{
    // Before anything opens it for writing: a newer version's store stays exactly as it is.
    if (const std::optional<QString> newer = newerStoreVersion(path)) {
        qCWarning(lcVantuApp).noquote() << QStringLiteral("The store was written with schema version %1; this version "
                                                          "knows %2 and leaves it alone")
                                               .arg(*newer, vantuSchema().version());
        failAndExit(newerStoreMessage());
    }
    try {
        return std::make_unique<ModelContainer>(vantuSchema(), path);
    } catch (const Schema::NewerVersionError&) {
        failAndExit(newerStoreMessage());
    } catch (const PersistenceError& error) {
        if (ModelContainer::isDamage(error.sqliteCode()) && QFileInfo(path).isFile() && reportDamagedStore(path)) {
            try {
                return std::make_unique<ModelContainer>(vantuSchema(), path);
            } catch (const PersistenceError& freshError) {
                failAndExit(QStringLiteral("Failed to create ModelContainer: ") + freshError.description());
            }
        }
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
        failAndExit(QStringLiteral("Failed to create ModelContainer: ") + error.description());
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
