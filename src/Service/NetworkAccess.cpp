#include "Service/NetworkAccess.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace vantu::NetworkAccess {

void abortRepliesInFlight(QNetworkAccessManager& manager)
{
    // QCoro resumes an awaiter of `finished` through a queued call addressed to the reply: a
    // reply destroyed with its manager takes that call with it. Every reply is detached so that
    // it outlives the manager (its awaiter deletes it later), and a running one is aborted.
    const QList<QNetworkReply*> replies = manager.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies) {
        reply->setParent(nullptr);
        if (reply->isRunning())
            reply->abort();
    }
}

} // namespace vantu::NetworkAccess
