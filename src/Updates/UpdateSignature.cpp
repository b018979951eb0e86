#include "Updates/UpdateSignature.h"

#include <sodium.h>


#ifndef VANTU_UPDATE_PUBLIC_KEY
#define VANTU_UPDATE_PUBLIC_KEY ""
#endif

namespace vantu::UpdateSignature {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QByteArray builtInPublicKey()
{
    static const QByteArray key = decodeBase64(QByteArrayView(VANTU_UPDATE_PUBLIC_KEY), publicKeyBytes)
                                      .value_or(QByteArray());
    return key;
}

std::optional<QByteArray> decodeBase64(QByteArrayView text, qsizetype size)
{
    const QByteArray trimmed = text.trimmed().toByteArray();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(trimmed, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

bool verify(QByteArrayView message, QByteArrayView signature, QByteArrayView publicKey)
{
    if (signature.size() != signatureBytes || publicKey.size() != publicKeyBytes || !sodiumReady())
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.data()))
        == 0;
}

} // namespace vantu::UpdateSignature
