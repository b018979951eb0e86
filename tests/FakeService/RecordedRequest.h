#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace vantu::test {

// One HTTP request exactly as the fake service received it.
struct RecordedRequest {
    QByteArray method;                            // "POST"
    QString path;                                 // percent-decoded path, "/api/v1/transcribe"
    QByteArray rawTarget;                         // the request target as sent, "/a%20b?x=1"
    QByteArray rawQuery;                          // the part after "?", as sent ("" for none)
    QList<QPair<QByteArray, QByteArray>> headers; // in the order and spelling sent
    QByteArray body;                              // raw bytes (de-chunked when sent chunked)
    int connection = 0;                           // which connection it came on (1, 2, …)

    QUrlQuery query() const { return QUrlQuery(QString::fromUtf8(rawQuery)); }
    // The first header of this name (case-insensitive), or a null QByteArray.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const { return !header(name).isNull(); }
    // Every value of a header that may be sent more than once.
    QList<QByteArray> headerValues(const QByteArray& name) const;
};

} // namespace vantu::test
