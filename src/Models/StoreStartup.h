#pragma once

#include <QString>
#include <functional>
#include <memory>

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
std::unique_ptr<ModelContainer> openModelContainerOrExit(const QString& path);

// The integer setting "retentionDays", where a value below 1 (an unset setting too) means 90.
qint64 retentionDays(const UserDefaults& defaults);
qint64 retentionDays();

} // namespace StoreStartup
} // namespace vantu
