#pragma once

class QNetworkAccessManager;

namespace vantu {

// Helpers for the owners of a QNetworkAccessManager.
namespace NetworkAccess {

// Aborts every reply of `manager` that is still running and detaches every reply from it, so that
// each coroutine awaiting one resumes on the next turn of the event loop. Owners call it in their
// destructors: a reply that goes away with its manager never resumes its awaiter (nor runs the
// guards after its await). The awaiter resumes after its owner is gone: check a QPointer to the
// owner before touching it.
void abortRepliesInFlight(QNetworkAccessManager& manager);

} // namespace NetworkAccess
} // namespace vantu
