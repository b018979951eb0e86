#pragma once

// The publisher's side of an update, done as the README's recipe does it, with the same tools: an
// Ed25519 key made by openssl, the install tree packed with `tar -czf <payload> -C <tree> .`, and
// the payload and the feed signed with `openssl pkeyutl -sign -rawin`.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace vantu::test {

class Publisher {
public:
    // Makes a key in `folder` (which must exist and stay while the publisher is used).
    explicit Publisher(const QString& folder)
        : m_folder(folder), m_keyPath(folder + QStringLiteral("/update-key.pem"))
    {
        if (!run(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                                             QStringLiteral("-out"), m_keyPath}))
            return;
        // `openssl pkey -pubout -outform DER | tail -c 32`: the raw key ends the DER form.
        if (const std::optional<QByteArray> der = run(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), m_keyPath,
                                                                                  QStringLiteral("-pubout"), QStringLiteral("-outform"),
                                                                                  QStringLiteral("DER")}))
            m_publicKey = der->right(32);
    }

    // The raw 32-byte public key (the build's VANTU_UPDATE_PUBLIC_KEY is its base64); empty when
    // the key could not be made.
    const QByteArray& publicKey() const { return m_publicKey; }

    // `tar -czf <folder>/payload.tar.gz -C tree .`: the archive's bytes.
    std::optional<QByteArray> pack(const QString& tree) const
    {
        const QString payload = m_folder + QStringLiteral("/payload.tar.gz");
        if (!run(QStringLiteral("tar"), {QStringLiteral("-czf"), payload, QStringLiteral("-C"), tree, QStringLiteral(".")}))
            return std::nullopt;
        QFile file(payload);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    // `openssl pkeyutl -sign -rawin -inkey <key> -in <file>`: the raw 64-byte signature of `data`.
    std::optional<QByteArray> sign(const QByteArray& data) const
    {
        const QString path = m_folder + QStringLiteral("/to-sign");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            return std::nullopt;
        file.close();
        return run(QStringLiteral("openssl"), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                                               QStringLiteral("-inkey"), m_keyPath, QStringLiteral("-in"), path});
    }

private:
    // The program's standard output, when it ran and succeeded.
    static std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // A hang guard only: these take milliseconds.
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }

    QString m_folder;
    QString m_keyPath;
    QByteArray m_publicKey;
};

} // namespace vantu::test
