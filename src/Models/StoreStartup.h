#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vantu {

class ModelContainer;
class UserDefaults;

// The store's start-up steps, in the order the application entry runs them on the GUI thread:
//
//   const QString url = StoreStartup::storeURL();
//   StoreStartup::migrateLegacyStoreIfNeeded(url);
//   auto container = StoreStartup::openModelContainerOrExit(url);
//   ... hand out container->mainContext() ...
//   DictionaryCategoryMigration::runIfNeeded(container->mainContext());
//   RetentionManager::cleanup(container->mainContext(), StoreStartup::retentionDays());
namespace StoreStartup {

// "<data directory>/vantu.store"; the data directory ($XDG_DATA_HOME/<bundle id>, 0700) is created
// when missing, and a failure to create it is left for the container to report.
QString storeURL();
// "default.store" of older installations, beside the store.
QString legacyStoreURL();

// Whether the SQLite file at `path` holds the records table "ZDICTATIONRECORD". Opens it read-only;
// false when it cannot be opened or read.
bool legacyStoreHasRecordsTable(const QString& path);

// Moves the legacy store with its "-wal" and "-shm" files to `newStorePath` when no store exists
// there and the legacy file holds the records table. A failed move puts back the files already
// moved, so the legacy store stays whole and the next start tries again. Never fails outward; logs.
void migrateLegacyStoreIfNeeded(const QString& newStorePath);

// Shows a start-up failure to the user besides the line on stderr, just before the process ends.
// The application entry installs one (a message box when there is a display); start-up itself never
// shows anything, so it runs headless. None by default.
using FailurePresenter = std::function<void(const QString& message)>;
void setFailurePresenter(FailurePresenter presenter);

// Opens the container of the store's schema on `path`; when that fails, writes "Failed to create
// ModelContainer: " and the error's description to stderr, hands the same text to the failure
// presenter and ends the process with status 1.
//
// A store that records a newer schema version than this build's was written by a newer Vantu: it is
// never changed; the user is told (stderr and the failure presenter) that this version cannot open
// it, and the process ends with status 1. A store whose file is damaged is set aside (see
// reportDamagedStore) and a fresh one opened in its place.
std::unique_ptr<ModelContainer> openModelContainerOrExit(const QString& path);

// The schema version the store at `path` records when it is newer than this build's (read
// read-only, changing nothing); none when it is not, or the file is absent or cannot be read.
std::optional<QString> newerStoreVersion(const QString& path);

// Moves the damaged store at `path` and its "-wal" and "-shm" aside, unchanged, as
// "<name>.damaged-<UTC time>" (with the same suffixes, so the three still belong together) in the
// same folder. A failed move puts back what moved. The new path of the store file; none when it
// could not be moved.
std::optional<QString> setDamagedStoreAside(const QString& path);

// For a store found damaged (at open, or by the first statement that failed on it): sets it aside
// and tells the user once, on stderr and through the failure presenter. False when it could not be
// set aside (the user is told that as a failure to open).
bool reportDamagedStore(const QString& path);

// The texts the user is told.
QString newerStoreMessage();
QString damagedStoreMessage(const QString& setAsidePath);

// The integer setting "retentionDays", where a value below 1 (an unset setting too) means 90.
qint64 retentionDays(const UserDefaults& defaults);
qint64 retentionDays();

} // namespace StoreStartup
} // namespace vantu
