// Every catalogue must translate every key: a text added to one catalogue, or left unfinished by
// update_translations, shows up here rather than as an untranslated text in the interface.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

namespace {

struct Catalogue {
    QMap<QString, QString> translations;  // id → translation
    QStringList unfinished;
    QString error;
};

Catalogue readCatalogue(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = file.errorString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("message")) {
            id = xml.attributes().value(QLatin1String("id")).toString();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                continue;
            if (id.isEmpty())
                catalogue.error = QStringLiteral("a message without id (use vantu::localized, not tr)");
            else if (!type.isEmpty() || text.isEmpty())
                catalogue.unfinished << id;
            else
                catalogue.translations.insert(id, text);
        }
    }
    if (xml.hasError())
        catalogue.error = xml.errorString();
    return catalogue;
}

TEST(CatalogueTest, EveryCatalogueTranslatesTheSameKeys)
{
    const QDir dir(QStringLiteral(VANTU_TRANSLATIONS_DIR));
    const QStringList names = {"vantu_en.ts", "vantu_zh-Hans.ts", "vantu_ja.ts", "vantu_ko.ts"};
    QMap<QString, QStringList> keysByCatalogue;
    for (const QString& name : names) {
        const Catalogue catalogue = readCatalogue(dir.filePath(name));
        EXPECT_TRUE(catalogue.error.isEmpty()) << name.toStdString() << ": " << catalogue.error.toStdString();
        EXPECT_TRUE(catalogue.unfinished.isEmpty())
            << name.toStdString() << " leaves untranslated: " << catalogue.unfinished.join(", ").toStdString();
        EXPECT_FALSE(catalogue.translations.isEmpty()) << name.toStdString();
        keysByCatalogue.insert(name, catalogue.translations.keys());
        // Placeholders must survive translation.
        for (auto it = catalogue.translations.begin(); it != catalogue.translations.end(); ++it) {
            for (const char* placeholder : {"%1", "%2", "%3"}) {
                EXPECT_EQ(it.key().contains(QLatin1String(placeholder)), it.value().contains(QLatin1String(placeholder)))
                    << name.toStdString() << ": " << it.key().toStdString();
            }
        }
    }
    for (const QString& name : names) {
        EXPECT_EQ(keysByCatalogue.value(name), keysByCatalogue.value(names.first()))
            << name.toStdString() << " and " << names.first().toStdString() << " differ in their keys";
    }
}

} // namespace
