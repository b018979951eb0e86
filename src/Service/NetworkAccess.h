#pragma once

class QNetworkAccessManager;

namespace vantu {

// Helpers for the owners of a QNetworkAccessManager.
namespace NetworkAccess {

// Aborts every reply of `manager` that is still running, so that each coroutine awaiting one
// resumes now. Owners call it in their destructors: a reply that goes away with its manager never
// finishes, and a coroutine awaiting it would never resume (nor run the guards after its await).
void abortRepliesInFlight(QNetworkAccessManager& manager);

} // namespace NetworkAccess
} // namespace vantu
