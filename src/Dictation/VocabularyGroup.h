#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantu {

// Glossary words of one category, as the glossary hands them to the polish prompt: the category's
// name (absent for words without a category) and the words in order.
struct VocabularyGroup {
    std::optional<QString> category;
    QStringList words;

    friend bool operator==(const VocabularyGroup&, const VocabularyGroup&) = default;
};

} // namespace vantu
