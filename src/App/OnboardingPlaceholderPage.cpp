#include "App/OnboardingPlaceholderPage.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

OnboardingPlaceholderPage::OnboardingPlaceholderPage(UserDefaults& defaults, std::function<void()> onComplete,
                                                     QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_onComplete(std::move(onComplete))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(24);
    column->addStretch(1);
    m_logo = new QLabel(this);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(SymbolProvider::artwork(QStringLiteral("AppIcon"), QSize(96, 96), devicePixelRatioF()));
    column->addWidget(m_logo);
    m_start = new QPushButton(this);
    m_start->setMinimumWidth(160);
    m_start->setDefault(true);
    column->addWidget(m_start, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_start, &QPushButton::clicked, this, &OnboardingPlaceholderPage::complete);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });
    retranslate();
}

void OnboardingPlaceholderPage::retranslate()
{
    m_start->setText(localized("開始使用"));
}

void OnboardingPlaceholderPage::complete()
{
    SettingsKeys::onboardingCompleted.set(m_defaults, true);
    // The completion closes the window that holds this page.
    const QPointer<OnboardingPlaceholderPage> self(this);
    NotificationCenter::defaultCenter().post(NotificationNames::onboardingDidComplete);
    if (self && m_onComplete)
        m_onComplete();
}

} // namespace vantu
