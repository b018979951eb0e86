#include "Service/NetworkAccess.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace vantu::NetworkAccess {

void abortRepliesInFlight(QNetworkAccessManager& manager)
{
    // An awaiter resumes inside abort() and may delete replies of its own: hold them by guard.
    const QList<QNetworkReply*> replies = manager.findChildren<QNetworkReply*>();
    const QList<QPointer<QNetworkReply>> inFlight(replies.begin(), replies.end());
    for (const QPointer<QNetworkReply>& reply : inFlight) {
        if (reply && reply->isRunning())
            reply->abort();
    }
}

} // namespace vantu::NetworkAccess
