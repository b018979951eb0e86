#include "Models/SqliteConnection.h"

#include "Models/FieldDescription.h"
#include "Models/PersistenceError.h"
#include "Models/SearchFolding.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <ctime>
#include <sqlite3.h>

namespace vantu {

namespace {

constexpr int busyTimeoutMs = 5000;
constexpr int statementCacheLimit = 96;

void foldFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    const QByteArray folded = SearchFolding::foldUtf8(text ? text : "", size);
    sqlite3_result_text64(context, folded.constData(), sqlite3_uint64(folded.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

// vantu_local_day(stored date): the Julian day number of the calendar day the stored instant falls
// on in the process's local time zone, the day QDateTime's local time gives for it (Qt reads local
// time through the same C library call). A NULL or non-finite value is read as the reference date,
// as FieldDescription::dateFromStored reads it.
//
// Rows grouped by day mostly come in time order, so each connection remembers the bounds of the
// last day it looked up and answers from them while the instants stay inside.
struct LocalDayCache {
    std::time_t dayStart = 1;
    std::time_t nextDayStart = 0;  // empty: nothing remembered yet
    qint64 julianDay = 0;
};

void localDayFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    static const double referenceMs = double(FieldDescription::dateFromStored(0).toMSecsSinceEpoch());
    auto* cache = static_cast<LocalDayCache*>(sqlite3_user_data(context));
    double seconds = sqlite3_value_type(arguments[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(arguments[0]);
    if (!std::isfinite(seconds))
        seconds = 0.0;
    const double ms = std::round(seconds * 1000.0) + referenceMs;
    const auto unixSeconds = static_cast<std::time_t>(std::floor(ms / 1000.0));
    if (unixSeconds >= cache->dayStart && unixSeconds < cache->nextDayStart) {
        sqlite3_result_int64(context, cache->julianDay);
        return;
    }
    std::tm local{};
    if (!localtime_r(&unixSeconds, &local)) {
        sqlite3_result_null(context);
        return;
    }
    const qint64 julianDay = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toJulianDay();
    // The day's bounds in local time; mktime() settles days that summer time makes 23 or 25 hours long.
    std::tm start = local;
    start.tm_hour = 0;
    start.tm_min = 0;
    start.tm_sec = 0;
    start.tm_isdst = -1;
    std::tm next = start;
    next.tm_mday += 1;
    const std::time_t dayStart = std::mktime(&start);
    const std::time_t nextDayStart = std::mktime(&next);
    if (dayStart != std::time_t(-1) && nextDayStart != std::time_t(-1) && dayStart <= unixSeconds
        && unixSeconds < nextDayStart)
        *cache = LocalDayCache{dayStart, nextDayStart, julianDay};
    sqlite3_result_int64(context, julianDay);
}

} // namespace

SqliteConnection::SqliteConnection(const QString& path, Access access)
    : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    const int rc = access == Access::readOnly ? openReadOnly(path)
                              : sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw PersistenceError(QStringLiteral("Cannot open the store at %1: %2").arg(path, message), rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    sqlite3_create_function_v2(m_db, "vantu_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, &foldFunction, nullptr, nullptr, nullptr);
    // Not deterministic: the answer follows the process's time zone.
    sqlite3_create_function_v2(m_db, "vantu_local_day", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, new LocalDayCache,
                               &localDayFunction, nullptr, nullptr,
                               [](void* cache) { delete static_cast<LocalDayCache*>(cache); });
    try {
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

int SqliteConnection::openReadOnly(const QString& path)
{
    const auto open = [&](const char* parameters) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        const QByteArray uri = "file:" + QFile::encodeName(path).toPercentEncoding("/") + parameters;
        int rc = sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // Opening is lazy: the first read shows whether the store can be read.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        return rc;
    };
    const int rc = open("?mode=ro");
    if (rc == SQLITE_OK)
        return rc;
    // A write-ahead-log store needs its shared-memory file, which a full disk may not let SQLite
    // create. Without a log holding rows, the main file is the whole store and can be read as an
    // unchanging file, without that file.
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (log.exists() && log.size() > 0)
        return rc;
    return open("?immutable=1");
}

void SqliteConnection::setCancellation(CancellationToken cancellation)
{
    m_cancellation = std::move(cancellation);
    // Every 1000 virtual-machine steps: a check of the token's flag costs a lock, which is nothing
    // beside that many steps, and a full-history scan still stops within microseconds.
    sqlite3_progress_handler(m_db, 1000, &SqliteConnection::progressCallback, this);
}

int SqliteConnection::progressCallback(void* context)
{
    const auto* connection = static_cast<const SqliteConnection*>(context);
    return connection->m_cancellation && connection->m_cancellation->isCancelled() ? 1 : 0;
}

SqliteConnection::~SqliteConnection()
{
    for (const CachedStatement& cached : std::as_const(m_cache))
        sqlite3_finalize(cached.statement);
    m_cache.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteConnection::execute(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        if (m_failureObserver)
            m_failureObserver(rc);
        throw PersistenceError(QStringLiteral("%1: %2").arg(sql.left(80), message), rc);
    }
}

SqliteStatement SqliteConnection::prepare(const QString& sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->inUse) {
        it->inUse = true;
        return SqliteStatement(this, it->statement, true);
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("Preparing \"%1\"").arg(sql.left(120)));
    if (it != m_cache.end())  // the cached one is busy (a nested use): this one is not cached
        return SqliteStatement(this, statement, false);
    if (m_cache.size() >= statementCacheLimit) {
        for (auto c = m_cache.begin(); c != m_cache.end();) {
            if (c->inUse) {
                ++c;
            } else {
                sqlite3_finalize(c->statement);
                c = m_cache.erase(c);
            }
        }
    }
    m_cache.insert(sql, CachedStatement{statement, true});
    return SqliteStatement(this, statement, true);
}

void SqliteConnection::release(sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (CachedStatement& cached : m_cache) {
        if (cached.statement == statement) {
            cached.inUse = false;
            return;
        }
    }
    sqlite3_finalize(statement);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

int SqliteConnection::traceCallback(unsigned type, void* context, void* p, void*)
{
    auto* self = static_cast<SqliteConnection*>(context);
    if (type == SQLITE_TRACE_STMT && self->m_trace) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        if (sql)
            self->m_trace(QString::fromUtf8(sql));
    }
    return 0;
}

void SqliteConnection::setStatementTrace(std::function<void(const QString&)> trace)
{
    m_trace = std::move(trace);
    if (m_trace)
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SqliteConnection::traceCallback, this);
    else
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

void SqliteConnection::fail(int rc, const QString& what) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (m_failureObserver)
        m_failureObserver(rc);
    throw PersistenceError(QStringLiteral("%1: %2").arg(what, message), rc);
}

} // namespace vantu
