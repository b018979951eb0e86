#pragma once

#include "Features/Home/StatSegment.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace vantu {

// One statistic of the home screen on a rounded card: a symbol and the value's runs (numbers large
// and bold, units small) on one text baseline, and below them the caption. The caption is an
// interface-text key, looked up each time it is drawn. Takes the width it is given; no interaction.
class StatCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int spacing = 10;
    static constexpr qreal cornerRadius = 14;
    static constexpr int symbolPixelSize = 14;
    static constexpr int unitPixelSize = 14;
    static constexpr int numberPixelSize = 28;
    static constexpr int captionPixelSize = 12;

    StatCard(QString title, QString icon, QList<StatSegment> segments = {}, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& icon() const { return m_icon; }
    const QList<StatSegment>& segments() const { return m_segments; }
    void setSegments(const QList<StatSegment>& segments);
    // The caption in the current interface language.
    QString caption() const;
    // The value's runs as one text ("12K字").
    QString valueText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont numberFont() const;
    QFont unitFont() const;
    QFont captionFont() const;
    // Height of the value row, and where its baseline lies from its top.
    qreal valueRowHeight() const;
    qreal valueBaseline() const;

    QString m_title;
    QString m_icon;
    QList<StatSegment> m_segments;
};

} // namespace vantu
