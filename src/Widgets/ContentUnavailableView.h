#pragma once

#include <QWidget>

class QLabel;

namespace vantu {

// What a screen shows where it has no content: a large symbol, a title and a description below
// it, centred in whatever space it is given. The texts are shown as plain text and wrap. GUI thread.
class ContentUnavailableView : public QWidget {
    Q_OBJECT
public:
    static constexpr int symbolSize = 44;
    static constexpr int titlePixelSize = 17;
    static constexpr int descriptionPixelSize = 13;

    explicit ContentUnavailableView(QWidget* parent = nullptr);
    ~ContentUnavailableView() override;

    void setSymbol(const QString& name);
    QString symbol() const { return m_symbolName; }
    void setTitle(const QString& title);
    QString title() const;
    void setDescription(const QString& description);
    QString description() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateLook();

    QString m_symbolName;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_description;
};

} // namespace vantu
