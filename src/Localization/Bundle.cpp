#include "Localization/Bundle.h"

#include "Foundation/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTranslator>

VANTU_LOGGING_CATEGORY(lcBundle, "Bundle")

namespace vantu {

Bundle::Bundle(QString name, std::shared_ptr<const QTranslator> translator)
    : m_name(std::move(name))
    , m_translator(std::move(translator))
{
}

QString Bundle::resourcePath(const QString& name)
{
    return QStringLiteral(":/translations/vantu_%1.qm").arg(name);
}

std::optional<Bundle> Bundle::open(const QString& name)
{
    // Catalogues are opened once and kept for the life of the process (never destroyed, so that a
    // lookup late in shutdown still works); a name without a catalogue is remembered as absent, so
    // each lookup costs a hash probe, not a file probe.
    static QMutex mutex;
    static auto* opened = new QHash<QString, std::shared_ptr<const QTranslator>>();

    if (name.isEmpty())
        return std::nullopt;
    QMutexLocker locker(&mutex);
    auto it = opened->constFind(name);
    if (it == opened->constEnd()) {
        std::shared_ptr<const QTranslator> translator;
        const QString path = resourcePath(name);
        if (QFile::exists(path)) {
            auto loaded = std::make_shared<QTranslator>();
            if (loaded->load(path)) {
                // Opened by whichever thread looked first; owned by the application's thread.
                if (QCoreApplication* application = QCoreApplication::instance())
                    loaded->moveToThread(application->thread());
                translator = std::move(loaded);
            } else {
                qCWarning(lcBundle) << "Cannot open the catalogue" << path;
            }
        }
        it = opened->insert(name, translator);
    }
    if (!*it)
        return std::nullopt;
    return Bundle(name, *it);
}

QString Bundle::localizedString(const QString& key) const
{
    if (!m_translator || key.isEmpty())
        return key;
    // The catalogues are keyed by message id (the source text) in the empty context.
    const QString translation = m_translator->translate(nullptr, key.toUtf8().constData());
    return translation.isEmpty() ? key : translation;
}

} // namespace vantu
