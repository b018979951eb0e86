#pragma once

#include <QString>
#include <optional>

namespace vantu {

// The outcome of one polish request: the polished text (never empty; the client rejects an empty
// one) and, for information only, the language-model provider and model the service reports.
struct PolishOutput {
    QString text;
    std::optional<QString> provider;
    std::optional<QString> model;

    friend bool operator==(const PolishOutput&, const PolishOutput&) = default;
};

} // namespace vantu
