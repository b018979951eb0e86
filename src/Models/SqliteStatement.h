#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

namespace vantu {

class SqliteConnection;

// One prepared statement of a SqliteConnection (move-only). Values are always bound as parameters.
// Statements come from SqliteConnection::prepare(); a cached statement is reset and handed back to
// the connection's cache when this object goes away.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection* connection, sqlite3_stmt* statement, bool cached);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Binds by 1-based index: invalid QVariant → NULL, bool/integers → INTEGER, double → REAL,
    // QString → TEXT (an empty or null string is the empty text, never NULL), QByteArray → BLOB.
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values);

    // Advances; true while a row is available. Throws PersistenceError on failure.
    bool step();
    // Steps to the end (statements without rows).
    void run();

    int columnCount() const;
    bool isNull(int column) const;
    bool isInteger(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    SqliteConnection* m_connection;
    sqlite3_stmt* m_statement;
    bool m_cached;
};

} // namespace vantu
