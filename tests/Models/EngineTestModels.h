#pragma once

// A small schema of its own for the persistence engine's tests: folders (unique name) holding notes
// (cascade), notes with an external-storage attachment, and labels that a folder's deletion only
// detaches (nullify).

#include "Models/EntityDescription.h"
#include "Models/PersistentModel.h"
#include "Models/Schema.h"

#include <QDateTime>

namespace vantu::test {

class Folder;

class Note final : public PersistentModel {
public:
    enum Field { Title, Body, Created, Pinned, FolderField, Attachment };

    static const EntityDescription& entityDescription()
    {
        static const EntityDescription entity(
            QStringLiteral("Note"),
            {FieldDescription::string(QStringLiteral("title")),
             FieldDescription::string(QStringLiteral("body")).optional(),
             FieldDescription::date(QStringLiteral("created")).indexed(),
             FieldDescription::boolean(QStringLiteral("pinned")).defaultValue(true),
             FieldDescription::toOne(QStringLiteral("folder"), QStringLiteral("Folder")),
             FieldDescription::data(QStringLiteral("attachment")).optional().externalStorage()},
            {}, [] { return std::make_shared<Note>(); });
        return entity;
    }

    explicit Note(const QString& title = {}, const QDateTime& created = QDateTime::currentDateTime())
        : PersistentModel(entityDescription())
    {
        setValue(Title, title);
        setValue(Created, created);
    }

    QString title() const { return value(Title).toString(); }
    void setTitle(const QString& title) { setValue(Title, title); }
    std::optional<QString> body() const
    {
        const QVariant v = value(Body);
        return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    }
    void setBody(const std::optional<QString>& body) { setValue(Body, body ? QVariant(*body) : QVariant()); }
    QDateTime created() const { return value(Created).toDateTime(); }
    void setCreated(const QDateTime& created) { setValue(Created, created); }
    bool pinned() const { return value(Pinned).toBool(); }
    void setPinned(bool pinned) { setValue(Pinned, pinned); }
    std::shared_ptr<Folder> folder() const { return related<Folder>(FolderField); }
    void setFolder(const std::shared_ptr<Folder>& folder);
    std::optional<QByteArray> attachment() const { return externalData(Attachment); }
    void setAttachment(const std::optional<QByteArray>& data) { setExternalData(Attachment, data); }
};

class Label final : public PersistentModel {
public:
    enum Field { Text, FolderField };

    static const EntityDescription& entityDescription()
    {
        static const EntityDescription entity(
            QStringLiteral("Label"),
            {FieldDescription::string(QStringLiteral("text")),
             FieldDescription::toOne(QStringLiteral("folder"), QStringLiteral("Folder"))},
            {}, [] { return std::make_shared<Label>(); });
        return entity;
    }

    explicit Label(const QString& text = {}) : PersistentModel(entityDescription()) { setValue(Text, text); }
    QString text() const { return value(Text).toString(); }
    std::shared_ptr<Folder> folder() const { return related<Folder>(FolderField); }
    void setFolder(const std::shared_ptr<Folder>& folder);
};

class Folder final : public PersistentModel {
public:
    enum Field { Name, Color };
    enum Relationship { Notes, Labels };

    static const EntityDescription& entityDescription()
    {
        static const EntityDescription entity(
            QStringLiteral("Folder"),
            {FieldDescription::string(QStringLiteral("name")).unique(),
             FieldDescription::string(QStringLiteral("color")).defaultValue(QStringLiteral("blue"))},
            {{QStringLiteral("notes"), QStringLiteral("Note"), QStringLiteral("folder"),
              RelationshipDescription::DeleteRule::Cascade},
             {QStringLiteral("labels"), QStringLiteral("Label"), QStringLiteral("folder"),
              RelationshipDescription::DeleteRule::Nullify}},
            [] { return std::make_shared<Folder>(); });
        return entity;
    }

    explicit Folder(const QString& name = {}, const QString& color = QStringLiteral("blue"))
        : PersistentModel(entityDescription())
    {
        setValue(Name, name);
        setValue(Color, color);
    }
    QString name() const { return value(Name).toString(); }
    void setName(const QString& name) { setValue(Name, name); }
    QString color() const { return value(Color).toString(); }
    void setColor(const QString& color) { setValue(Color, color); }
    QList<std::shared_ptr<Note>> notes() const { return relatedList<Note>(Notes); }
    QList<std::shared_ptr<Label>> labels() const { return relatedList<Label>(Labels); }
};

inline void Note::setFolder(const std::shared_ptr<Folder>& folder) { setRelatedObject(FolderField, folder); }
inline void Label::setFolder(const std::shared_ptr<Folder>& folder) { setRelatedObject(FolderField, folder); }

inline Schema engineTestSchema()
{
    return Schema(QStringLiteral("1.0.0"), {&Folder::entityDescription(), &Note::entityDescription(),
                                            &Label::entityDescription()});
}

} // namespace vantu::test
