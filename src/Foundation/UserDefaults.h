#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace vantu {

// Typed user settings kept in a JSON file (Boolean, integer, float, double, string, data, array,
// dictionary; each value keeps its type across a restart). A registration domain answers for keys
// that have no stored value and is never written to the file.
//
// Reads are safe from any thread. Writes may come from any thread; they update memory at once and
// are coalesced into one atomic file write per event-loop turn of the object's thread, and flushed
// at exit. `changed(key)` is emitted after every write that changes the stored value.
//
// A file that cannot be parsed is renamed aside ("<name>.corrupt-<time>", with "-2", "-3" … when
// that name is taken) with a log line, and the settings start from the registered defaults; when
// it cannot be moved, nothing is written over it for the life of this object. Entries this version
// cannot read (an unknown type tag, a number out of range) are kept as they are and written back
// unchanged until a new value replaces them; a file of a newer format is copied aside
// ("<name>.format<N>-<time>") before it is first rewritten.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The process-wide settings: "<configDirectory>/settings.json". Created on first use on the
    // thread of the application object.
    static UserDefaults& standard();

    explicit UserDefaults(QString filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    QString filePath() const { return m_filePath; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant object(const QString& key) const;
    // True when a value is stored for the key (registered defaults do not count).
    bool hasStoredValue(const QString& key) const;

    bool boolForKey(const QString& key) const;       // absent: false
    qint64 integerForKey(const QString& key) const;  // absent: 0
    float floatForKey(const QString& key) const;     // absent: 0
    double doubleForKey(const QString& key) const;   // absent: 0
    std::optional<QString> stringForKey(const QString& key) const;     // only string values
    std::optional<QByteArray> dataForKey(const QString& key) const;    // only data values
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;

    // Stores a value. Supported QVariant types: bool, int/qint64/uint, float, double, QString,
    // QByteArray, QVariantList and QVariantMap of these. An invalid QVariant removes the key.
    void set(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value) { set(key, QVariant(value)); }
    void setInteger(const QString& key, qint64 value) { set(key, QVariant::fromValue<qint64>(value)); }
    void setFloat(const QString& key, float value) { set(key, QVariant::fromValue<float>(value)); }
    void setDouble(const QString& key, double value) { set(key, QVariant(value)); }
    void setString(const QString& key, const QString& value) { set(key, QVariant(value)); }
    void setData(const QString& key, const QByteArray& value) { set(key, QVariant(value)); }
    void remove(const QString& key);

    // Defaults for absent keys; merged into the registration domain, never written.
    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const;

    // Every stored key with its value (registered defaults not included).
    QVariantMap storedValues() const;

    // Writes pending changes now. Returns false when the file could not be written.
    bool flush();

    // Number of file writes so far (for tests of the coalescing).
    int writeCount() const;

Q_SIGNALS:
    void changed(const QString& key);

private:
    void load();
    void scheduleWrite();
    void storeValue(const QString& key, const QVariant& value);

    QString m_filePath;
    mutable QReadWriteLock m_lock;
    QVariantMap m_values;
    QJsonObject m_unreadable;
    QVariantMap m_registered;
    std::optional<qint64> m_newerFormat;
    bool m_writeBlocked = false;
    bool m_writeBlockReported = false;
    bool m_writeScheduled = false;
    bool m_dirty = false;
    int m_writeCount = 0;
};

} // namespace vantu
