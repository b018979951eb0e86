#pragma once

#include "Foundation/CancellationToken.h"
#include "Models/SqliteStatement.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vantu {

// One SQLite connection, used on one thread. Every connection of the store has foreign keys on,
// a busy time-out, the search-folding SQL function `vantu_fold(text)` (see SearchFolding) and
// `vantu_local_day(stored date)`, the local calendar day of a stored date as a Julian day number.
// Prepared statements are cached by their text.
class SqliteConnection {
public:
    enum class Access {
        readWrite,
        // For a store that cannot be written (a full disk): never changes the store. Where the
        // write-ahead log's shared-memory file cannot be made and the log holds nothing, the main
        // file is read as an unchanging file. Every write fails with SQLite's read-only error.
        readOnly,
    };

    // Opens the database at `path`, read-write (creating it when absent) or read-only. Throws
    // PersistenceError.
    explicit SqliteConnection(const QString& path, Access access = Access::readWrite);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs SQL text without parameters or results (one or more statements). Throws.
    void execute(const QString& sql);
    // Prepares (or takes from the cache) one statement. Throws.
    SqliteStatement prepare(const QString& sql);

    // True while a transaction is open on this connection.
    bool inTransaction() const;
    // Rows changed by the last INSERT/UPDATE/DELETE.
    int changes() const;

    // Called with the text of every statement this connection starts (values are parameters and
    // never appear). For diagnostics and tests; an empty function removes it.
    void setStatementTrace(std::function<void(const QString&)> trace);

    // Called with SQLite's result code of every failure this connection throws, before it is
    // thrown (the container watches for a damaged file this way). An empty function removes it.
    void setFailureObserver(std::function<void(int sqliteCode)> observer) { m_failureObserver = std::move(observer); }

    // Statements of this connection stop within a few thousand steps of `cancellation` firing and
    // fail with SQLite's interrupt (a PersistenceError; an open transaction rolls back). For work on
    // a background thread that its owner may stop (a search over the whole history at quit).
    void setCancellation(CancellationToken cancellation);

    // Throws PersistenceError for result code `rc` with `what` and SQLite's message.
    [[noreturn]] void fail(int rc, const QString& what) const;

    // Name of the file behind the main database.
    QString path() const { return m_path; }

private:
    friend class SqliteStatement;
    void release(sqlite3_stmt* statement);
    static int traceCallback(unsigned type, void* context, void* p, void* x);
    static int progressCallback(void* context);
    int openReadOnly(const QString& path);

    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    sqlite3* m_db = nullptr;
    QString m_path;
    QHash<QString, CachedStatement> m_cache;
    std::function<void(const QString&)> m_trace;
    std::function<void(int)> m_failureObserver;
    std::optional<CancellationToken> m_cancellation;
};

// An SQL identifier (table or column name) in double quotes, as every statement the store builds
// writes them.
inline QString quotedIdentifier(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

} // namespace vantu
