#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace vantu {

// Ed25519 detached signatures (libsodium) over the update feed and the update payloads, and the
// public key this build trusts.
namespace UpdateSignature {

inline constexpr qsizetype publicKeyBytes = 32;
inline constexpr qsizetype signatureBytes = 64;

// The key compiled in from the build setting VANTU_UPDATE_PUBLIC_KEY (base64 of the 32 raw bytes);
// empty when the build has none or the setting is not a valid key.
QByteArray builtInPublicKey();

// `text` (surrounding white space ignored) decoded from standard base64, when it decodes strictly
// to exactly `size` bytes.
std::optional<QByteArray> decodeBase64(QByteArrayView text, qsizetype size);

// Whether `signature` (raw bytes) is `publicKey`'s signature of `message`. False for a key or
// signature of the wrong size.
bool verify(QByteArrayView message, QByteArrayView signature, QByteArrayView publicKey);

} // namespace UpdateSignature
} // namespace vantu
